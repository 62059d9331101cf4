#include "editor/ui/dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "editor/document/about_text.h"
#include "editor/document/dialog_service.h"
#include "editor/document/editor_strings.h"
#include "editor/document/url_opener.h"
#include "editor/ui/widgets/credits_ctrl.h"
#include "editor/ui/widgets/editor_icons.h"

namespace glowmere {

CAboutDlg::CAboutDlg(DialogService& dialogs, UrlOpener& opener, QWidget* owner)
    : QDialog(owner),
      dialogs_(dialogs),
      opener_(opener),
      fullVersion_(FormatFullVersion(EditorFileVersion())),
      icon_(new QLabel(this)),
      version_(new QLabel(tr("Version "), this)),
      credits_(new CCreditsCtrl(this)) {
    setWindowTitle(tr("About Glowmere"));
    icon_->setPixmap(ApplicationIcon().pixmap(48, 48));
    icon_->setAlignment(Qt::AlignTop);
    icon_->installEventFilter(this);

    auto* name = new QLabel(QStringLiteral("<b>Glowmere</b>"), this);
    auto* rights = new QLabel(tr("Copyright \u00A9 Orvane. All rights reserved."), this);
    // The target is HTML-escaped before it goes into the href, so a quote or angle bracket in the
    // loaded string cannot break the label's markup.
    const QString target = QString::fromStdString(LoadEditorString(EditorString::AboutLinkTarget));
    auto* maker =
        new QLabel(QStringLiteral("<a href=\"%1\">Orvane</a>").arg(target.toHtmlEscaped()), this);
    maker->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(maker, &QLabel::linkActivated, this,
            [this](const QString& link) { opener_.OpenUrl(link.toStdString()); });
    // The label's translated "Version " text is read back and given to MakeVersionLine as its
    // prefix, so the translation decides how the line begins.
    version_->setText(
        QString::fromStdString(MakeVersionLine(version_->text().toStdString(), fullVersion_)));

    credits_->setMinimumSize(300, 170);
    credits_->SetText(QString::fromStdString(BuildCreditsText()));
    credits_->OnLink = [this](const QString& link) { opener_.OpenUrl(link.toStdString()); };

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(rights);
    text->addWidget(maker);
    text->addWidget(version_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(credits_, 1);
    layout->addWidget(buttons);
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    // Every press on the icon is consumed, with or without Ctrl. Other objects and events go on to
    // QDialog.
    if (watched == icon_ && event->type() == QEvent::MouseButtonPress) {
        OnIconClicked(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CAboutDlg::OnIconClicked(Qt::KeyboardModifiers modifiers) {
    // A plain click does nothing.
    if (!(modifiers & Qt::ControlModifier))
        return;
    MessageBoxRequest box;
    box.text = "Version " + fullVersion_;
    box.caption = "Full version ID";
    box.icon = BoxIcon::None;
    box.owner = BoxOwner::None;
    dialogs_.MessageBox(box);
}

}  // namespace glowmere
