/*
 * Shows a non-modal busy window that disables the main window while work runs and enables it again
 * on Close, which acts only once however it is reached (destructor, ShowDone, Hide, Cancel).
 * Progress lines replace the label's text, and calls from other threads are queued to the window's
 * thread. Cancel clears the continue flag the work loop tests. PumpMessages lets the loop process
 * events between steps and reports a quit request through a single application-wide event filter.
 */
#include "editor/ui/dialogs/please_wait_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "editor/document/editor_strings.h"
#include "platform/qt/thread_handoff.h"

namespace glowmere {
namespace {

// Notices a quit request that arrives while the work loop pumps events. Qt ends
// every running event loop on it already; the loop only has to learn that it
// must stop too.
class QuitWatcher : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quitSeen = true;
        // Returning false lets the quit event go on to Qt as usual.
        return false;
    }
    bool quitSeen = false;
};

QuitWatcher& Watcher() {
    // Created on first use and never deleted, so the filter stays on the application for the rest
    // of the process; a QCoreApplication must already exist at that point.
    static QuitWatcher* watcher = [] {
        auto* w = new QuitWatcher;
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    return *watcher;
}

}  // namespace

CPleaseWaitDlg::CPleaseWaitDlg(QWidget* mainWindow, int continueFlag, const std::string& caption,
                               const std::string& text)
    : CModelessDlg(nullptr),
      mainWindow_(mainWindow),
      text_(new QLabel(tr("Please wait a few seconds. Your temporary screen saver is being "
                          "build......."),
                       this)),
      animation_(new QProgressBar(this)) {
    m_bContinue = continueFlag;
    // Disabled until Close. It is held through a QPointer, so a main window deleted in the
    // meantime is skipped in Close.
    if (mainWindow_)
        mainWindow_->setEnabled(false);
    text_->setWordWrap(true);
    text_->setMinimumWidth(300);
    // A progress bar without a range is the desktop's own busy animation.
    animation_->setRange(0, 0);
    animation_->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPleaseWaitDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(animation_);
    layout->addWidget(text_);
    layout->addWidget(buttons);

    setWindowTitle(QString::fromStdString(
        caption.empty() ? LoadEditorString(EditorString::PleaseWaitCaption) : caption));
    if (!text.empty())
        text_->setText(QString::fromStdString(text));
    // Set before show so that SetText and Close act from here on.
    open_ = true;
    show();
}

CPleaseWaitDlg::~CPleaseWaitDlg() {
    Close();
}

void CPleaseWaitDlg::SetText(const std::string& text) {
    if (open_)
        text_->setText(QString::fromStdString(text));
}

void CPleaseWaitDlg::Close() {
    // Close can be reached several times (Cancel, then the destructor); the flag makes later calls
    // do nothing, so the main window is enabled only once.
    if (!open_)
        return;
    open_ = false;
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    hide();
}

void CPleaseWaitDlg::AddLine(const std::string& line) {
    if (QThread::currentThread() != thread()) {
        // The lambda holds its own copy of the line, so the caller's string may be gone before it
        // runs.
        QueueOnThreadOf(this, [this, line] { SetText(line); });
        return;
    }
    SetText(line);
}

void CPleaseWaitDlg::ShowDone() {
    if (QThread::currentThread() != thread()) {
        QueueOnThreadOf(this, [this] { Close(); });
        return;
    }
    Close();
}

void CPleaseWaitDlg::reject() {
    m_bContinue = 0;
    Close();
}

bool CPleaseWaitDlg::PumpMessages() {
    QuitWatcher& watcher = Watcher();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Deferred deletes are flushed as well, so objects scheduled with deleteLater are removed
    // during the work loop rather than waiting for an outer loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The flag is reset once reported, so each quit request makes exactly one call return false.
    if (watcher.quitSeen) {
        watcher.quitSeen = false;
        return false;
    }
    return true;
}

}  // namespace glowmere
