/*
 * Builds the information dialog, with icon, author, maker link and description at the top, and
 * Uninstall apart from OK and Cancel below. It holds two message-box services: the stand-alone one
 * the caller gives, and one for boxes over this dialog, either supplied or a Qt service made for
 * it. Presses on the icon reach it through an event filter and show the version only with Ctrl
 * held. Uninstall runs the confirmed uninstallation and then rejects the dialog.
 */
#include "runtime/app/saver_about_dlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "runtime/app/qt_message_box_service.h"
#include "runtime/app/saver_icon.h"
#include "runtime/app/saver_install.h"
#include "runtime/base/string_table.h"

namespace glowmere {
namespace {

QLabel* PlainLabel(const std::string& text, QWidget* parent) {
    // The show's texts are shown as they are, never as markup.
    auto* label = new QLabel(QString::fromStdString(text), parent);
    // PlainText stops Qt from detecting rich text, so tags in an author or description are shown
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CSaverAboutDlg::CSaverAboutDlg(const SaverAboutFields& fields, MessageBoxService& boxes,
                               MessageBoxService* ownBoxes, QWidget* parent)
    : QDialog(parent),
      boxes_(boxes),
      qtBoxes_(ownBoxes != nullptr ? nullptr : std::make_unique<QtMessageBoxService>(this)),
      ownBoxes_(ownBoxes != nullptr ? *ownBoxes : *qtBoxes_),
      icon_(new QLabel(this)),
      author_(PlainLabel(fields.AuthorText, this)),
      link_(new QLabel(this)),
      description_(PlainLabel(fields.DescriptionText, this)),
      uninstall_(new QPushButton(tr("&Uninstall Screen Saver"), this)) {
    setWindowTitle(QString::fromStdString(fields.Caption));
    setWindowIcon(SaverIcon());
    icon_->setPixmap(SaverIcon().pixmap(48, 48));
    icon_->setAlignment(Qt::AlignTop);
    // Labels have no click signal, so the filter routes presses on the icon to OnPictureClick.
    icon_->installEventFilter(this);

    const QString address = QString::fromStdString(fields.LinkAddress);
    // The address is HTML-escaped before it goes into the href, so quotes or angle brackets in a
    // configured address cannot break the anchor.
    link_->setText(QStringLiteral("<a href=\"%1\">Glowmere</a>").arg(address.toHtmlEscaped()));
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link_->setToolTip(address);
    connect(link_, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });

    uninstall_->setEnabled(fields.CanUninstall != 0);
    uninstall_->setToolTip(QString::fromStdString(LoadRuntimeString(IdsTipUninstall)));
    // With auto-default on, a focused Uninstall button would become the default, and Enter would
    // start the uninstall prompt.
    uninstall_->setAutoDefault(false);
    connect(uninstall_, &QPushButton::clicked, this, &CSaverAboutDlg::OnUninstall);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaverAboutDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSaverAboutDlg::reject);

    auto* author = new QHBoxLayout;
    author->addWidget(new QLabel(tr("Author:"), this), 0, Qt::AlignTop);
    author->addWidget(author_, 1);
    auto* maker = new QHBoxLayout;
    maker->addWidget(new QLabel(tr("Build using with"), this));
    maker->addWidget(link_);
    maker->addStretch(1);
    auto* about = new QVBoxLayout;
    about->addLayout(author);
    about->addLayout(maker);
    about->addSpacing(6);
    about->addWidget(description_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_, 0, Qt::AlignTop);
    top->addSpacing(6);
    top->addLayout(about, 1);
    // Uninstall stands apart from the buttons that only close the dialog.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(uninstall_);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    setMinimumWidth(420);
}

CSaverAboutDlg::~CSaverAboutDlg() = default;

bool CSaverAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == icon_ && event->type() == QEvent::MouseButtonPress) {
        OnPictureClick(static_cast<QMouseEvent*>(event)->modifiers());
        // Returning true consumes every press on the icon, whether or not Ctrl was held.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CSaverAboutDlg::OnUninstall() {
    UninstallSaver(boxes_, ownBoxes_);
    reject();
}

void CSaverAboutDlg::OnPictureClick(Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier)) {
        return;
    }
    ownBoxes_.Show(RuntimeVersionText(), LoadRuntimeString(IdsCreatedWithCaption), MbIconNone,
                   MbOk);
}

}  // namespace glowmere
