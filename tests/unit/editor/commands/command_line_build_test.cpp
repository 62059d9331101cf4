// The build without a window, by its command line: what it writes, what it prints
// where, and its exit code for a good project, a project that is not there, an
// output that cannot be made or is the project's own file, a write the system
// refuses, a command line that is not a build, an output named like an option,
// and a build stopped by a signal, also while it converts a picture.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include "editor/commands/command_line_build.h"
#include "editor/document/kwel_doc.h"
#include "runtime/archive/temp_folder.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/forked.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/format_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;

// The standard output of a build, which stops it for good once `line` is written.
class StopAtLine : public std::streambuf {
  public:
    StopAtLine(std::string line, const std::function<void()>& stop)
        : line_(std::move(line)), stop_(stop) {}

  protected:
    int overflow(int c) override {
        const char one = static_cast<char>(c);
        return c == EOF ? c : (xsputn(&one, 1), c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<size_t>(n));
        if (text_.find(line_) != std::string::npos)
            stop_();
        return n;
    }

  private:
    const std::string line_;
    const std::function<void()>& stop_;
    std::string text_;
};

// The names in `folder`.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

class CommandLineBuildTest : public ::testing::Test {
  protected:
    // A project of one picture beside it, stored relative to the project; `change`
    // adds to it.
    std::string WriteProject(const std::function<void(CKwelDoc&)>& change = nullptr) {
        const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(16, 16));
        dir.Write("a.jpg", std::string(jpeg.begin(), jpeg.end()));
        ScriptedDialogService quiet;
        CKwelDoc doc(quiet);
        doc.Strings[SaverName] = "Holiday";
        doc.PictureFiles = {dir.File("a.jpg")};
        doc.PathName = dir.File("holiday.lvx");
        if (change)
            change(doc);
        EXPECT_EQ(doc.WriteProjectFile(), 1);
        return doc.PathName;
    }
    // The names in the project's folder that a build would leave as leftovers.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.path().c_str())) {
            while (const dirent* e = ::readdir(d)) {
                if (std::string(e->d_name).rfind(".glowmere-", 0) == 0)
                    names.push_back(e->d_name);
            }
            ::closedir(d);
        }
        return names;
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
        {"a third operand",
         {"--build", project, dir.File("three.scr"), dir.File("more.scr")},
         dir.File("three.scr"),
         2,
         "usage: vomr"},
        {"the operands after \"--\"",
         {"--build", "--", project, dir.File("ended.scr")},
         dir.File("ended.scr"),
         0,
         ""},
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

// The output is never the project file or one of its media files, under whatever
// name it is given; the box's reason goes to the standard error.
TEST_F(CommandLineBuildTest, NeverWritesOverTheProjectOrItsFiles) {
    const std::string project = WriteProject();
    const std::string picture = dir.File("a.jpg");
    ASSERT_EQ(::symlink(project.c_str(), dir.File("link.scr").c_str()), 0);
    ASSERT_EQ(::link(picture.c_str(), dir.File("hard.scr").c_str()), 0);
    const std::string projectBytes = ReadFileBytes(project);
    const std::string pictureBytes = ReadFileBytes(picture);
    const struct {
        std::string output, own;
    } cases[] = {
        {project, project},
        {picture, picture},
        {dir.File("link.scr"), project},
        {dir.File("hard.scr"), picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCommandLineBuild({"--build", project, c.output}, out, err, &runtime), 1);
        EXPECT_NE(
            err.str().find("The screen saver would replace " + c.own + ", a file of the project."),
            std::string::npos)
            << err.str();
        EXPECT_EQ(ReadFileBytes(project), projectBytes);
        EXPECT_EQ(ReadFileBytes(picture), pictureBytes);
        EXPECT_TRUE(Leftovers().empty());
    }
}

// A write that fails says why: the system's reason, or the limit that was passed;
// never a reason that did not happen.
TEST_F(CommandLineBuildTest, AFailedWriteSaysWhatHappened) {
    const std::string footer = WriteProject(
        [](CKwelDoc& doc) { doc.Strings[FooterText] = std::string(kMaxStringLength + 1, 'f'); });
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLineBuild({"--build", footer, dir.File("footer.scr")}, out, err, &runtime),
              1);
    EXPECT_NE(err.str().find("the file could not be written.  The footer text is " +
                             std::to_string(kMaxStringLength + 1) + " bytes long"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(FileExists(dir.File("footer.scr")));

    // A file system that keeps no count of room is not out of it.
    const std::string project = WriteProject();
    std::ostringstream procOut;
    std::ostringstream procErr;
    EXPECT_EQ(
        RunCommandLineBuild({"--build", project, "/proc/self/status"}, procOut, procErr, &runtime),
        1);
    EXPECT_EQ(procErr.str().find("disk space"), std::string::npos) << procErr.str();
    EXPECT_NE(procErr.str().find("/proc/self: "), std::string::npos) << procErr.str();

    // A disk that takes no more (a file size limit stands in for a full one).
    const std::string old = dir.Write("out.scr", "an older saver");
    const std::string big = dir.Write("big.avi", std::string(1 << 20, 'm'));
    const std::string movie = WriteProject([&](CKwelDoc& doc) { doc.MovieFiles = {big}; });
    const int outcome = testing::RunForked([&] {
        if (!testing::LimitFileSize(256 * 1024))
            return 4;
        std::ostringstream childOut;
        std::ostringstream childErr;
        const int code = RunCommandLineBuild({"--build", movie, old}, childOut, childErr, &runtime);
        testing::WriteFileBytes(dir.File("said"), childErr.str());
        return code;
    });
    EXPECT_EQ(outcome, 1);
    const std::string said = ReadFileBytes(dir.File("said"));
    EXPECT_NE(said.find("the file could not be written.  " + old + ": File too large"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadFileBytes(old), "an older saver");
    EXPECT_TRUE(Leftovers().empty());
}

// Interrupted, terminated or hung up part-way: the new saver goes, the saver that
// was there stays, and the program still ends by the signal.
TEST_F(CommandLineBuildTest, AStopSignalLeavesNoPartialSaver) {
    const std::string project = WriteProject();
    const std::string old = dir.Write("out.scr", "an older saver");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int status = testing::StopForkedAt(signal, [&](const std::function<void()>& stop) {
            // As a terminal starts it, whatever this test program was given.
            ::signal(signal, SIG_DFL);
            StopAtLine stopping("Saving a.jpg", stop);
            std::ostream out(&stopping);
            std::ostringstream err;
            RunCommandLineBuild({"--build", project, old}, out, err, &runtime);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReadFileBytes(old), "an older saver");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// A picture the show cannot read (a PNG) is converted into the process's private
// temporary folder while the build runs. Stopped there, the build takes that
// folder with it as it takes the partial saver; killed there, it leaves both,
// and the next build removes them.
TEST_F(CommandLineBuildTest, AStopWhileAPictureIsConvertedLeavesNoTemporaryFolder) {
    const fixtures::Bytes png =
        fixtures::MakePng(fixtures::MakePattern(16, 16), fixtures::PngKind::Rgb);
    const std::string picture = dir.Write("a.png", std::string(png.begin(), png.end()));
    const std::string project = WriteProject([&](CKwelDoc& doc) { doc.PictureFiles = {picture}; });
    const std::string old = dir.Write("out.scr", "an older saver");
    const testing::TempDir tmp;
    const testing::ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        const int status = testing::StopForkedAt(signal, [&](const std::function<void()>& stop) {
            if (signal != SIGKILL)
                ::signal(signal, SIG_DFL);
            // Written once the converted copy is in the folder, before it is packed.
            StopAtLine stopping("Converting to jpg a.jpg", stop);
            std::ostream out(&stopping);
            std::ostringstream err;
            RunCommandLineBuild({"--build", project, old}, out, err, &runtime);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReadFileBytes(old), "an older saver");
        if (signal != SIGKILL) {
            EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{});
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
            continue;
        }
        // What the kill left: the folder with the converted copy in it.
        const std::vector<std::string> killed = Names(tmp.path());
        ASSERT_EQ(killed.size(), 1u);
        EXPECT_EQ(Names(tmp.File(killed[0])).size(), 2u);  // the owner and the copy
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunCommandLineBuild({"--build", project, old}, out, err, &runtime), 0)
            << err.str();
        EXPECT_FALSE(FileExists(tmp.File(killed[0])));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        // Only this process's own folder, should the build have made it here.
        RemoveTempFolder();
        EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{});
    }
}

// A private saver stays private when the umask would let others in.
TEST_F(CommandLineBuildTest, ReplacesAnOutputThatIsThereAndTakesItFromTheCurrentFolder) {
    const std::string project = WriteProject();
    const std::string old = dir.Write("out.scr", "an older saver");
    ASSERT_EQ(::chmod(old.c_str(), 0700), 0);
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    std::ostringstream out;
    std::ostringstream err;
    int code = 0;
    {
        const testing::ScopedUmask mask(022);
        code = RunCommandLineBuild({"--build", "holiday.lvx", "out.scr"}, out, err, &runtime);
    }
    std::filesystem::current_path(here);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const testing::SaverReadBack saver(old);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.strings[OutputPath], old);
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << std::oct << (st.st_mode & 07777);
}

// A ".." after a link is the system's: the project and its media are the files the
// system reads for their names, the output is the file it writes, and a saver never
// replaces a file of the project under such a name. Where the text alone would
// lead lies a file of the same name, which must stay as it is.
TEST_F(CommandLineBuildTest, ADotDotAfterALinkLeadsWhereTheSystemGoes) {
    // proj/pics is reached by the link picslink; the project's picture, stored as
    // "link/../a.jpg", is other/a.jpg, as proj/link leads to other/sub.
    for (const char* folder : {"proj/pics", "other/sub"})
        std::filesystem::create_directories(dir.File(folder));
    ASSERT_EQ(::symlink(dir.File("proj/pics").c_str(), dir.File("picslink").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("other/sub").c_str(), dir.File("proj/link").c_str()), 0);
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(16, 16));
    const std::string picture = dir.Write("other/a.jpg", std::string(jpeg.begin(), jpeg.end()));
    WriteProject([&](CKwelDoc& doc) {
        doc.PathName = dir.File("proj/holiday.lvx");
        doc.PictureFiles = {dir.File("proj/link/../a.jpg")};
    });
    for (const char* name : {"a.jpg", "notes.txt", "proj/a.jpg", "holiday.lvx"})
        dir.Write(name, "not ours");
    const std::string pictureBytes = ReadFileBytes(picture);

    const struct {
        const char* what;
        std::string project, output;
        std::string written;  // the saver, or "" when the build is refused
    } cases[] = {
        {"an output named through a link", "proj/holiday.lvx", "picslink/../notes.txt",
         dir.File("proj/notes.txt")},
        {"a project named through a link", "picslink/../holiday.lvx", "out.scr",
         dir.File("out.scr")},
        {"the picture by its own name", "proj/holiday.lvx", "other/a.jpg", ""},
        {"the picture through a link", "proj/holiday.lvx", "picslink/../link/../a.jpg", ""},
    };
    // The names are the current folder's, as on a terminal; the test's own folder
    // comes back however the loop ends.
    struct InFolder {
        explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
        ~InFolder() { std::filesystem::current_path(before); }
        const std::filesystem::path before = std::filesystem::current_path();
    } inFolder(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCommandLineBuild({"--build", c.project, c.output}, out, err, &runtime);
        if (c.written.empty()) {
            EXPECT_EQ(code, 1);
            EXPECT_NE(err.str().find("would replace " + dir.File("proj/link/../a.jpg")),
                      std::string::npos)
                << err.str();
        } else {
            EXPECT_EQ(code, 0) << err.str();
            const testing::SaverReadBack saver(c.written);
            ASSERT_EQ(saver.result, ArcOk);
            // The picture was found and packed.
            ASSERT_EQ(saver.reader.GetFileCount(), 1);
            EXPECT_EQ(saver.reader.GetFileInfo(0)->Name, "a.jpg");
        }
        EXPECT_EQ(ReadFileBytes(picture), pictureBytes);
        for (const char* name : {"a.jpg", "notes.txt", "proj/a.jpg", "holiday.lvx"})
            EXPECT_EQ(ReadFileBytes(dir.File(name)), "not ours") << name;
    }
}

// A Linux file name may be any bytes: a picture whose name is not UTF-8 is packed
// under that very name, and a saver never replaces it.
TEST_F(CommandLineBuildTest, APictureNamedInBytesThatAreNotUtf8IsPackedAndNeverReplaced) {
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(16, 16));
    const std::string picture = dir.Write("caf\xE9.jpg", std::string(jpeg.begin(), jpeg.end()));
    // Where the same name read as Windows text would lead lies another file.
    dir.Write("caf\xC3\xA9.jpg", "not ours");
    const std::string project = WriteProject([&](CKwelDoc& doc) { doc.PictureFiles = {picture}; });

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCommandLineBuild({"--build", project, dir.File("out.scr")}, out, err, &runtime), 0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    const testing::SaverReadBack saver(dir.File("out.scr"));
    ASSERT_EQ(saver.result, ArcOk);
    ASSERT_EQ(saver.reader.GetFileCount(), 1);
    EXPECT_EQ(saver.reader.GetFileInfo(0)->Name, "caf\xE9.jpg");
    EXPECT_EQ(saver.reader.GetFileInfo(0)->Size, jpeg.size());

    std::ostringstream onItOut;
    std::ostringstream onItErr;
    EXPECT_EQ(RunCommandLineBuild({"--build", project, picture}, onItOut, onItErr, &runtime), 1);
    EXPECT_NE(onItErr.str().find("would replace " + picture + ", a file of the project"),
              std::string::npos)
        << onItErr.str();
    EXPECT_EQ(ReadFileBytes(picture), std::string(jpeg.begin(), jpeg.end()));
    EXPECT_EQ(ReadFileBytes(dir.File("caf\xC3\xA9.jpg")), "not ours");
}

// Options are read anywhere before "--": an output named like one is written only
// after it, and taken from the current folder as any other.
TEST_F(CommandLineBuildTest, AnOutputNamedLikeAnOptionComesAfterTheOptionsEnd) {
    WriteProject();
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    std::ostringstream out;
    std::ostringstream err;
    const int asked = RunCommandLineBuild({"--build", "holiday.lvx", "--help"}, out, err, &runtime);
    const bool writtenAsked = FileExists(dir.File("--help"));
    const int ended =
        RunCommandLineBuild({"--build", "holiday.lvx", "--", "--help"}, out, err, &runtime);
    std::filesystem::current_path(here);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(writtenAsked);
    EXPECT_EQ(ended, 0) << err.str();
    const testing::SaverReadBack saver(dir.File("--help"));
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.strings[OutputPath], dir.File("--help"));
}

}  // namespace
}  // namespace glowmere
