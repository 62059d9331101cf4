// The build's file work: members collected in archive order with missing files told
// and skipped, the room check in 64 bits, the output path tried before anything is
// written and never the project's own file, whole-or-nothing saver writes that say
// why they failed and whose stopped leftovers the next build removes, and converted
// backgrounds that the runtime's reader still finds by name.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "editor/build/build_decisions.h"
#include "editor/build/build_job.h"
#include "editor/build/embedded_runtime.h"
#include "runtime/archive/temp_folder.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/forked.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/format_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(d);
    }
    return names;
}

std::string Octal(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0%o", value);
    return text;
}

std::string Png(int w, int h) {
    const fixtures::Bytes bytes =
        fixtures::MakePng(fixtures::MakePattern(w, h), fixtures::PngKind::Rgb);
    return std::string(bytes.begin(), bytes.end());
}

std::string Jpeg(int w, int h) {
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(fixtures::MakePattern(w, h));
    return std::string(bytes.begin(), bytes.end());
}

class BuildJobTest : public ::testing::Test {
  protected:
    BuildJobTest() : doc(dialogs), runtime(runtimeBytes.data(), runtimeBytes.size()) {}

    bool Prepare(const FreeSpaceQuery& freeSpace = nullptr) {
        return PrepareBuildData(doc, job, dir.File("out.scr"), runtime, dialogs, freeSpace);
    }
    std::vector<std::string> MemberPaths() const {
        std::vector<std::string> paths;
        for (const auto& f : job.Files)
            paths.push_back(f->Path);
        return paths;
    }

    TempDir dir;
    ScriptedDialogService dialogs;
    CKwelDoc doc;
    std::string runtimeBytes = std::string(1000, 'R');
    MemoryRuntimeStub runtime;
    SelfExtractor job;
};

TEST_F(BuildJobTest, MembersComeInArchiveOrderAndMissingOnesAreToldAndSkipped) {
    doc.Strings[PictureBgImagePath] = dir.Write("bg.jpg", "b");
    doc.PictureFiles = {dir.Write("1.jpg", "1"), dir.File("gone.jpg"), dir.Write("2.gif", "2")};
    doc.SoundFiles = {dir.Write("a.mp3", "a")};
    ::mkdir(dir.File("folder.avi").c_str(), 0700);
    // A FIFO is no file to pack: told and skipped, without waiting on it.
    ASSERT_EQ(::mkfifo(dir.File("pipe.avi").c_str(), 0600), 0);
    doc.MovieFiles = {dir.File("folder.avi"), dir.File("pipe.avi")};
    ASSERT_TRUE(Prepare());

    const std::vector<std::string> expected = {doc.Strings[PictureBgImagePath], doc.PictureFiles[0],
                                               doc.PictureFiles[2], doc.SoundFiles[0]};
    EXPECT_EQ(MemberPaths(), expected);
    const std::vector<MessageBoxRequest> boxes = dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "File " + dir.File("gone.jpg") + " doesn't exist\nIt will be ignored");
    EXPECT_EQ(boxes[0].caption, "Wrong or missing file name");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
    // A file that is there but cannot be packed: the reason follows.
    EXPECT_EQ(boxes[1].text, "File " + dir.File("folder.avi") +
                                 " doesn't exist\nIt will be ignored\n\nIs a directory");
    EXPECT_EQ(boxes[2].text, "File " + dir.File("pipe.avi") +
                                 " doesn't exist\nIt will be ignored\n\nNot a regular file");
    // The job writes from the document.
    EXPECT_EQ(job.Strings, &doc.Strings);
    EXPECT_EQ(job.Settings, &doc.Settings);
    EXPECT_EQ(job.Texts, &doc.TextEffects);
    // A second preparation starts from an empty list.
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(job.GetFileCount(), 4);
}

TEST_F(BuildJobTest, APictureThatCannotBeReadIsToldWithTheSystemsReason) {
    const std::string locked = dir.Write("locked.jpg", Jpeg(8, 8));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const int outcome = testing::RunAsNormalUser([&] {
        ScriptedDialogService told;
        CKwelDoc project(told);
        project.PictureFiles = {locked};
        SelfExtractor fresh;
        PrepareBuildData(project, fresh, dir.File("out.scr"), runtime, told, nullptr);
        const auto boxes = told.Boxes();
        return boxes.size() == 1 && boxes[0].text == "File " + locked +
                                                         " doesn't exist\nIt will be "
                                                         "ignored\n\nPermission denied"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(outcome, 0);
}

TEST_F(BuildJobTest, TheRoomCheckCountsEachMemberOnceAndTheSpareBytes) {
    doc.PictureFiles = {dir.Write("1.jpg", std::string(300, 'x')),
                        dir.Write("2.jpg", std::string(200, 'x'))};
    doc.Strings[SaverName] = "Holiday";
    const uint64_t needed = NeededBytes(doc.Strings, runtimeBytes.size(), 0, 500);
    ASSERT_EQ(needed, 7 + doc.Strings[EditWarning].size() + 1000 + 500 + 5000);
    struct Case {
        std::optional<uint64_t> free;
        bool ready;
    };
    for (const Case c : {Case{needed, true}, Case{needed - 1, false}, Case{std::nullopt, true}}) {
        ScriptedDialogService asked;
        SelfExtractor fresh;
        std::string askedFor;
        const bool ready = PrepareBuildData(doc, fresh, dir.File("out.scr"), runtime, asked,
                                            [&](const std::string& path) {
                                                askedFor = path;
                                                return c.free;
                                            });
        EXPECT_EQ(ready, c.ready);
        EXPECT_EQ(askedFor, dir.File("out.scr"));
        EXPECT_EQ(fresh.Strings != nullptr, c.ready);
        if (c.ready) {
            EXPECT_TRUE(asked.Boxes().empty());
        } else {
            ASSERT_EQ(asked.Boxes().size(), 1u);
            EXPECT_EQ(asked.Boxes()[0].text, "The total size of screen saver is too large!");
            EXPECT_EQ(asked.Boxes()[0].caption, "Hard disk is out of disk space!");
            EXPECT_EQ(asked.Boxes()[0].icon, BoxIcon::Error);
        }
    }
}

TEST_F(BuildJobTest, MembersPastFourGigabytesDoNotWrapTheSum) {
    // A sparse file takes no room on the disk but reads as five gigabytes.
    const std::string big = dir.File("big.avi");
    ASSERT_TRUE(testing::WriteFileBytes(big, ""));
    ASSERT_EQ(::truncate(big.c_str(), int64_t{5} << 30), 0);
    doc.MovieFiles = {big};
    EXPECT_FALSE(Prepare([](const std::string&) { return uint64_t{2} << 30; }));
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
}

TEST_F(BuildJobTest, FreeDiskSpaceAnswersForFilesThatAreNotThereYet) {
    const auto folder = FreeDiskSpace(dir.path());
    const auto file = FreeDiskSpace(dir.File("new.scr"));
    ASSERT_TRUE(folder.has_value());
    ASSERT_TRUE(file.has_value());
    // The file system's own answer for its folder; others writing to the same disk
    // meanwhile may move it a little.
    const uint64_t apart = *file > *folder ? *file - *folder : *folder - *file;
    EXPECT_LT(apart, uint64_t{1} << 30);
    EXPECT_FALSE(FreeDiskSpace("/no/such/folder/x.scr").has_value());
    // A file system that keeps no count of room does not say "none".
    EXPECT_FALSE(FreeDiskSpace("/proc/self/status").has_value());
}

TEST_F(BuildJobTest, TheOutputPathIsTriedBeforeTheWrite) {
    const std::string existing = dir.Write("old.scr", "old");
    ::mkdir(dir.File("folder.scr").c_str(), 0700);
    ::symlink(dir.File("nowhere/x").c_str(), dir.File("dangling.scr").c_str());
    struct Case {
        std::string path;
        OutputFileState state;
    };
    const Case cases[] = {
        {existing, OutputFileState::Exists},
        {dir.File("new.scr"), OutputFileState::Creatable},
        {dir.File("folder.scr"), OutputFileState::Invalid},
        {dir.File("no/such/folder.scr"), OutputFileState::Invalid},
        {dir.File("dangling.scr"), OutputFileState::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrepareOutputFile(c.path), c.state) << c.path;
    EXPECT_EQ(ReadFileBytes(existing), "old");
    // Tried, not kept: a build that fails leaves nothing at the name.
    EXPECT_FALSE(FileExists(dir.File("new.scr")));
    EXPECT_FALSE(FileExists(dir.File("nowhere/x")));
}

// The output compared with the project's files as the file system sees them: a
// link or another name of the same file is that file.
TEST_F(BuildJobTest, TheProjectsOwnFilesAreFoundUnderAnyName) {
    doc.PathName = dir.Write("holiday.lvx", "project");
    doc.Strings[PictureBgImagePath] = dir.Write("bg.jpg", "b");
    doc.PictureFiles = {dir.Write("a.jpg", "a")};
    // Listed, though of a kind the show would not play: still the project's.
    doc.SoundFiles = {dir.Write("clip.avi", "c")};
    const std::string other = dir.Write("other.scr", "o");
    ASSERT_EQ(::symlink(doc.PathName.c_str(), dir.File("link.scr").c_str()), 0);
    ASSERT_EQ(::link(doc.PictureFiles[0].c_str(), dir.File("hard.scr").c_str()), 0);
    struct Case {
        std::string output, own;
    };
    const Case cases[] = {
        {doc.PathName, doc.PathName},
        {dir.File("link.scr"), doc.PathName},
        {dir.path() + "/./holiday.lvx", doc.PathName},
        {dir.File("hard.scr"), doc.PictureFiles[0]},
        {doc.Strings[PictureBgImagePath], doc.Strings[PictureBgImagePath]},
        {doc.SoundFiles[0], doc.SoundFiles[0]},
        {other, ""},
        {dir.File("new.scr"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectFileAt(doc, c.output), c.own) << c.output;
}

struct Step {
    int code, index;
    bool operator==(const Step&) const = default;
};

class WriteSaverTest : public BuildJobTest {
  protected:
    ArchiveResult Write(RuntimeStub& stub, const std::string& out) {
        steps.clear();
        return WriteSaverFile(
            job, stub, out,
            [this](ArchiveProgress*, int code, int index) {
                steps.push_back({code, index});
            },
            &progress);
    }

    ArchiveProgress progress;
    std::vector<Step> steps;
};

TEST_F(WriteSaverTest, AWrittenSaverReplacesTheOutputWholeAndSaysSoLast) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    doc.Strings[FooterText] = "Footer";
    ASSERT_TRUE(Prepare());
    const std::string out = dir.Write("show.scr", "");
    ASSERT_EQ(Write(FindRuntimeResource(kRuntimeResourceId), out), ArcOk);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), (Step{ProgressFileClosed, 0}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Step{ProgressFileClosed, 0}), 1);
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"a.jpg", "show.scr"}));
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.reader.GetFileCount(), 1);
    EXPECT_EQ(saver.strings[FooterText], "Footer");
}

TEST_F(WriteSaverTest, AFailedOrCancelledWriteLeavesTheOutputAsItWas) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    const std::string out = dir.Write("show.scr", "the saver from before");
    MemoryRuntimeStub missing(nullptr, 0);
    ASSERT_EQ(Write(missing, out), ArcNoStub);
    EXPECT_EQ(steps.back(), (Step{ProgressWriteFailed, ArcNoStub}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Step{ProgressFileClosed, 0}), 0);
    EXPECT_EQ(ReadFileBytes(out), "the saver from before");

    progress.m_bContinue = 0;
    ASSERT_EQ(Write(runtime, out), ArcCancelled);
    EXPECT_EQ(steps.back(), (Step{ProgressWriteFailed, ArcCancelled}));
    EXPECT_EQ(ReadFileBytes(out), "the saver from before");
    EXPECT_EQ(Write(runtime, dir.File("new.scr")), ArcCancelled);
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"a.jpg", "show.scr"}));
}

// A write that stops part-way, by a cancel or a member that shrank since it was
// measured, leaves the saver it was to replace byte for byte, and nothing else.
TEST_F(WriteSaverTest, AWriteThatStopsPartWayLeavesTheOldSaverWhole) {
    const std::string big = dir.Write("big.jpg", std::string(3 << 20, 'p'));
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16)), big};
    ASSERT_TRUE(Prepare());
    const std::string before = "the saver from before " + std::string(1 << 20, 's');
    const std::string out = dir.Write("show.scr", before);
    struct Way {
        const char* name;
        std::function<void()> atSecondMember;
        ArchiveResult result;
        std::string why;
    };
    const Way ways[] = {
        {"cancelled", [&] { progress.m_bContinue = 0; }, ArcCancelled, ""},
        {"a source that shrinks", [&] { ASSERT_EQ(::truncate(big.c_str(), 1000), 0); },
         ArcCannotCreate, big + ": the file became shorter while it was packed"},
    };
    for (const Way& way : ways) {
        progress.m_bContinue = 1;
        std::string why = "not told";
        const ArchiveResult result = WriteSaverFile(
            job, runtime, out,
            [&](ArchiveProgress*, int code, int index) {
                if (code == ProgressMemberStart && index == 1)
                    way.atSecondMember();
            },
            &progress, &why);
        EXPECT_EQ(result, way.result) << way.name;
        EXPECT_EQ(why, way.why) << way.name;
        EXPECT_EQ(ReadFileBytes(out), before) << way.name;
        EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"a.jpg", "big.jpg", "show.scr"}))
            << way.name;
    }
}

// In a folder that takes no new file, no saver can be written whole beside the
// old one: that one stays as it is, and the reason is given.
TEST_F(WriteSaverTest, WithoutAPrivateFolderBesideItTheOutputIsNotTouched) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    const std::string folder = dir.File("savers");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string out = folder + "/show.scr";
    ASSERT_TRUE(testing::WriteFileBytes(out, "the saver from before"));
    ASSERT_EQ(::chmod(out.c_str(), 0666), 0);  // the file itself could be rewritten
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

    const std::string expected = folder + ": Permission denied";
    const int outcome = testing::RunAsNormalUser([&] {
        std::string why = "not told";
        const ArchiveResult result = WriteSaverFile(job, runtime, out, nullptr, &progress, &why);
        return (result == ArcCannotCreate ? 0 : 1) | (why == expected ? 0 : 2);
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(ReadFileBytes(out), "the saver from before");
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"show.scr"}));
}

// A disk that takes no more bytes part-way: the old saver stays, and the reason
// is the system's. A file size limit stands in for the full disk.
TEST_F(WriteSaverTest, AWriteTheDiskRefusesSaysWhatTheSystemSaid) {
    doc.MovieFiles = {dir.Write("movie.avi", std::string(1 << 20, 'm'))};
    ASSERT_TRUE(Prepare());
    const std::string out = dir.Write("show.scr", "the saver from before");
    const int outcome = testing::RunForked([&] {
        if (!testing::LimitFileSize(256 * 1024))
            return 4;
        std::string why;
        const ArchiveResult result = WriteSaverFile(job, runtime, out, nullptr, &progress, &why);
        return (result == ArcCannotCreate ? 0 : 1) | (why == out + ": File too large" ? 0 : 2);
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(ReadFileBytes(out), "the saver from before");
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"movie.avi", "show.scr"}));
}

// A write stopped for good (SIGKILL, a crash, the power) leaves its private folder
// beside the output: the next write there removes it, and only what is surely
// such a leftover.
TEST_F(WriteSaverTest, TheNextWriteRemovesWhatAStoppedWriteLeftAndNothingElse) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    const std::string out = dir.Write("show.scr", "the saver from before");
    const auto privateFolders = [](const std::string& folder) {
        std::set<std::string> found;
        for (const std::string& name : FilesIn(folder)) {
            if (name.rfind(".glowmere-", 0) == 0)
                found.insert(name);
        }
        return found;
    };
    // A write into `output` killed as it packs its first member: the folder it left.
    const auto killedWrite = [&](const std::string& output) {
        const std::string folder = output.substr(0, output.rfind('/'));
        const std::set<std::string> before = privateFolders(folder);
        const int status = testing::StopForkedAt(SIGKILL, [&](const auto& stopHere) {
            WriteSaverFile(
                job, runtime, output,
                [&](ArchiveProgress*, int code, int) {
                    if (code == ProgressMemberStart)
                        stopHere();
                },
                &progress);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        std::string left;
        for (const std::string& name : privateFolders(folder)) {
            if (!before.count(name))
                left = folder + "/" + name;
        }
        EXPECT_TRUE(FileExists(left + "/saver")) << "the write left no partial saver";
        EXPECT_EQ(ReadFileBytes(output), "the saver from before");
        return left;
    };
    const std::string abandoned = killedWrite(out);
    // One of another user, when there is another to be.
    std::string others;
    if (::geteuid() == 0) {
        others = killedWrite(out);
        for (const std::string& file :
             {others + "/saver", others + "/" + kTempFolderOwnerFile, others})
            ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
    }
    // A link of such a name, to such a leftover elsewhere.
    TempDir elsewhere;
    ASSERT_TRUE(testing::WriteFileBytes(elsewhere.File("show.scr"), "the saver from before"));
    const std::string target = killedWrite(elsewhere.File("show.scr"));
    const std::string link = dir.File(".glowmere-Linked");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // One whose writer still runs: this process.
    const std::string living = MakeOwnedFolder(dir.path(), ".glowmere-", nullptr);
    ASSERT_FALSE(living.empty());

    ASSERT_EQ(WriteSaverFile(job, runtime, out, nullptr, &progress), ArcOk);
    EXPECT_FALSE(FileExists(abandoned));
    if (!others.empty()) {
        EXPECT_TRUE(FileExists(others + "/saver"));
    }
    EXPECT_TRUE(FileExists(target + "/saver"));
    EXPECT_TRUE(FileExists(link));
    EXPECT_TRUE(FileExists(living + kTempFolderOwnerFile));
    // The write's own folder went with it.
    std::set<std::string> expected = {
        ".glowmere-Linked",
        living.substr(dir.path().size() + 1, living.size() - dir.path().size() - 2)};
    if (!others.empty())
        expected.insert(others.substr(others.rfind('/') + 1));
    EXPECT_EQ(privateFolders(dir.path()), expected);
    EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
}

// A file's permission bits as `ls` and chmod write them ("0750"); "" when it is not there.
std::string ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? Octal(st.st_mode & 07777) : "";
}

// A saver rebuilt in place keeps the permissions it had, whatever the umask: a
// private one stays private. A new one gets what the umask leaves of 0777; a file
// that was no program becomes one for whoever could read it.
TEST_F(WriteSaverTest, ARebuiltSaverKeepsThePermissionsOfTheOneItReplaces) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    constexpr mode_t kNew = 01000;  // no file there before
    const struct {
        mode_t before, after;
    } replaced[] = {{kNew, 0},      {0700, 0700}, {0750, 0750}, {0711, 0711},
                    {02750, 02750}, {0644, 0755}, {0600, 0700}};
    for (const mode_t umask : {077, 022}) {
        for (const auto& c : replaced) {
            SCOPED_TRACE("umask " + Octal(umask) + ", before " + Octal(c.before));
            const std::string out = dir.File("show.scr");
            ::unlink(out.c_str());
            if (c.before != kNew) {
                ASSERT_TRUE(testing::WriteFileBytes(out, "the saver from before"));
                ASSERT_EQ(::chmod(out.c_str(), c.before), 0);
            }
            {
                const testing::ScopedUmask mask(umask);
                ASSERT_EQ(Write(runtime, out), ArcOk);
            }
            EXPECT_EQ(ModeOf(out), Octal(c.before == kNew ? 0777 & ~umask : c.after));
            EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
        }
    }
}

// The group of the saver replaced stays where this user may give it; where not,
// the saver keeps its own, and a set-ID bit goes with an owner or a group that
// did not stay. Needs root, to hand the old saver to others.
TEST_F(WriteSaverTest, TheGroupStaysWhereItMayAndSetIdBitsOnlyWithTheirOwners) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give a file another owner and group";
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kOtherGroup = 4321;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // for the build as nobody
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t before;
        bool asNobody;
        gid_t groupAfter;
        mode_t after;
    } cases[] = {
        {"another group, which root may give", 0, kOtherGroup, 02750, false, kOtherGroup, 02750},
        {"another owner: its set-user-ID bit is not root's", kNobody, kNobody, 06755, false,
         kNobody, 02755},
        {"a group nobody may not give", 0, kOtherGroup, 06750, true, kNobody, 0750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("show.scr");
        ::unlink(out.c_str());
        ASSERT_TRUE(testing::WriteFileBytes(out, "the saver from before"));
        ASSERT_EQ(::chown(out.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(out.c_str(), c.before), 0);
        if (c.asNobody) {
            EXPECT_EQ(testing::RunAsNormalUser([&] {
                          return WriteSaverFile(job, runtime, out, nullptr, &progress) == ArcOk ? 0
                                                                                                : 1;
                      }),
                      0);
        } else {
            ASSERT_EQ(Write(runtime, out), ArcOk);
        }
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, c.groupAfter);
        EXPECT_EQ(ModeOf(out), Octal(c.after));
        EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
    }
}

// The write's private folder is removed through its descriptors, at the end of the
// write and by a stop signal's handler alike: should its name stand for a link by
// then (to a folder holding files of the same names), nothing is removed through
// it, and the new saver still comes from the folder made.
TEST_F(WriteSaverTest, AFolderPutInPlaceOfThePrivateOneIsNotTouched) {
    doc.PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(Prepare());
    TempDir victim;
    const std::string out = dir.Write("show.scr", "the saver from before");
    for (const bool signalled : {false, true}) {
        SCOPED_TRACE(signalled ? "a stop signal's handler" : "the write's end");
        ASSERT_TRUE(testing::WriteFileBytes(victim.File("saver"), "not ours"));
        ASSERT_TRUE(testing::WriteFileBytes(victim.File(kTempFolderOwnerFile), "not ours"));
        std::string moved;
        const ArchiveResult result = WriteSaverFile(
            job, runtime, out,
            [&](ArchiveProgress*, int code, int) {
                if (code != ProgressMemberStart || !moved.empty())
                    return;
                for (const std::string& name : FilesIn(dir.path())) {
                    if (name.rfind(".glowmere-", 0) == 0 && name != ".glowmere-moved") {
                        moved = dir.File(".glowmere-moved");
                        ASSERT_EQ(::rename(dir.File(name).c_str(), moved.c_str()), 0);
                        ASSERT_EQ(::symlink(victim.path().c_str(), dir.File(name).c_str()), 0);
                    }
                }
                if (signalled)
                    RemovePartialSaver();
            },
            &progress);
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(ReadFileBytes(victim.File("saver")), "not ours");
        EXPECT_EQ(ReadFileBytes(victim.File(kTempFolderOwnerFile)), "not ours");
        if (signalled) {
            EXPECT_FALSE(FileExists(moved + "/saver"));  // the partial saver went
            EXPECT_EQ(result, ArcCannotCreate);
            EXPECT_EQ(ReadFileBytes(out), "the saver from before");
        } else {
            EXPECT_EQ(result, ArcOk);
            EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
        }
        // What this test put there goes by hand.
        for (const std::string& name : FilesIn(dir.path())) {
            if (name.rfind(".glowmere-", 0) == 0 && name != ".glowmere-moved")
                ::unlink(dir.File(name).c_str());
        }
        ::unlink((moved + "/saver").c_str());
        ::unlink((moved + "/" + kTempFolderOwnerFile).c_str());
        ASSERT_EQ(::rmdir(moved.c_str()), 0);
        ASSERT_TRUE(testing::WriteFileBytes(out, "the saver from before"));
    }
}

TEST_F(WriteSaverTest, ConvertedBackgroundsKeepTheNamesTheShowLooksFor) {
    doc.Strings[PictureBgImagePath] = dir.Write("bg.png", Png(40, 30));
    doc.Strings[MovieBgImagePath] = dir.Write("moviebg.PNG", Png(20, 10));
    doc.PictureFiles = {dir.Write("photo.jpg", Jpeg(16, 16))};
    const SaverStrings before = doc.Strings;
    ASSERT_TRUE(Prepare());
    const std::string out = dir.File("show.scr");
    ASSERT_EQ(Write(FindRuntimeResource(kRuntimeResourceId), out), ArcOk);
    EXPECT_EQ(doc.Strings.s, before.s);  // the project keeps its own files

    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    ASSERT_EQ(saver.reader.GetFileCount(), 3);
    EXPECT_EQ(saver.reader.GetFileInfo(0)->Name, "bg.jpg");
    EXPECT_EQ(saver.reader.GetFileInfo(1)->Name, "moviebg.jpg");
    // The show takes a background member by the file name of its path.
    EXPECT_EQ(saver.strings[PictureBgImagePath], dir.File("bg.jpg"));
    EXPECT_EQ(saver.strings[MovieBgImagePath], dir.File("moviebg.jpg"));
}

TEST_F(WriteSaverTest, TheBundledSampleProjectBuildsWhole) {
    const char* source = std::getenv("GLOWMERE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(doc.LoadProjectFile(std::string(source) + "/resources/sample/Glowmere Sample.lvx"),
              1);
    ASSERT_TRUE(Prepare());
    EXPECT_TRUE(dialogs.Asked().empty()) << "a file of the sample is missing";
    const std::string out = dir.File("sample.scr");
    ASSERT_EQ(Write(FindRuntimeResource(kRuntimeResourceId), out), ArcOk);
    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.reader.GetFileCount(), 7);  // background, four pictures, the tune, the movie
    EXPECT_EQ(saver.texts.size(), 2u);
    EXPECT_EQ(saver.reader.GetFileInfo(0)->Name, "background.jpg");
    EXPECT_EQ(
        saver.strings[PictureBgImagePath].substr(saver.strings[PictureBgImagePath].rfind('/') + 1),
        "background.jpg");
}

}  // namespace
}  // namespace glowmere
