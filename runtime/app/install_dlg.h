// CInstallDlg: the installation dialog of a saver's .exe form. It shows the show's
// name, author and description, offers a preview or an installation, and for an
// installation three options; the choices go back into the fields it was given.
#pragma once

#include <QDialog>

#include "runtime/app/saver_install.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace glowmere {

class MessageBoxService;

class CInstallDlg : public QDialog {
    Q_OBJECT
  public:
    // The dialog shows `fields` and, when closed with OK, writes the choices back.
    // Its boxes go through `boxes`.
    CInstallDlg(InstallDlgFields& fields, MessageBoxService& boxes, QWidget* parent = nullptr);

    // Preview: the installation options do not apply and are disabled.
    void OnPreviewClicked();
    // Install: the options apply again.
    void OnInstallClicked();
    // The Flash Player button: there is no installer for this system; the dialog
    // stays open.
    void OnInstallFlash();

    void accept() override;

    // The controls, for tests.
    QLabel* TitleLabel() const { return title_; }
    QLabel* AuthorLabel() const { return author_; }
    QLabel* DescriptionLabel() const { return description_; }
    QLabel* IconLabel() const { return icon_; }
    QRadioButton* PreviewButton() const { return preview_; }
    QRadioButton* InstallButton() const { return install_; }
    QPushButton* FlashButton() const { return flash_; }
    QGroupBox* OptionsGroup() const { return options_; }
    QCheckBox* SetAsDefaultBox() const { return setAsDefault_; }
    QCheckBox* RunAfterBox() const { return runAfter_; }
    QCheckBox* ConfigureAfterBox() const { return configure_; }

  private:
    void EnableOptions(bool enable);

    InstallDlgFields& fields_;
    MessageBoxService& boxes_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* author_;
    QLabel* description_;
    QRadioButton* preview_;
    QRadioButton* install_;
    QPushButton* flash_;
    QGroupBox* options_;
    QCheckBox* setAsDefault_;
    QCheckBox* runAfter_;
    QCheckBox* configure_;
};

}  // namespace glowmere
