// CFlashInstallDlg: "This program requires Macromedia Flash Player. Do you want to
// install it now?" No Flash Player installer exists for this system, so Yes says
// so instead of running one.
#pragma once

#include <QDialog>

namespace glowmere {

class DialogService;

class CFlashInstallDlg : public QDialog {
    Q_OBJECT
  public:
    CFlashInstallDlg(DialogService& dialogs, QWidget* owner = nullptr);

    // Yes.
    void OnOK();

  private:
    DialogService& dialogs_;
};

}  // namespace glowmere
