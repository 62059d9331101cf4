// CTipOfTheDayDlg: a tip at random, a different one on each Next Tip, and the
// choice whether tips appear at start-up. The caller sets and reads m_nStartup.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;

namespace glowmere {

class CTipTextCtrl;
class DialogService;
class UrlOpener;

class CTipOfTheDayDlg : public QDialog {
    Q_OBJECT
  public:
    // The About dialog is reachable from here, so the dialog takes its services.
    CTipOfTheDayDlg(DialogService& dialogs, UrlOpener& opener, QWidget* owner = nullptr);

    // 0: tips at start-up; 1: none. Follows the combo box as the user changes it.
    int m_nStartup = 0;
    // The tip shown last; -1 before the first.
    int m_nLastTip = -1;

    // The next tip's text.
    std::string NextTip();
    // Next Tip (the default button): another tip, the dialog stays.
    void OnNextTip();
    // "&About KWEL...": the About dialog.
    void OnAbout();

    // Tests fix the draws: random(n) answers 0 to n - 1.
    void SetRandom(std::function<int(int)> random) { random_ = std::move(random); }

    CTipTextCtrl* TipArea() const { return tipArea_; }
    QComboBox* StartupCombo() const { return combo_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    DialogService& dialogs_;
    UrlOpener& opener_;
    QComboBox* combo_;
    CTipTextCtrl* tipArea_;
    std::function<int(int)> random_;
    bool initialised_ = false;
};

}  // namespace glowmere
