// Qt's start under the guard: a fatal message of Qt's ends the program with the
// program's own line and exit code 1 instead of an abort, naming why in Qt's words;
// what Qt says meanwhile is held back and passed on, in order, once the program has
// started.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

#include "platform/qt/qt_start_guard.h"

namespace glowmere {
namespace {

Q_LOGGING_CATEGORY(XcbCategory, "qt.qpa.xcb")
Q_LOGGING_CATEGORY(PluginCategory, "qt.qpa.plugin")

std::string Line(const std::string& qtWords) {
    return "prog: cannot start (" + qtWords + ")\n";
}

// Qt's words as the platforms give them up: the fatal message's own, or, where it
// only says that no plugin could start, the platform's last word before it.
void FailLikeLinuxFb() {
    QtStartGuard guard(Line);
    qWarning("no screens available, assuming 24-bit color");
    qFatal("Cannot create window: no screens available");
}

void FailLikeXcb() {
    QtStartGuard guard(Line);
    qCWarning(XcbCategory, "could not connect to display :97");
    qCWarning(PluginCategory,
              "Could not load the Qt platform plugin \"xcb\" even though it was found.");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
    qFatal(
        "This application failed to start because no Qt platform plugin could be "
        "initialized. Reinstalling the application may fix this problem.\n\nAvailable "
        "platform plugins are: xcb.");
}

TEST(QtStartGuard, AFatalMessageWhileQtStartsEndsTheProgramWithItsLine) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Only the program's line: what Qt said before it is held back, not printed.
    EXPECT_EXIT(FailLikeLinuxFb(), ::testing::ExitedWithCode(1),
                "^prog: cannot start \\(Cannot create window: no screens available\\)\n$");
    EXPECT_EXIT(FailLikeXcb(), ::testing::ExitedWithCode(1),
                "^prog: cannot start \\(could not connect to display :97\\)\n$");
}

std::vector<std::string> g_passedOn;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_passedOn.push_back(text.toStdString());
}

TEST(QtStartGuard, WhatQtSaysMeanwhileIsPassedOnInOrderOnceLifted) {
    g_passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(Record);
    {
        QtStartGuard guard(Line);
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(g_passedOn.empty());
        guard.Lift();
        EXPECT_EQ(g_passedOn, (std::vector<std::string>{"first", "second"}));
        qWarning("third");  // no longer held
        EXPECT_EQ(g_passedOn.size(), 3u);
    }
    qInstallMessageHandler(before);
}

}  // namespace
}  // namespace glowmere
