// Saver files written by the archive writer and read back by the reader: every
// string, setting, text and member must come back as it went in, in its order.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/archive/self_extractor.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;

// The bytes are fixed by position and seed, and may include NUL. Without the i >> 8 term the
// pattern would repeat every 256 bytes, since 131 × 256 is a multiple of 256. For example, i = 1
// with seed 1 gives 131 + 7 = 138.
std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    }
    return s;
}

// Construction reads one file into fresh targets and stores the reader's status in result. Tests
// then inspect the targets directly.
struct ReadBack {
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
    ArchiveResult result;

    explicit ReadBack(const std::string& path) {
        // Sentinels show whether the reader touched the targets at all.
        strings[SaverName] = "untouched";
        // This value is overwritten only if the reader reaches the settings block.
        settings.MusicPause = -12345;
        extractor.Init(&strings, &settings, nullptr, &texts);
        result = extractor.ReadTrailer(path);
    }

    // The member's bytes are sliced out of the whole file using its table offset and size. A
    // missing entry, or one outside the member region, returns a marker string instead, so a bad
    // entry fails the comparison rather than slicing past the file.
    std::string Member(const std::string& path, int i) {
        const SEFileInfo* info = extractor.GetFileInfo(i);
        if (info == nullptr || !extractor.MemberInBounds(*info)) {
            return "<out of bounds>";
        }
        const std::string all = ReadFileBytes(path);
        return all.substr(info->Offset, info->Size);
    }
};

// No stub is set, so the real runtime heads the file and the first member starts right after it.
TEST(ArchiveRoundTrip, EverythingComesBackAsWrittenBehindTheRealRuntime) {
    TempDir dir;
    SaverBuilder b;
    // An empty member sits among the others, so it shares its offset with the member that follows.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"first.jpg", Pattern(1000, 1)},
        {"empty.gif", ""},
        // Larger than one copy chunk, so it is written in several pieces.
        {"clip.avi", Pattern(kCopyChunkSize * 2 + 17, 3)},
        {"tune.MID", Pattern(5, 4)},
    };
    for (const auto& [name, bytes] : members) {
        b.AddBlob(name, bytes);
    }
    struct TextCase {
        std::string text, face;
        int32_t kind;
        uint32_t color;
    };
    const std::vector<TextCase> texts = {
        {"Happy holidays", "Arial", 0, 0x00FF00},
        {"Second message ##DATE $$TIME", "Liberation Serif", 5, 0x123456},
        {"", "Courier New", -1, 0},
    };
    // Each text gets parameters derived from its index, so two records swapped or merged would
    // show. The last text is empty, with kind -1.
    for (size_t i = 0; i < texts.size(); ++i) {
        TextParams p;
        p.Kind = texts[i].kind;
        p.Flags = static_cast<int32_t>(i * 3 + 1);
        p.Duration = 1000 * static_cast<int32_t>(i + 2);
        p.Style = 5;
        p.Orientation = 900;
        p.Height = -40 - static_cast<int32_t>(i);
        p.Color = texts[i].color;
        p.Charset = static_cast<uint8_t>(i);
        p.Padding[0] = 0xAB;  // carried like any other byte
        p.Color2 = 0x0A0B0C;
        p.X = 10 * static_cast<int32_t>(i);
        p.Y = -7;
        p.Spare1 = 1;
        p.Spare2 = 2;
        p.Spare3 = 3;
        b.AddText(texts[i].text, p, texts[i].face);
    }
    for (int i = 0; i < kSaverStringCount; ++i) {
        b.strings()[i] = "string " + std::to_string(i) + " \xC3\xA9t\xC3\xA9";  // UTF-8 bytes
    }
    // Every settings field gets a value of its own.
    auto* fields = reinterpret_cast<int32_t*>(&b.settings());
    for (int i = 0; i < 61; ++i) {
        fields[i] = 1000 + i * 17 - (i % 3 == 0 ? 5000 : 0);
    }

    const std::string path = dir.File("Holiday.scr");
    ASSERT_EQ(b.Write(path), ArcOk);

    ReadBack r(path);
    ASSERT_EQ(r.result, ArcOk);

    for (int i = 0; i < kSaverStringCount; ++i) {
        // The two reserved strings are always written empty.
        const std::string expected = (i == Reserved1 || i == Reserved9) ? "" : b.strings()[i];
        EXPECT_EQ(r.strings[i], expected) << "string " << i;
    }
    // The reserved settings 0 and 4 are written as zero, so the expected block clears them before
    // the whole block is compared byte by byte.
    SaverSettings expectedSettings = b.settings();
    expectedSettings.Reserved0 = 0;
    expectedSettings.Reserved4 = 0;
    EXPECT_EQ(std::memcmp(&r.settings, &expectedSettings, sizeof expectedSettings), 0);

    ASSERT_EQ(r.texts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.texts[i]->GetText(), texts[i].text);
        EXPECT_EQ(r.texts[i]->GetFaceName(), texts[i].face);
        EXPECT_EQ(r.texts[i]->Kind, texts[i].kind);
        EXPECT_EQ(r.texts[i]->Color, texts[i].color);
        EXPECT_EQ(r.texts[i]->Flags, static_cast<int32_t>(i * 3 + 1));
        EXPECT_EQ(r.texts[i]->Charset, static_cast<uint8_t>(i));
        EXPECT_EQ(r.texts[i]->Y, -7);
        EXPECT_EQ(r.texts[i]->Spare3, 3);
    }

    ASSERT_EQ(r.extractor.GetFileCount(), static_cast<int>(members.size()));
    const uint64_t runtimeSize = ReadFileBytes(SaverBuilder::KestrunPath()).size();
    // Each offset is the previous offset plus the previous size. first.jpg sits at runtimeSize;
    // empty.gif and clip.avi both sit at runtimeSize + 1000, because empty.gif takes no bytes.
    uint64_t expectedOffset = runtimeSize;
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(members[i].first);
        const SEFileInfo* info = r.extractor.GetFileInfo(static_cast<int>(i));
        EXPECT_EQ(info->Name, members[i].first);
        EXPECT_EQ(info->Size, members[i].second.size());
        EXPECT_EQ(info->Offset, expectedOffset);
        EXPECT_EQ(r.Member(path, static_cast<int>(i)), members[i].second);
        expectedOffset += members[i].second.size();
    }
    // The member region ends where the file table starts.
    EXPECT_EQ(r.extractor.MemberRegionEnd(), expectedOffset);
    // The trailer takes up exactly the rest of the file after the member region.
    EXPECT_EQ(static_cast<uint64_t>(r.extractor.TrailerSize) + expectedOffset,
              ReadFileBytes(path).size());
    // The runtime heads the file byte for byte.
    EXPECT_EQ(ReadFileBytes(path).substr(0, runtimeSize),
              ReadFileBytes(SaverBuilder::KestrunPath()));
}

TEST(ArchiveRoundTrip, WhatCountsAsSomethingToShow) {
    struct Case {
        const char* what;
        bool member, text;
        const char* footer;
        ArchiveResult result;
    };
    // Only a file with no member, no text and an empty footer counts as nothing to show. Any one
    // of the three is enough for ArcOk.
    const Case cases[] = {
        {"nothing at all", false, false, "", ArcNothingToShow},
        {"only a footer", false, false, "##DATE", ArcOk},
        {"only a text", false, true, "", ArcOk},
        {"only a member", true, false, "", ArcOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SaverBuilder b;
        b.SetStub("KESTRUN");
        if (c.member) {
            b.AddBlob("a.jpg", "jpeg");
        }
        if (c.text) {
            b.AddText("hello");
        }
        b.strings()[FooterText] = c.footer;
        b.strings()[SaverName] = "Show";
        b.settings().PictureDelay = 42;
        ASSERT_EQ(b.Write(dir.File("s.scr")), ArcOk);

        ReadBack r(dir.File("s.scr"));
        EXPECT_EQ(r.result, c.result);
        // Strings, settings and texts are read even when there is nothing to show;
        // the file table is not.
        EXPECT_EQ(r.strings[SaverName], "Show");
        EXPECT_EQ(r.settings.PictureDelay, 42);
        EXPECT_EQ(r.texts.size(), c.text ? 1u : 0u);
        // With nothing to show, the file table is not read, so the member count stays 0.
        EXPECT_EQ(r.extractor.GetFileCount(), c.member ? 1 : 0);
    }
}

TEST(ArchiveRoundTrip, StringsEndAtTheirFirstNulButKeepTheirStoredLength) {
    TempDir dir;
    SaverBuilder b;
    b.SetStub("KESTRUN");
    // Embedded NULs are written with their full stored length. Each read-back value stops at its
    // first NUL, while reading continues past the stored length.
    b.strings()[Author] = std::string("Ann\0Other", 9);
    b.strings()[FooterText] = std::string("\0hidden", 7);
    b.strings()[FooterFace] = "Arial";
    b.AddText(std::string("line\0rest", 9), TextParams(), std::string("Face\0x", 6));
    b.AddBlob(std::string("pic.jpg\0.exe", 12), "data");
    b.AddBlob("next.gif", "more");
    ASSERT_EQ(b.Write(dir.File("s.scr")), ArcOk);

    ReadBack r(dir.File("s.scr"));
    ASSERT_EQ(r.result, ArcOk);
    EXPECT_EQ(r.strings[Author], "Ann");
    EXPECT_EQ(r.strings[FooterText], "");
    // Reading went on from the stored lengths, so what follows is intact.
    EXPECT_EQ(r.strings[FooterFace], "Arial");
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0]->GetText(), "line");
    EXPECT_EQ(r.texts[0]->GetFaceName(), "Face");
    ASSERT_EQ(r.extractor.GetFileCount(), 2);
    EXPECT_EQ(r.extractor.GetFileInfo(0)->Name, "pic.jpg");
    EXPECT_EQ(r.extractor.GetFileInfo(1)->Name, "next.gif");
    EXPECT_EQ(r.Member(dir.File("s.scr"), 1), "more");
}

TEST(ArchiveRoundTrip, TheLongestStringTheFormatAllowsRoundTripsEverywhere) {
    TempDir dir;
    SaverBuilder b;
    b.SetStub("KESTRUN");
    // NUL bytes are replaced by 'z', so the string keeps its full length when read back. The same
    // value is used as a string, a text, a face and a member name.
    std::string noNul = Pattern(kMaxStringLength, 9);
    for (char& ch : noNul) {
        ch = ch == '\0' ? 'z' : ch;
    }
    ASSERT_EQ(noNul.size(), 122879u);
    b.strings()[Description] = noNul;
    b.strings()[FooterFace] = noNul;
    b.AddText(noNul, TextParams(), noNul);
    b.AddBlob(noNul, "x");
    ASSERT_EQ(b.Write(dir.File("s.scr")), ArcOk);

    ReadBack r(dir.File("s.scr"));
    ASSERT_EQ(r.result, ArcOk);
    EXPECT_EQ(r.strings[Description], noNul);
    EXPECT_EQ(r.strings[FooterFace], noNul);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0]->GetText(), noNul);
    EXPECT_EQ(r.texts[0]->GetFaceName(), noNul);
    ASSERT_EQ(r.extractor.GetFileCount(), 1);
    EXPECT_EQ(r.extractor.GetFileInfo(0)->Name, noNul);
}

TEST(ArchiveRoundTrip, ManyMembersKeepTheirTableOrder) {
    TempDir dir;
    SaverBuilder b;
    b.SetStub("KESTRUN");
    // Every member has the same 3 bytes behind the 7-byte stub "KESTRUN", so member i starts at 7
    // + 3i; member 499, for example, starts at 1504.
    const int n = 3000;
    const std::string blob = dir.Write("src", "abc");
    for (int i = 0; i < n; ++i) {
        b.AddFileAs(blob, "m" + std::to_string(i) + ".jpg");
    }
    ASSERT_EQ(b.Write(dir.File("s.scr")), ArcOk);
    ReadBack r(dir.File("s.scr"));
    ASSERT_EQ(r.result, ArcOk);
    ASSERT_EQ(r.extractor.GetFileCount(), n);
    // A step of 499 samples members 0, 499, 998 and so on up to 2994.
    for (int i = 0; i < n; i += 499) {
        EXPECT_EQ(r.extractor.GetFileInfo(i)->Name, "m" + std::to_string(i) + ".jpg");
        EXPECT_EQ(r.extractor.GetFileInfo(i)->Offset, 7u + 3u * static_cast<unsigned>(i));
    }
}

TEST(ArchiveRoundTrip, ReadingAgainStartsFromAnEmptyMemberList) {
    TempDir dir;
    SaverBuilder two, one;
    two.SetStub("K").AddBlob("a.jpg", "1").AddBlob("b.jpg", "2");
    one.SetStub("K").AddBlob("c.jpg", "3");
    ASSERT_EQ(two.Write(dir.File("two.scr")), ArcOk);
    ASSERT_EQ(one.Write(dir.File("one.scr")), ArcOk);

    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor ex;
    ex.Init(&strings, &settings, nullptr, &texts);
    ASSERT_EQ(ex.ReadTrailer(dir.File("two.scr")), ArcOk);
    // The second read replaces the first file's list rather than adding to it, so only c.jpg
    // remains.
    ASSERT_EQ(ex.ReadTrailer(dir.File("one.scr")), ArcOk);
    ASSERT_EQ(ex.GetFileCount(), 1);
    EXPECT_EQ(ex.GetFileInfo(0)->Name, "c.jpg");
    EXPECT_EQ(ex.GetFileInfo(1), nullptr);
    EXPECT_EQ(ex.GetFileInfo(-1), nullptr);
    // Clear resets both the member count and TrailerSize.
    ex.Clear();
    EXPECT_EQ(ex.GetFileCount(), 0);
    EXPECT_EQ(ex.TrailerSize, 0);
}

}  // namespace
}  // namespace glowmere
