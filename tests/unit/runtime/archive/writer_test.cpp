// The archive writer: its steps as the progress window sees them, cancelling, and
// every way a write can fail, which must never end in a file that reads as valid.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/archive/self_extractor.h"
#include "tests/support/cancelling_sink.h"
#include "tests/support/saver_builder.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::CancellingSink;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;
using testing::WriteFileBytes;

// One call of the write's progress callback, as its code and member index; the defaulted == lets a
// whole vector of steps be compared in a single EXPECT_EQ.
struct Step {
    int code, index;
    bool operator==(const Step&) const = default;
};

// Each test gets one writer with its own strings, settings, texts and progress, and a Write helper
// that records every progress step in order.
class WriterTest : public ::testing::Test {
  protected:
    // The writer is handed the fixture's own strings, settings and texts; declared before writer,
    // they are destroyed after it.
    WriterTest() { writer.Init(&strings, &settings, nullptr, &texts); }

    // With no stub given, a 7-byte in-memory "RUNTIME" stub leads the file, which is why later
    // tests expect output to start with those bytes and the first member at offset 7. Each
    // callback checks it was given the fixture's progress, records the step, then passes it to
    // on_step so a test can act in the middle of a write.
    ArchiveResult Write(const std::string& out, RuntimeStub* stub = nullptr) {
        MemoryRuntimeStub fallback("RUNTIME", 7);
        return writer.WriteScreenSaverFile(
            stub ? *stub : fallback, out,
            [this](ArchiveProgress* p, int code, int index) {
                EXPECT_EQ(p, &progress);
                steps.push_back({code, index});
                if (on_step) {
                    on_step(code, index);
                }
            },
            &progress);
    }

    // A fresh reader with its own empty strings and texts, so the result depends on the file
    // alone: ArcOk only when a valid trailer was written, ArcBadMarker after a failed or cancelled
    // write.
    ArchiveResult ReadBack(const std::string& path) {
        SelfExtractor reader;
        SaverStrings s;
        SaverSettings st;
        TextList t;
        reader.Init(&s, &st, nullptr, &t);
        return reader.ReadTrailer(path);
    }

    TempDir dir;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor writer;
    ArchiveProgress progress;
    // Steps pile up over every Write in a test until cleared.
    std::vector<Step> steps;
    // Empty unless a test sets it; Write calls it after recording each step.
    std::function<void(int, int)> on_step;
};

TEST_F(WriterTest, ReportsEachStepInOrderAndMakesAProgram) {
    ASSERT_TRUE(writer.AddFile(dir.Write("one.jpg", "1111")));
    ASSERT_TRUE(writer.AddFile(dir.Write("two.gif", "22")));
    const std::string out = dir.File("s.scr");
    ASSERT_EQ(Write(out), ArcOk);
    // Code 2 opens, code 6 follows, code 1 comes once per member with its index, and code 5
    // closes.
    const std::vector<Step> expected = {{2, 0}, {6, 0}, {1, 0}, {1, 1}, {5, 0}};
    EXPECT_EQ(steps, expected);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    // 7 stub bytes then the 4 bytes of one.jpg, so the second member starts at 7 + 4 = 11.
    EXPECT_EQ(ReadFileBytes(out).substr(0, 11), "RUNTIME1111");
    EXPECT_EQ(writer.Files[1]->Offset, 11u);
    EXPECT_EQ(ReadBack(out), ArcOk);
}

// A new saver is a program as a linker makes one: every permission the user's
// mask leaves, and no execute bit that the mask takes away.
TEST_F(WriterTest, ANewOutputGetsEveryPermissionTheUmaskLeaves) {
    // Each mode is 0777 with the umask's bits taken away: umask 0133 clears execute for everyone
    // and write for group and others, giving 0644.
    const struct {
        mode_t umask, mode;
    } cases[] = {{022, 0755}, {077, 0700}, {027, 0750}, {002, 0775}, {0133, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const std::string out = dir.File("new.scr");
        ::unlink(out.c_str());
        {
            // The mask holds only for this write and is restored when the block ends, before the
            // next case.
            const testing::ScopedUmask mask(c.umask);
            ASSERT_EQ(Write(out), ArcOk);
        }
        struct stat st;
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << st.st_mode;
    }
}

// Execute is added wherever read is set: 0640 has read for owner and group, so it becomes 0750.
TEST_F(WriterTest, AnOutputThatExistsAlreadyBecomesARunnableProgram) {
    // Written in place, the file keeps its mode; whoever may read the saver may
    // run it, and no one more.
    struct Case {
        mode_t before, after;
    } cases[] = {{0644, 0755}, {0600, 0700}, {0640, 0750}};
    for (const Case& c : cases) {
        // An empty file, so the writer opens one that already exists instead of creating it.
        const std::string out = dir.Write("existing.scr", "");
        ASSERT_EQ(::chmod(out.c_str(), c.before), 0);
        ASSERT_EQ(Write(out), ArcOk);
        struct stat st;
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << c.before;
    }
}

// The stub is read before the output is made, so a missing runtime leaves no a.scr behind; only
// the opening and closing steps are reported.
TEST_F(WriterTest, FailuresBeforeTheMembersStillEndWithTheClosingStep) {
    FileRuntimeStub missing(dir.File("no-runtime"));
    EXPECT_EQ(Write(dir.File("a.scr"), &missing), ArcNoStub);
    EXPECT_FALSE(FileExists(dir.File("a.scr")));
    EXPECT_EQ(steps, (std::vector<Step>{{2, 0}, {5, 0}}));

    // A runtime file of zero bytes counts as no stub at all.
    FileRuntimeStub empty(dir.Write("empty-runtime", ""));
    EXPECT_EQ(Write(dir.File("b.scr"), &empty), ArcNoStub);

    // The two writes above left their own steps here.
    steps.clear();
    // The output's folder does not exist, so the fault names the output side and carries the open
    // call's ENOENT.
    EXPECT_EQ(Write(dir.File("no/folder/c.scr")), ArcCannotCreate);
    EXPECT_EQ(steps, (std::vector<Step>{{2, 0}, {5, 0}}));
    EXPECT_EQ(writer.WriteFault().kind, ArchiveWriteFault::Kind::Output);
    EXPECT_EQ(writer.WriteFault().error, ENOENT);
}

// An output that stops taking bytes part-way (a full disk) says so with the
// system's own error, and the next write starts from no fault.
TEST_F(WriterTest, AFullDiskIsToldWithTheSystemsError) {
    // Three chunks, so the copy needs several writes and can fail part-way.
    ASSERT_TRUE(writer.AddFile(dir.Write("movie.avi", std::string(kCopyChunkSize * 3, 'm'))));
    // A stream that takes whole writes until its room is spent, then fails with ENOSPC. With room
    // 0 the first write fails; with room kCopyChunkSize + 5 some bytes go through before a later
    // write fails.
    struct FullDisk {
        size_t room;
        off64_t written = 0;
        // A write that does not fit is refused whole; there are no partial writes.
        static ssize_t Write(void* cookie, const char*, size_t n) {
            auto* self = static_cast<FullDisk*>(cookie);
            if (n > self->room) {
                errno = ENOSPC;
                return -1;
            }
            self->room -= n;
            self->written += static_cast<off64_t>(n);
            return static_cast<ssize_t>(n);
        }
        // Where the member starts is asked.
        static int Seek(void* cookie, off64_t* pos, int) {
            *pos = static_cast<FullDisk*>(cookie)->written;
            // Zero means success, with the position taken from what was written.
            return 0;
        }
    };
    for (size_t room : {size_t{0}, kCopyChunkSize + 5}) {
        SCOPED_TRACE(room);
        FullDisk disk{room};
        std::FILE* out =
            ::fopencookie(&disk, "w", {nullptr, &FullDisk::Write, &FullDisk::Seek, nullptr});
        ASSERT_NE(out, nullptr);
        // Unbuffered, so each write reaches FullDisk::Write at once and the error shows in the
        // writer's own call, not at fclose.
        std::setvbuf(out, nullptr, _IONBF, 0);
        EXPECT_EQ(writer.WritePayload(out, nullptr, nullptr), ArcCannotCreate);
        std::fclose(out);
        EXPECT_EQ(writer.WriteFault().kind, ArchiveWriteFault::Kind::Output);
        EXPECT_EQ(writer.WriteFault().error, ENOSPC);
    }
    // A good write after the failures resets the fault to None.
    EXPECT_EQ(Write(dir.File("fine.scr")), ArcOk);
    EXPECT_EQ(writer.WriteFault().kind, ArchiveWriteFault::Kind::None);
}

TEST_F(WriterTest, AMissingOrShrunkenSourceStopsTheWriteAsAFailure) {
    const std::string a = dir.Write("a.jpg", std::string(40, 'a'));
    const std::string b = dir.Write("b.jpg", std::string(10000, 'b'));
    ASSERT_TRUE(writer.AddFile(a));
    ASSERT_TRUE(writer.AddFile(b));

    ::unlink(b.c_str());
    // b is gone, so the write fails with the open's ENOENT, the fault names b, and the output has
    // no readable trailer.
    EXPECT_EQ(Write(dir.File("missing.scr")), ArcCannotOpenInput);
    EXPECT_EQ(ReadBack(dir.File("missing.scr")), ArcBadMarker);
    EXPECT_EQ(writer.WriteFault().kind, ArchiveWriteFault::Kind::Input);
    EXPECT_EQ(writer.WriteFault().error, ENOENT);
    EXPECT_EQ(writer.WriteFault().file, b);

    // Shorter than when it was added: the copy stops and the write fails.
    WriteFileBytes(b, std::string(9000, 'b'));
    // b now has 9000 of the 10000 bytes recorded by AddFile; running out early is its own kind of
    // fault.
    EXPECT_EQ(Write(dir.File("short.scr")), ArcCannotCreate);
    EXPECT_EQ(ReadBack(dir.File("short.scr")), ArcBadMarker);
    EXPECT_EQ(writer.WriteFault().kind, ArchiveWriteFault::Kind::InputShrank);
    EXPECT_EQ(writer.WriteFault().file, b);

    // Longer than when it was added: the recorded size is packed.
    WriteFileBytes(b, std::string(12000, 'c'));
    ASSERT_EQ(Write(dir.File("long.scr")), ArcOk);
    SelfExtractor reader;
    ASSERT_EQ(reader.ReadTrailer(dir.File("long.scr")), ArcOk);
    // The size recorded at AddFile, 10000, is what goes in the table; the extra 2000 bytes are not
    // packed.
    EXPECT_EQ(reader.GetFileInfo(1)->Size, 10000u);
}

TEST_F(WriterTest, StringsBeyondTheFormatsLimitAreRefusedBeforeAnythingIsWritten) {
    // kStringBufferSize characters is over the limit; kMaxStringLength characters is accepted
    // below.
    const std::string tooLong(kStringBufferSize, 'x');
    // spoil puts one too-long string into a fresh writer. The other fields are what the fault
    // should report, with -1, false or "" where that kind of string is not involved.
    struct Case {
        const char* what;
        std::function<void(SelfExtractor&, SaverStrings&, TextList&)> spoil;
        // Which string the fault names.
        int string, text;
        bool face;
        std::string file;
    };
    // Builds the slots text, empty, text and returns the last one; the fault names it as text 1,
    // so the empty slot is not counted.
    const auto secondText = [](TextList& t) -> CTxtEffect& {
        t.push_back(std::make_unique<CTxtEffect>());
        t.push_back(nullptr);  // an empty slot is no text message
        t.push_back(std::make_unique<CTxtEffect>());
        return *t.back();
    };
    const Case cases[] = {
        {"a show string",
         [&](SelfExtractor&, SaverStrings& s, TextList&) { s[FooterText] = tooLong; }, FooterText,
         -1, false, ""},
        {"a text",
         [&](SelfExtractor&, SaverStrings&, TextList& t) { secondText(t).SetText(tooLong); }, -1, 1,
         false, ""},
        {"a face name",
         [&](SelfExtractor&, SaverStrings&, TextList& t) { secondText(t).SetFaceName(tooLong); },
         -1, 1, true, ""},
        {"a member name",
         [&](SelfExtractor& w, SaverStrings&, TextList&) {
             // A real file is added first, and its name is lengthened only after AddFile has
             // accepted it.
             w.AddFile(dir.Write("m.jpg", "m"));
             w.Files.back()->Name = tooLong;
         },
         -1, -1, false, tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelfExtractor w;
        SaverStrings s;
        SaverSettings st;
        TextList t;
        w.Init(&s, &st, nullptr, &t);
        c.spoil(w, s, t);
        MemoryRuntimeStub stub("R", 1);
        const std::string out = dir.File("long.scr");
        EXPECT_EQ(w.WriteScreenSaverFile(stub, out, nullptr, nullptr), ArcCannotCreate);
        // The strings are checked before the output is opened, so no file is left.
        EXPECT_FALSE(FileExists(out));
        const ArchiveWriteFault& fault = w.WriteFault();
        EXPECT_EQ(fault.kind, ArchiveWriteFault::Kind::StringTooLong);
        EXPECT_EQ(fault.length, tooLong.size());
        EXPECT_EQ(fault.string, c.string);
        EXPECT_EQ(fault.text, c.text);
        EXPECT_EQ(fault.face, c.face);
        EXPECT_EQ(fault.file, c.file);
        std::FILE* f = std::tmpfile();
        // WritePayload refuses the same inputs when called on its own.
        EXPECT_EQ(w.WritePayload(f, nullptr, nullptr), ArcCannotCreate);
        std::fclose(f);
    }
    // A converter that renames its member beyond the limit, after the first check.
    {
        // The converter lengthens the name only while the payload is being written, after any
        // check made before writing, and WritePayload must still refuse.
        SelfExtractor w;
        SaverStrings s;
        SaverSettings st;
        w.Init(&s, &st, nullptr, nullptr);
        ASSERT_TRUE(w.AddFile(dir.Write("m.png", "m")));
        w.SetImageConverter([&](SelfExtractor& x, int) {
            x.Files[0]->Name = tooLong;
            return 0;
        });
        std::FILE* f = std::tmpfile();
        EXPECT_EQ(w.WritePayload(f, nullptr, nullptr), ArcCannotCreate);
        std::fclose(f);
    }
    // The limit itself is fine.
    std::FILE* f = std::tmpfile();
    // Exactly kMaxStringLength characters is accepted.
    EXPECT_TRUE(SelfExtractor::WriteCountedString(f, std::string(kMaxStringLength, 'y')));
    EXPECT_FALSE(SelfExtractor::WriteCountedString(f, tooLong));
    std::fclose(f);
}

// Twenty chunks in the first member; the sink clears the flag one byte into the fourth chunk, and
// the writer may write at most one more chunk before it stops.
TEST_F(WriterTest, CancellingStopsWithinOneChunk) {
    const size_t member = kCopyChunkSize * 20;
    ASSERT_TRUE(writer.AddFile(dir.Write("movie.avi", std::string(member, 'm'))));
    ASSERT_TRUE(writer.AddFile(dir.Write("after.avi", "never")));

    CancellingSink sink;
    sink.progress = &progress;
    sink.cancel_after = kCopyChunkSize * 3 + 1;  // in the middle of the fourth chunk
    std::FILE* out = sink.Open();
    EXPECT_EQ(writer.WritePayload(out, nullptr, &progress), ArcCancelled);
    std::fclose(out);
    EXPECT_LE(sink.written(), sink.cancel_after + kCopyChunkSize);

    // A flag cleared before the start packs nothing; the full file has no marker.
    progress.m_bContinue = 0;
    EXPECT_EQ(Write(dir.File("cancelled.scr")), ArcCancelled);
    EXPECT_EQ(ReadFileBytes(dir.File("cancelled.scr")), "RUNTIME");
    EXPECT_EQ(steps.back(), (Step{5, 0}));

    // Cancelling as the next member starts.
    progress.m_bContinue = 1;
    steps.clear();
    // The flag is cleared at the step that starts member 1, after member 0 has been written; the
    // result is a file with no valid trailer.
    on_step = [&](int code, int index) {
        if (code == 1 && index == 1) {
            progress.m_bContinue = 0;
        }
    };
    EXPECT_EQ(Write(dir.File("cancelled2.scr")), ArcCancelled);
    EXPECT_EQ(ReadBack(dir.File("cancelled2.scr")), ArcBadMarker);
}

// Files of 4 GiB and more, as holes: no disk space is used.
std::string SparseFile(const TempDir& dir, const std::string& name, uint64_t size) {
    // Extending a new file with ftruncate gives it its size without writing any data.
    const std::string p = dir.File(name);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    return p;
}

TEST_F(WriterTest, NothingIsPackedThatThe32BitTableCannotDescribe) {
    // 2^32, the first size a 32-bit field cannot hold.
    constexpr uint64_t k4G = uint64_t{1} << 32;
    // Each size from 2^32 up is refused as TooLarge naming the source, checked when
    // WriteScreenSaverFile is called.
    for (uint64_t size : {k4G, k4G + 1, k4G + 0x1000}) {
        SCOPED_TRACE(size);
        SelfExtractor w;
        SaverStrings s;
        SaverSettings st;
        w.Init(&s, &st, nullptr, nullptr);
        ASSERT_TRUE(w.AddFile(SparseFile(dir, "huge.avi", size)));
        MemoryRuntimeStub stub("R", 1);
        EXPECT_EQ(w.WriteScreenSaverFile(stub, dir.File("huge.scr"), nullptr, nullptr),
                  ArcCannotCreate);
        EXPECT_EQ(w.WriteFault().kind, ArchiveWriteFault::Kind::TooLarge);
        EXPECT_EQ(w.WriteFault().file, dir.File("huge.avi"));
    }

    // Members that would start or end past 4 GiB in the saver file.
    struct Case {
        uint64_t start;
        size_t size;
        ArchiveResult result;
    };
    // The output is first moved to start with fseeko. Starting at 2^32 - 100, 100 bytes end at
    // exactly 2^32 and fit, while 101 end one byte past. A member of 0 bytes starting at 2^32 is
    // refused because its start does not fit.
    const Case cases[] = {
        {k4G - 100, 100, ArcOk},  // ends exactly at the limit
        {k4G - 100, 101, ArcCannotCreate},
        {k4G, 0, ArcCannotCreate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SelfExtractor w;
        SaverStrings s;
        SaverSettings st;
        w.Init(&s, &st, nullptr, nullptr);
        ASSERT_TRUE(w.AddFile(dir.Write("m.jpg", std::string(c.size, 'm'))));
        const std::string outPath = dir.File("far.bin");
        std::FILE* out = std::fopen(outPath.c_str(), "wb");
        ASSERT_EQ(::fseeko(out, static_cast<off_t>(c.start), SEEK_SET), 0);
        EXPECT_EQ(w.WritePayload(out, nullptr, nullptr), c.result);
        EXPECT_EQ(w.WriteFault().kind, c.result == ArcOk ? ArchiveWriteFault::Kind::None
                                                         : ArchiveWriteFault::Kind::TooLarge);
        std::fclose(out);
        ::unlink(outPath.c_str());
    }
}

// The converter returns -1 to leave member 1 out (step 8), returns 1 after putting a converted
// file in TempPath and the member (step 11), and returns 0 to keep a member as it is.
TEST_F(WriterTest, PicturesThatCannotBeConvertedAreLeftOutOfTheTable) {
    ASSERT_TRUE(writer.AddFile(dir.Write("a.jpg", "AAAA")));
    ASSERT_TRUE(writer.AddFile(dir.Write("broken.bmp", "not a picture")));
    ASSERT_TRUE(writer.AddFile(dir.Write("photo.png", "PNG bytes")));
    writer.SetImageConverter([&](SelfExtractor& w, int i) {
        if (i == 1) {
            return -1;
        }
        if (i == 2) {
            w.TempPath = dir.Write("photo.jpg", "JPEG bytes");
            w.Files[2]->SetFromPath(w.TempPath);
            return 1;
        }
        return 0;
    });
    const std::string out = dir.File("s.scr");
    ASSERT_EQ(Write(out), ArcOk);
    const std::vector<Step> expected = {{2, 0}, {6, 0}, {1, 0},  {1, 1},
                                        {8, 1}, {1, 2}, {11, 2}, {5, 0}};
    EXPECT_EQ(steps, expected);
    // The converted file in TempPath is removed once it has been packed.
    EXPECT_FALSE(FileExists(dir.File("photo.jpg")));  // the temporary JPEG is gone

    SelfExtractor reader;
    ASSERT_EQ(reader.ReadTrailer(out), ArcOk);
    // The member that was left out is not counted, so the table holds two entries.
    ASSERT_EQ(reader.GetFileCount(), 2);
    EXPECT_EQ(reader.GetFileInfo(0)->Name, "a.jpg");
    EXPECT_EQ(reader.GetFileInfo(1)->Name, "photo.jpg");
    const std::string all = ReadFileBytes(out);
    // The trailer's offset and size for the converted member cover exactly the converted bytes.
    EXPECT_EQ(all.substr(reader.GetFileInfo(1)->Offset, reader.GetFileInfo(1)->Size), "JPEG bytes");
}

TEST(SEFileInfo, TakesNameAndSizeFromTheSourceFile) {
    TempDir dir;
    SEFileInfo info;
    // The name is the file name as it stands, with its case and every dot kept; the size is the
    // file's length in bytes.
    ASSERT_TRUE(info.SetFromPath(dir.Write("Sunset.Photo.JPG", std::string(1234, 's'))));
    EXPECT_EQ(info.Name, "Sunset.Photo.JPG");
    EXPECT_EQ(info.Path, dir.File("Sunset.Photo.JPG"));
    EXPECT_EQ(info.Size, 1234u);

    SEFileInfo missing;
    EXPECT_FALSE(missing.SetFromPath(dir.File("nope.jpg")));
    // Both failures leave Name empty.
    EXPECT_FALSE(missing.SetFromPath(dir.path()));  // a folder is no member
    EXPECT_EQ(missing.Name, "");

    SelfExtractor writer;
    // A missing file is not added, so the count stays at zero.
    EXPECT_FALSE(writer.AddFile(dir.File("nope.jpg")));
    EXPECT_EQ(writer.GetFileCount(), 0);
}

}  // namespace
}  // namespace glowmere
