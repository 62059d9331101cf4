/*
 * Shows the notice text as plain selectable text and a rich-text link built from the download
 * page, with an information icon and OK. The page and the link caption are HTML-escaped before
 * going into the anchor. Activating the link opens the page through the UrlOpener rather than
 * through the label's own link handling.
 */
#include "editor/ui/dialogs/upgrade_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"
#include "editor/document/url_opener.h"

namespace glowmere {

CUpgradeDlg::CUpgradeDlg(const UpgradeNotice& notice, UrlOpener& opener, QWidget* owner)
    : QDialog(owner),
      opener_(opener),
      text_(new QLabel(QString::fromStdString(notice.Text), this)),
      link_(new QLabel(this)) {
    setWindowTitle(QString::fromStdString(LoadEditorString(EditorString::UpgradeCaption)));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMinimumWidth(320);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // For example, an & in the page's query is written as &amp; inside the href so the markup
    // stays well formed; the tooltip and the URL that is opened use the unescaped page.
    const QString page = QString::fromStdString(notice.DownloadPage);
    link_->setTextFormat(Qt::RichText);
    link_->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(page.toHtmlEscaped(), tr("Download the new version").toHtmlEscaped()));
    link_->setToolTip(page);
    // The link reacts to mouse and keyboard; QLabel's external-link opening is left off, so
    // linkActivated is the only route.
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target is the page named above, whatever the label's text says.
    connect(link_, &QLabel::linkActivated, this,
            [this, page](const QString&) { opener_.OpenUrl(page.toStdString()); });

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUpgradeDlg::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(text_);
    texts->addWidget(link_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

}  // namespace glowmere
