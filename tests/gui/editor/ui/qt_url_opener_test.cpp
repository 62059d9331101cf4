// The desktop's launcher as the editor runs it for a page the user waits for: a
// launcher that ends without a program for the page is heard, one that finds one
// is not.
#include <gtest/gtest.h>

#include <QTest>
#include <sys/stat.h>

#include "editor/ui/qt_url_opener.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/support/poll_until.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(QtUrlOpener, ALauncherThatFindsNoProgramIsHeardOnceItEnds) {
    testing::EditorApplication();
    TempDir bin;
    const std::string url = "file:///usr/share/glowmere/help/vomr.html#context-18020";
    // xdg-open's own codes: 0 when a program took the page, 3 when none could.
    for (const int code : {3, 0}) {
        SCOPED_TRACE(code);
        const std::string launcher = bin.File("xdg-open");
        ASSERT_TRUE(WriteFileBytes(launcher, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                                 bin.File("given") + "'\nexit " +
                                                 std::to_string(code) + "\n"));
        ASSERT_EQ(::chmod(launcher.c_str(), 0755), 0);
        const testing::ScopedEnv path("PATH", (bin.path() + ":/usr/bin:/bin").c_str());
        QtUrlOpener opener;
        int failures = 0;
        ASSERT_TRUE(opener.OpenUrlWatched(url, [&] { ++failures; }));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return opener.RunningLaunchers() == 0; }, testing::kHangLimitMs));
        EXPECT_EQ(failures, code == 0 ? 0 : 1);
        EXPECT_EQ(ReadFileBytes(bin.File("given")), url + "\n");
    }
}

}  // namespace
}  // namespace glowmere
