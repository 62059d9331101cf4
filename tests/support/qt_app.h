// For GUI tests: the one QApplication of the test process, made on first use.
// Header only, so the test support library itself needs no Qt.
#pragma once

#include <QApplication>

namespace glowmere::testing {

inline QApplication& EnsureQApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *app;
    }
    // Tests never put windows on a real display, whoever started them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace glowmere::testing
