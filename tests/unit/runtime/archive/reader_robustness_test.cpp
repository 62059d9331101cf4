// The reader against damaged and forged saver files: it must report the damage and
// never read outside the file, its limits, or the member region.
#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/archive/self_extractor.h"
#include "tests/support/raw_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::RawArchive;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;
using testing::WriteFileBytes;

class ReaderTest : public ::testing::Test {
  protected:
    ReaderTest() { extractor.Init(&strings, &settings, nullptr, &texts); }

    ArchiveResult Read(const std::string& bytes) {
        const std::string path = dir.Write("saver.scr", bytes);
        return extractor.ReadTrailer(path);
    }

    // A valid archive up to (not including) the member count, for tests that go on
    // with forged file tables.
    static RawArchive WithoutTable(const std::string& memberData = "") {
        RawArchive a("STUB");
        a.Data(memberData);
        return a;
    }
    static RawArchive& Finish(RawArchive& a, int32_t textCount = 0) {
        SaverStrings s;
        s[FooterText] = "footer";
        return a.I32(textCount).Settings(SaverSettings()).Strings(s).Marker();
    }

    TempDir dir;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
};

TEST_F(ReaderTest, AnyDifferenceInTheEndMarkerIsABadMarker) {
    SaverBuilder b;
    b.SetStub("KESTRUN").AddBlob("a.jpg", "x");
    ASSERT_EQ(b.Write(dir.File("good.scr")), ArcOk);
    const std::string good = ReadFileBytes(dir.File("good.scr"));
    ASSERT_EQ(good.substr(good.size() - 17), "!ScreenSaver_SFX!");

    for (size_t i = 0; i < kEndMarkerSize; ++i) {
        std::string bad = good;
        char& ch = bad[bad.size() - kEndMarkerSize + i];
        // Letters change case only; the others change value.
        ch = std::isalpha(static_cast<unsigned char>(ch))
                 ? static_cast<char>(std::isupper(static_cast<unsigned char>(ch))
                                         ? std::tolower(static_cast<unsigned char>(ch))
                                         : std::toupper(static_cast<unsigned char>(ch)))
                 : static_cast<char>(ch + 1);
        strings[SaverName] = "untouched";
        settings.MusicPause = 77;
        EXPECT_EQ(Read(bad), ArcBadMarker) << "byte " << i;
        EXPECT_EQ(extractor.GetFileCount(), 0);
        EXPECT_EQ(strings[SaverName], "untouched");
        EXPECT_EQ(settings.MusicPause, 77);
    }
    // A marker followed by a NUL is no marker at the end either.
    EXPECT_EQ(Read(good + std::string(1, '\0')), ArcBadMarker);
}

TEST_F(ReaderTest, FilesTooShortForTheirPartsAreReadErrors) {
    const std::string marker = "!ScreenSaver_SFX!";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"one byte", "!"},
        {"16 bytes of the marker", marker.substr(1)},
        {"only the marker", marker},
        {"strings cut short", std::string(40, 'a') + marker},
        {"a string length reaching before the file",
         RawArchive("").CountedForged("abc", 4).Marker().bytes()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.bytes), ArcReadError) << c.what;
        EXPECT_EQ(extractor.GetFileCount(), 0) << c.what;
    }
    EXPECT_EQ(extractor.ReadTrailer(dir.File("missing.scr")), ArcCannotOpen);
}

TEST_F(ReaderTest, LengthsAboveTheStringLimitAreRefusedWithoutReading) {
    // The file holds enough bytes that only the limit can refuse these lengths.
    const std::string filler(kStringBufferSize + 100, 'f');
    for (uint32_t length :
         {uint32_t{kStringBufferSize}, uint32_t{kStringBufferSize + 1}, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(Read(RawArchive("").CountedForged(filler, length).Marker().bytes()), ArcReadError)
            << length;
    }
    // The limit itself still reads.
    RawArchive ok("");
    ok.CountedForged(filler, kMaxStringLength).Marker();
    EXPECT_EQ(Read(ok.bytes()), ArcReadError);  // the other twelve strings are missing
    EXPECT_EQ(strings[FooterFace], filler.substr(0, kMaxStringLength));
}

TEST_F(ReaderTest, ForgedCountsEndAtTheStartOfTheFile) {
    // More text records than the file can hold.
    RawArchive textsForged("STUB");
    Finish(textsForged, 0x7FFFFFFF);
    EXPECT_EQ(Read(textsForged.bytes()), ArcReadError);
    EXPECT_EQ(strings[FooterText], "footer");  // what was read before stays

    // More file table entries than the file can hold.
    RawArchive entriesForged = WithoutTable("0123456789");
    entriesForged.Entry(4, 10, "a.jpg").I32(0x7FFFFFFF);
    Finish(entriesForged);
    EXPECT_EQ(Read(entriesForged.bytes()), ArcReadError);
    EXPECT_EQ(extractor.TrailerSize, 0);

    // A name length beyond the limit.
    RawArchive nameForged = WithoutTable("0123456789");
    nameForged.U32(4).U32(10).CountedForged("a.jpg", kStringBufferSize).I32(1);
    Finish(nameForged);
    EXPECT_EQ(Read(nameForged.bytes()), ArcReadError);

    // Negative counts read no record.
    RawArchive negative = WithoutTable();
    negative.I32(-5);
    Finish(negative, -3);
    EXPECT_EQ(Read(negative.bytes()), ArcOk);
    EXPECT_EQ(extractor.GetFileCount(), 0);
    EXPECT_TRUE(texts.empty());
}

TEST_F(ReaderTest, MembersOutsideTheMemberRegionAreRefused) {
    // STUB (4 bytes) + 10 bytes of member data: the member region is [0, 14).
    RawArchive a = WithoutTable("0123456789");
    struct Entry {
        uint32_t offset, size;
        const char* name;
        bool in_bounds;
    };
    const Entry entries[] = {
        {4, 10, "whole.jpg", true},
        {13, 1, "last-byte.jpg", true},
        {14, 0, "empty-at-end.jpg", true},
        {0, 14, "runtime-and-data.bin", true},
        {10, 5, "into-the-table.jpg", false},
        {14, 1, "table.jpg", false},
        {0xFFFFFFF0u, 0x20, "wraps-32-bits.jpg", false},
        {0, 0xFFFFFFFFu, "huge.avi", false},
    };
    for (const Entry& e : entries) {
        a.Entry(e.offset, e.size, e.name);
    }
    a.I32(static_cast<int32_t>(std::size(entries)));
    Finish(a);
    const std::string path = dir.Write("forged.scr", a.bytes());
    ASSERT_EQ(extractor.ReadTrailer(path), ArcOk);
    ASSERT_EQ(extractor.GetFileCount(), static_cast<int>(std::size(entries)));
    EXPECT_EQ(extractor.MemberRegionEnd(), 14u);

    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < extractor.GetFileCount(); ++i) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(extractor.MemberInBounds(i), e.in_bounds);
        EXPECT_EQ(extractor.MemberInBounds(*extractor.GetFileInfo(i)), e.in_bounds);
        const std::string target = dir.File(std::string("out-") + e.name);
        const ArchiveResult r = extractor.ExtractFile(fd, i, target);
        EXPECT_EQ(r, e.in_bounds ? ArcOk : ArcReadError);
        EXPECT_EQ(FileExists(target), e.in_bounds);
        if (e.in_bounds) {
            EXPECT_EQ(ReadFileBytes(target), a.bytes().substr(e.offset, e.size));
        }
    }
    ::close(fd);
    EXPECT_FALSE(extractor.MemberInBounds(99));
}

TEST_F(ReaderTest, NoMemberIsInBoundsAfterAFailedRead) {
    RawArchive a = WithoutTable("0123456789");
    a.Entry(4, 10, "a.jpg").Entry(0, 1, "b.jpg").I32(3);  // one entry too many
    Finish(a);
    ASSERT_EQ(Read(a.bytes()), ArcReadError);
    // What was read stays, but nothing can be taken from it.
    ASSERT_EQ(extractor.GetFileCount(), 2);
    EXPECT_FALSE(extractor.MemberInBounds(0));
    EXPECT_FALSE(extractor.MemberInBounds(1));
}

TEST_F(ReaderTest, ANonRegularFileIsAReadError) {
    EXPECT_EQ(extractor.ReadTrailer(dir.path()), ArcReadError);
}

}  // namespace
}  // namespace glowmere
