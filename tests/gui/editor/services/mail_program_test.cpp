// The editor's run of the mail command: the program's result comes back, and the
// application's own events are still handled while it runs (the windows repaint).
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <sys/stat.h>

#include "editor/services/mail_program.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

TEST(RunMailProgram, KeepsHandlingEventsWhileWaiting) {
    testing::EnsureQApplication();
    testing::TempDir dir;
    // The program ends only once a timer of the application has run.
    const std::string go = dir.File("go");
    const std::string fake =
        dir.Write("xdg-email", "#!/bin/sh\n" + testing::ShellWaitForFile(go) + "exit 4\n");
    ::chmod(fake.c_str(), 0755);

    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        dir.Write("go", "");
    });

    const ChildResult result = RunMailProgram({fake, "--utf8"});
    EXPECT_EQ(result.status, ChildStatus::Exited);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_TRUE(timerRan);
}

}  // namespace
}  // namespace glowmere
