// The build without a window, by its command line: what it writes, what it prints
// where, and its exit code for a good project, a project that is not there, an
// output that cannot be made and a command line that is not a build.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "editor/commands/command_line_build.h"
#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;

class CommandLineBuildTest : public ::testing::Test {
  protected:
    // A project of one picture beside it, stored relative to the project.
    std::string WriteProject() {
        const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(16, 16));
        dir.Write("a.jpg", std::string(jpeg.begin(), jpeg.end()));
        ScriptedDialogService quiet;
        CKwelDoc doc(quiet);
        doc.Strings[SaverName] = "Holiday";
        doc.PictureFiles = {dir.File("a.jpg")};
        doc.PathName = dir.File("holiday.lvx");
        EXPECT_EQ(doc.WriteProjectFile(), 1);
        return doc.PathName;
    }

    testing::TempDir dir;
    std::string runtimeBytes = std::string(2048, 'R');
    MemoryRuntimeStub runtime{runtimeBytes.data(), runtimeBytes.size()};
};

TEST_F(CommandLineBuildTest, WritesTheSaverOrSaysWhyNot) {
    const std::string project = WriteProject();
    const std::string notAFolder = dir.Write("plain", "x");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string output;  // what must hold a saver afterwards, or must not exist
        int exitCode;
        std::string err;  // a part of what the standard error says
    } cases[] = {
        {"a good project", {"--build", project, dir.File("out.scr")}, dir.File("out.scr"), 0, ""},
        {"a project that is not there",
         {"--build", dir.File("gone.lvx"), dir.File("none.scr")},
         dir.File("none.scr"),
         1,
         dir.File("gone.lvx") + ": the project could not be opened"},
        {"an output in a folder that is not there",
         {"--build", project, dir.File("no/such/folder/out.scr")},
         dir.File("no/such/folder/out.scr"),
         1,
         "Error creating output file"},
        {"an output below a plain file",
         {"--build", project, notAFolder + "/out.scr"},
         notAFolder + "/out.scr",
         1,
         "Error creating output file"},
        {"no output named", {"--build", project}, "", 2, "usage: vomr"},
        {"an empty output", {"--build", project, ""}, "", 2, "usage: vomr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCommandLineBuild(c.arguments, out, err, &runtime), c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_EQ(err.str(), "");
            EXPECT_NE(out.str().find("Job Completed!\n"), std::string::npos) << out.str();
            const testing::SaverReadBack saver(c.output);
            ASSERT_EQ(saver.result, ArcOk);
            EXPECT_EQ(saver.reader.GetFileCount(), 1);
            EXPECT_EQ(saver.strings[SaverName], "Holiday");
            EXPECT_EQ(saver.strings[OutputPath], c.output);
            EXPECT_EQ(ReadFileBytes(c.output).substr(0, runtimeBytes.size()), runtimeBytes);
        } else {
            EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
            EXPECT_EQ(out.str().find("Job Completed!"), std::string::npos) << out.str();
            if (!c.output.empty()) {
                EXPECT_FALSE(FileExists(c.output));
            }
        }
    }
}

TEST_F(CommandLineBuildTest, ReplacesAnOutputThatIsThereAndTakesItFromTheCurrentFolder) {
    const std::string project = WriteProject();
    const std::string old = dir.Write("out.scr", "an older saver");
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCommandLineBuild({"--build", "holiday.lvx", "out.scr"}, out, err, &runtime);
    std::filesystem::current_path(here);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const testing::SaverReadBack saver(old);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.strings[OutputPath], old);
}

}  // namespace
}  // namespace glowmere
