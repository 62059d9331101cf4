// CSaverAboutDlg: the information dialog the desktop opens for a saver's settings.
// The show's settings are fixed in the saver, so it only tells about the show and
// offers to uninstall it; Ctrl and a click on the icon tell the version.
#pragma once

#include <QDialog>
#include <memory>

#include "runtime/app/saver_about.h"

class QLabel;
class QPushButton;

namespace glowmere {

class MessageBoxService;

class CSaverAboutDlg : public QDialog {
    Q_OBJECT
  public:
    // `boxes`: boxes that stand alone (the uninstall's confirmation). `ownBoxes`:
    // boxes that belong to this dialog; none: Qt boxes over it.
    CSaverAboutDlg(const SaverAboutFields& fields, MessageBoxService& boxes,
                   MessageBoxService* ownBoxes = nullptr, QWidget* parent = nullptr);
    ~CSaverAboutDlg() override;

    // The Uninstall button: the confirmed uninstallation, then the dialog closes
    // whatever the answer was.
    void OnUninstall();
    // A click on the icon: only with Ctrl held, the version box.
    void OnPictureClick(Qt::KeyboardModifiers modifiers);

    // The controls, for tests.
    QLabel* IconLabel() const { return icon_; }
    QLabel* AuthorLabel() const { return author_; }
    QLabel* LinkLabel() const { return link_; }
    QLabel* DescriptionLabel() const { return description_; }
    QPushButton* UninstallButton() const { return uninstall_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MessageBoxService& boxes_;
    std::unique_ptr<MessageBoxService> qtBoxes_;
    MessageBoxService& ownBoxes_;
    QLabel* icon_;
    QLabel* author_;
    QLabel* link_;
    QLabel* description_;
    QPushButton* uninstall_;
};

}  // namespace glowmere
