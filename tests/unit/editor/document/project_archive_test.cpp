// The archive conventions of the project file: string lists, the persistent object
// array of text messages, and what a damaged stream of them is refused for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/project_archive.h"

namespace glowmere {
namespace {

std::vector<uint8_t> Bytes(const SerialArchive& ar) {
    return ar.Data();
}

// One text message's fields as CTxtEffect stores them.
std::vector<uint8_t> MessageFields(const std::string& text) {
    CTxtEffect e;
    e.SetText(text);
    SerialArchive ar;
    e.Serialize(ar);
    return ar.Data();
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ClassRecord(const std::string& name) {
    SerialArchive ar;
    ar.WriteUInt16(0xFFFF);
    ar.WriteUInt16(0xFFFF);
    ar.WriteUInt16(static_cast<uint16_t>(name.size()));
    ar.WriteBytes(name.data(), name.size());
    return ar.Data();
}

std::vector<uint8_t> U16(uint16_t v) {
    return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
}

std::vector<uint8_t> U32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

TEST(ProjectArchive, TextMessagesAreWrittenBehindOneClassRecord) {
    TextEffectList list;
    for (const char* text : {"first", "second", "third"}) {
        list.push_back(CTxtEffect::CreateObject());
        list.back()->SetText(text);
    }
    ProjectArchive out("/p.lvx");
    out.WriteTextObjects(list);

    std::vector<uint8_t> expected = {0x03, 0x00};
    Append(expected, ClassRecord("CTxtEffect"));
    Append(expected, MessageFields("first"));
    Append(expected, U16(0x8001));
    Append(expected, MessageFields("second"));
    Append(expected, U16(0x8001));
    Append(expected, MessageFields("third"));
    EXPECT_EQ(Bytes(out), expected);

    ProjectArchive in(out.Data(), "/p.lvx");
    const TextEffectList back = in.ReadTextObjects();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2]->GetText(), "third");
    EXPECT_TRUE(in.AtEnd());
}

TEST(ProjectArchive, ObjectTagsTheFrameworkAllowsAreRead) {
    // A class tag in the long form; an empty list.
    std::vector<uint8_t> data = {0x02, 0x00};
    Append(data, ClassRecord("CTxtEffect"));
    Append(data, MessageFields("a"));
    Append(data, U16(0x7FFF));
    Append(data, U32(0x80000001u));
    Append(data, MessageFields("b"));
    Append(data, {0x00, 0x00});
    ProjectArchive in(data, "/p.lvx");
    const TextEffectList list = in.ReadTextObjects();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->GetText(), "b");
    EXPECT_TRUE(in.ReadTextObjects().empty());
    EXPECT_TRUE(in.AtEnd());
}

TEST(ProjectArchive, DamagedObjectStreamsAreRefused) {
    struct Case {
        const char* why;
        std::vector<uint8_t> afterFirst;  // what follows count 2 and a first message
    };
    const Case cases[] = {
        {"an empty entry", U16(0x0000)},
        {"a second reference to the first message", U16(0x0002)},
        {"the same in the long form", {0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00}},
        {"class number 0", U16(0x8000)},
        {"a class number that is an object", U16(0x8002)},
        {"a class number not yet seen", U16(0x8005)},
        {"a class the editor does not know", ClassRecord("CFooEffect")},
        {"a class name of 64 bytes", ClassRecord(std::string(64, 'C'))},
        {"a class record cut short", {0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x00, 'C', 'T'}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = {0x02, 0x00};
        Append(data, ClassRecord("CTxtEffect"));
        Append(data, MessageFields("a"));
        Append(data, c.afterFirst);
        Append(data, MessageFields("b"));
        ProjectArchive in(data, "/p.lvx");
        EXPECT_THROW(in.ReadTextObjects(), SerialArchiveError) << c.why;
    }
}

TEST(ProjectArchive, CountsBeyondTheBytesLeftAreRefusedBeforeAnyAllocation) {
    // 0xFFFF then a u32 count of four billion, with a few bytes behind it.
    const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00};
    ProjectArchive strings(huge, "/p.lvx");
    EXPECT_THROW(strings.ReadStringList(), SerialArchiveError);
    ProjectArchive objects(huge, "/p.lvx");
    EXPECT_THROW(objects.ReadTextObjects(), SerialArchiveError);
}

TEST(ProjectArchive, StringListsRoundTrip) {
    ProjectArchive out("/p.lvx");
    out.WriteStringList({"a", "", std::string(300, 'x')});
    const std::vector<uint8_t> head = {0x03, 0x00, 0x01, 'a', 0x00, 0xFF, 0x2C, 0x01};
    ASSERT_GE(out.Data().size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(out.Data().begin(), out.Data().begin() + 8), head);
    ProjectArchive in(out.Data(), "/p.lvx");
    EXPECT_EQ(in.ReadStringList(), (std::vector<std::string>{"a", "", std::string(300, 'x')}));
    EXPECT_TRUE(in.AtEnd());
}

// Texts are read as UTF-8 or as Windows text; file names, which the document reads
// itself, as the bytes they are.
TEST(ProjectArchive, TextsFromWindowsAreConvertedToUtf8AndNamesKeepTheirBytes) {
    struct Case {
        std::string stored;
        std::string read;
    };
    const Case cases[] = {
        {"Caf\xE9 \x80 5", "Caf\xC3\xA9 \xE2\x82\xAC 5"},  // Windows-1252
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                    // already UTF-8
        {"\x81\x9F", "\xC2\x81\xC5\xB8"},                  // undefined, then Ÿ
        {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},      // not UTF-8 as a whole
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // nor an overlong form
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},          // four bytes, valid
    };
    for (const Case& c : cases) {
        ProjectArchive out("/p.lvx");
        out.WriteString(c.stored);
        out.WriteString(c.stored);
        out.WriteStringList({c.stored});
        ProjectArchive in(out.Data(), "/p.lvx");
        EXPECT_EQ(in.ReadString(), c.read) << c.stored;
        EXPECT_EQ(in.ReadString(NarrowText::Bytes), c.stored);
        EXPECT_EQ(in.ReadStringList(NarrowText::Bytes), std::vector<std::string>{c.stored});
    }
}

}  // namespace
}  // namespace glowmere
