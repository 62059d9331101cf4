// CAboutDlg: the product's name, its maker and version, and the rolling credits.
// Ctrl and a click on the icon show the full version.
#pragma once

#include <QDialog>
#include <string>

class QLabel;

namespace glowmere {

class CCreditsCtrl;
class DialogService;
class UrlOpener;

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    CAboutDlg(DialogService& dialogs, UrlOpener& opener, QWidget* owner = nullptr);

    // The click on the icon: only with Ctrl held, a box with the full version.
    void OnIconClicked(Qt::KeyboardModifiers modifiers);

    const std::string& FullVersion() const { return fullVersion_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* IconLabel() const { return icon_; }
    CCreditsCtrl* Credits() const { return credits_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DialogService& dialogs_;
    UrlOpener& opener_;
    std::string fullVersion_;
    QLabel* icon_;
    QLabel* version_;
    CCreditsCtrl* credits_;
};

}  // namespace glowmere
