/*
 * Builds the installation dialog from an InstallDlgFields record and writes the user's choices
 * back into it. The constructor seeds the three option boxes from the fields, shows the title,
 * author and description as plain, selectable text, and lays out the controls. The Preview and
 * Install radio buttons switch the option boxes off and on through EnableOptions. The Flash button
 * only opens an information box through the message box service. On OK, accept copies the action
 * and the options into the fields before the dialog closes; Cancel leaves the fields as they were.
 */
#include "runtime/app/install_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/flash/flash_control.h"
#include "runtime/app/saver_icon.h"
#include "runtime/base/message_box_service.h"
#include "runtime/base/string_table.h"

namespace glowmere {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Loads a tooltip's text from the runtime string table by its id.
QString Tip(int id) {
    return Text(LoadRuntimeString(id));
}

}  // namespace

// Every control is parented to the dialog, or to options_ for the check boxes, so Qt deletes them
// with it. `fields` is held by reference and written in accept, so it must outlive the dialog.
CInstallDlg::CInstallDlg(InstallDlgFields& fields, MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent),
      fields_(fields),
      boxes_(boxes),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      author_(new QLabel(this)),
      description_(new QLabel(this)),
      preview_(new QRadioButton(tr("&Preview Screen Saver"), this)),
      install_(new QRadioButton(tr("&lnstall Screen Saver"), this)),
      flash_(new QPushButton(tr(" Install Flash Player "), this)),
      options_(new QGroupBox(tr("Choose Installation options"), this)),
      setAsDefault_(new QCheckBox(tr("&Set as default screen saver"), options_)),
      runAfter_(new QCheckBox(tr("&Run screen saver "), options_)),
      configure_(new QCheckBox(tr("&Configure"), options_)) {
    setWindowTitle(tr("Screen Saver Installation"));
    setWindowIcon(SaverIcon());

    icon_->setPixmap(SaverIcon().pixmap(48, 48));
    icon_->setAlignment(Qt::AlignTop);
    QFont bold = title_->font();
    bold.setBold(true);
    // The title is 1.2 times the label's usual size; a 10 pt default becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    // The show's texts are shown as they are, never as markup.
    for (QLabel* label : {title_, author_, description_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    title_->setText(Text(fields_.TitleText));
    author_->setText(Text(fields_.AuthorText));
    description_->setText(Text(fields_.DescriptionText));
    auto* byLabel = new QLabel(tr("Author:"), this);

    auto* action = new QGroupBox(tr("Screen Saver Action"), this);
    auto* actionGroup = new QButtonGroup(this);
    // The ids 0 and 1 match the Action values that accept writes for Preview and Install.
    actionGroup->addButton(preview_, 0);
    actionGroup->addButton(install_, 1);
    auto* actionLayout = new QVBoxLayout(action);
    actionLayout->addWidget(preview_);
    actionLayout->addWidget(install_);
    // Install is preselected, whatever the fields held: it is what a user who
    // started the installer most likely wants.
    install_->setChecked(true);
    // clicked fires only on a user's click, not on setChecked. The preselection above calls no
    // handler, so the options start enabled, as widgets are by default.
    connect(preview_, &QRadioButton::clicked, this, &CInstallDlg::OnPreviewClicked);
    connect(install_, &QRadioButton::clicked, this, &CInstallDlg::OnInstallClicked);

    // A Flash player is never registered here: the button shows whenever the show
    // holds Flash animations, and says that there is no installer.
    flash_->setVisible(fields_.ShowFlashButton != 0 && !IsFlashControlRegistered());
    connect(flash_, &QPushButton::clicked, this, &CInstallDlg::OnInstallFlash);

    // Any nonzero field counts as checked.
    setAsDefault_->setChecked(fields_.SetAsDefault != 0);
    runAfter_->setChecked(fields_.RunAfter != 0);
    configure_->setChecked(fields_.ConfigureAfter != 0);
    auto* optionsLayout = new QVBoxLayout(options_);
    optionsLayout->addWidget(setAsDefault_);
    optionsLayout->addWidget(runAfter_);
    optionsLayout->addWidget(configure_);

    flash_->setToolTip(Tip(IdsTipInstallFlash));
    configure_->setToolTip(Tip(IdsTipConfigure));
    setAsDefault_->setToolTip(Tip(IdsTipSetAsDefault));
    runAfter_->setToolTip(Tip(IdsTipRunAfterInstall));
    preview_->setToolTip(Tip(IdsTipPreview));
    install_->setToolTip(Tip(IdsTipInstall));

    // OK goes to the overridden accept, which stores the choices. Cancel goes to reject, which
    // stores nothing.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInstallDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInstallDlg::reject);

    // The title and description span both columns. Column 1 stretches, so the author's text takes
    // all the width left beside "Author:".
    auto* about = new QGridLayout;
    about->addWidget(title_, 0, 0, 1, 2);
    about->addWidget(byLabel, 1, 0, Qt::AlignTop);
    about->addWidget(author_, 1, 1);
    about->addWidget(description_, 2, 0, 1, 2);
    about->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_);
    top->addLayout(about, 1);
    auto* flashRow = new QHBoxLayout;
    flashRow->addStretch(1);
    flashRow->addWidget(flash_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(action);
    layout->addLayout(flashRow);
    layout->addWidget(options_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

// The group and each box are set together, so a box's own enabled state always matches the
// group's.
void CInstallDlg::EnableOptions(bool enable) {
    options_->setEnabled(enable);
    setAsDefault_->setEnabled(enable);
    runAfter_->setEnabled(enable);
    configure_->setEnabled(enable);
}

void CInstallDlg::OnPreviewClicked() {
    EnableOptions(false);
}

void CInstallDlg::OnInstallClicked() {
    EnableOptions(true);
}

// The box has only OK and its answer is ignored, so the installation dialog stays as it was.
void CInstallDlg::OnInstallFlash() {
    boxes_.Show(LoadRuntimeString(IdsNoFlashInstaller),
                LoadRuntimeString(IdsNoFlashInstallerCaption), MbIconInformation, MbOk);
}

// Reads every box even while they are disabled: after Preview, Action is 0 and the options keep
// whatever checks they had.
void CInstallDlg::accept() {
    fields_.Action = install_->isChecked() ? 1 : 0;
    fields_.SetAsDefault = setAsDefault_->isChecked() ? 1 : 0;
    fields_.RunAfter = runAfter_->isChecked() ? 1 : 0;
    fields_.ConfigureAfter = configure_->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace glowmere
