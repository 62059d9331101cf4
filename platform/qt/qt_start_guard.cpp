/*
 * Installs a Qt message handler that, while the guard stands, holds back Qt's ordinary messages
 * and turns a fatal one into a single line on standard error and exit code 1. All of it shares one
 * GuardState behind a mutex: the constructor fills it and installs OnMessage, OnMessage consults
 * it for every message, and Lift marks it down and replays the held messages to the handler found
 * at install time. Once lifted, OnMessage stays installed and only forwards.
 */
#include "platform/qt/qt_start_guard.h"

#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace glowmere {
namespace {

// A message held back while Qt starts, with copies of what its context points to.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct GuardState {
    std::mutex lock;
    bool standing = false;
    QtMessageHandler previous = nullptr;
    std::function<std::string(const std::string&)> line;
    std::vector<HeldMessage> held;
};

GuardState& State() {
    // Never destroyed: Qt may send a message from another thread while the program
    // ends.
    static auto* state = new GuardState;
    return *state;
}

void PassOn(QtMessageHandler previous, QtMsgType type, const QMessageLogContext& context,
            const QString& text) {
    if (previous != nullptr) {
        previous(type, context, text);
        return;
    }
    const QByteArray formatted = qFormatLogMessage(type, context, text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", formatted.constData());
}

QString FirstLine(const QString& text) {
    const QString trimmed = text.trimmed();
    // With no line break indexOf gives -1 and left(-1) keeps the whole text, so a one-line message
    // comes back whole.
    return trimmed.left(trimmed.indexOf('\n')).trimmed();
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    GuardState& state = State();
    std::unique_lock hold(state.lock);
    if (!state.standing) {
        const QtMessageHandler previous = state.previous;
        // The lock is released before forwarding, so a handler that logs again on this thread does
        // not wait on a mutex it already holds.
        hold.unlock();
        PassOn(previous, type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        state.held.push_back(HeldMessage{type, context.file, context.function, context.category,
                                         context.line, text});
        return;
    }
    // The fatal message says why, but for the one that only tells that no platform
    // plugin could start (and suggests reinstalling the program): then the platform's
    // own last word before it does.
    QString words = FirstLine(text);
    if (text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        words.clear();
        // Newest first, the first held message in a qt.qpa. category other than qt.qpa.plugin
        // supplies the words; with none, line receives an empty string.
        for (auto it = state.held.rbegin(); it != state.held.rend() && words.isEmpty(); ++it) {
            if (it->category.startsWith("qt.qpa.") && it->category != "qt.qpa.plugin")
                words = FirstLine(it->text);
        }
    }
    const std::string line = state.line(words.toStdString());
    // A raw write to descriptor 2 and _exit leave before Qt's own abort, running no exit handlers
    // or static destructors.
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
    ::_exit(1);
}

}  // namespace

QtStartGuard::QtStartGuard(std::function<std::string(const std::string& qtWords)> line) {
    GuardState& state = State();
    const std::lock_guard hold(state.lock);
    state.line = std::move(line);
    state.held.clear();
    state.standing = true;
    state.previous = qInstallMessageHandler(OnMessage);
}

QtStartGuard::~QtStartGuard() {
    Lift();
}

void QtStartGuard::Lift() {
    GuardState& state = State();
    std::vector<HeldMessage> held;
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard hold(state.lock);
        if (!state.standing)
            return;
        state.standing = false;
        // Swapping the list out under the lock lets the replay run unlocked, and any later Lift
        // finds standing false and returns at once.
        held.swap(state.held);
        previous = state.previous;
    }
    for (const HeldMessage& m : held) {
        // An empty copied field goes back as a null pointer, as the original context would have
        // had it.
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        PassOn(previous, m.type, context, m.text);
    }
}

void QtStartGuard::LiftOnceRunning() {
    // The guard must still exist when the zero-delay timer fires, since the lambda calls Lift
    // through this.
    QTimer::singleShot(0, [this] { Lift(); });
}

}  // namespace glowmere
