/*
 * Shows a random tip with Next Tip, Close and a start-up combo whose index is m_nStartup. The
 * first show sets the combo from m_nStartup and draws the first tip. Each Next Tip draws again
 * through ChooseNextTip with the last tip and the random function, which SetRandom can replace. An
 * optional context-menu item opens the About dialog, and F1 is swallowed.
 */
#include "editor/ui/dialogs/tip_of_the_day_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"
#include "editor/document/tip_of_the_day.h"
#include "editor/ui/dialogs/about_dlg.h"
#include "editor/ui/widgets/editor_icons.h"
#include "editor/ui/widgets/tip_text_ctrl.h"

namespace glowmere {

CTipOfTheDayDlg::CTipOfTheDayDlg(DialogService& dialogs, UrlOpener& opener, QWidget* owner)
    : QDialog(owner),
      dialogs_(dialogs),
      opener_(opener),
      combo_(new QComboBox(this)),
      tipArea_(new CTipTextCtrl(this)),
      random_([](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); }) {
    setWindowTitle(tr("Tip of the Day"));
    setWindowIcon(ApplicationIcon());
    combo_->addItem(tr("Show tips at startup"));
    combo_->addItem(tr("Don't show tips at startup"));
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 comes when the combo has no current item; it is ignored so m_nStartup
        // keeps 0 or 1.
        if (index >= 0)
            m_nStartup = index;
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(tr("&Next Tip"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    // Next Tip is the default button, so Enter draws another tip; Close is not auto-default, so
    // focusing it does not take Enter over.
    next->setDefault(true);
    next->setAutoDefault(true);
    close->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, &CTipOfTheDayDlg::OnNextTip);
    connect(close, &QPushButton::clicked, this, &CTipOfTheDayDlg::reject);

    // The window's own menu cannot be extended here; its item lives in the
    // dialog's context menu instead.
    const QString about =
        QString::fromStdString(LoadEditorString(EditorString::AboutTipDialogItem));
    // With an empty string there is no action, and the context-menu policy stays at its default.
    if (!about.isEmpty()) {
        auto* action = new QAction(about, this);
        connect(action, &QAction::triggered, this, &CTipOfTheDayDlg::OnAbout);
        addAction(action);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(combo_);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tipArea_, 1);
    layout->addLayout(bottom);
}

void CTipOfTheDayDlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        // Any non-zero m_nStartup selects "Don't show". For example, 2 selects index 1, and the
        // combo's change signal then stores 1; 0 causes no change and no signal.
        combo_->setCurrentIndex(m_nStartup == 0 ? 0 : 1);
        tipArea_->SetTipText(NextTip());
    }
    QDialog::showEvent(event);
}

bool CTipOfTheDayDlg::event(QEvent* event) {
    // Help requests are swallowed.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

std::string CTipOfTheDayDlg::NextTip() {
    // The last index goes in with kTipCount and the draw function, and the result is kept as the
    // new last tip.
    m_nLastTip = ChooseNextTip(kTipCount, m_nLastTip, random_);
    return TipText(m_nLastTip);
}

void CTipOfTheDayDlg::OnNextTip() {
    tipArea_->SetTipText(NextTip());
}

void CTipOfTheDayDlg::OnAbout() {
    // Modal on the stack with this dialog as owner; returns once the About dialog closes.
    CAboutDlg about(dialogs_, opener_, this);
    about.exec();
}

}  // namespace glowmere
