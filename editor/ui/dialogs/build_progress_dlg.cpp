#include "editor/ui/dialogs/build_progress_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/qt/thread_handoff.h"

namespace glowmere {

CBuildProgressDlg::CBuildProgressDlg(QWidget* mainWindow)
    : CModelessDlg(nullptr),
      m_btnClose(new QPushButton(tr("OK"), this)),
      list_(new QListWidget(this)) {
    setWindowTitle(tr("Making screen saver "));
    auto* text = new QLabel(tr("Processing your screen saver information..."), this);
    list_->setMinimumSize(340, 220);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_, &QListWidget::currentTextChanged, this,
            [this](const QString& line) { m_strSelected = line.toStdString(); });
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &CBuildProgressDlg::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    if (mainWindow != nullptr) {
        // Kept above its owner by the window manager, and shown over its middle.
        winId();
        if (QWindow* own = windowHandle())
            own->setTransientParent(mainWindow->window()->windowHandle());
        adjustSize();
        move(mainWindow->window()->geometry().center() - rect().center());
    }
}

void CBuildProgressDlg::SetBusy(bool busy) {
    m_bBusy = busy ? 1 : 0;
    m_btnClose->setText(busy ? tr("Cancel") : tr("OK"));
    m_btnClose->repaint();
}

void CBuildProgressDlg::AddLine(const std::string& line) {
    if (QThread::currentThread() != thread()) {
        QueueOnThreadOf(this, [this, line] { AddLine(line); });
        return;
    }
    list_->addItem(QString::fromStdString(line));
    list_->setCurrentRow(list_->count() - 1);
    list_->repaint();
}

void CBuildProgressDlg::ShowDone() {
    if (QThread::currentThread() != thread()) {
        QueueOnThreadOf(this, [this] { ShowDone(); });
        return;
    }
    SetBusy(false);
}

void CBuildProgressDlg::reject() {
    // While the write runs the window is the writer's: the first Cancel asks it to
    // stop, and every further one (a second click, Esc held down, the close box)
    // waits with it for the write to end. Only an idle window closes.
    if (m_bBusy) {
        m_bContinue = 0;
        return;
    }
    hide();
    emit MakeDone();
}

}  // namespace glowmere
