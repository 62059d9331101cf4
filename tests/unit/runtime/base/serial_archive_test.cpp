// The archive byte conventions: integers, counts and length-prefixed strings, and
// loading that refuses to read past the data it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/base/serial_archive.h"

namespace glowmere {
namespace {

std::vector<uint8_t> Prefix(const SerialArchive& ar, size_t n) {
    return std::vector<uint8_t>(ar.Data().begin(), ar.Data().begin() + static_cast<long>(n));
}

TEST(SerialArchive, StringLengthPrefixes) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SerialArchive out;
        const std::string s(c.length, 'x');
        out.WriteString(s);
        ASSERT_EQ(out.Data().size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Prefix(out, c.prefix.size()), c.prefix) << c.length;
        SerialArchive in(out.Data());
        EXPECT_EQ(in.ReadString(), s) << c.length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(SerialArchive, NumbersAndCountsRoundTripLittleEndian) {
    SerialArchive out;
    out.WriteInt32(-2);
    out.WriteUInt16(0x1234);
    out.WriteByte(0xAB);
    out.WriteCount(5);
    out.WriteCount(0x12345);
    const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB, 0x05,
                                           0x00, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00};
    EXPECT_EQ(out.Data(), expected);
    SerialArchive in(out.Data());
    EXPECT_EQ(in.ReadInt32(), -2);
    EXPECT_EQ(in.ReadUInt16(), 0x1234);
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadCount(), 5u);
    EXPECT_EQ(in.ReadCount(), 0x12345u);
    EXPECT_TRUE(in.AtEnd());
}

TEST(SerialArchive, WideStringsComeBackAsUtf8) {
    // 0xFF, 0xFFFE, then a count of UTF-16 units: "Aé€" and a surrogate pair (U+1F600).
    const std::vector<uint8_t> data = {0xFF, 0xFE, 0xFF, 0x05, 'A',  0x00, 0xE9,
                                       0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
    SerialArchive in(data);
    EXPECT_EQ(in.ReadString(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_TRUE(in.AtEnd());
}

TEST(SerialArchive, LoadingNeverReadsPastTheData) {
    const std::vector<std::vector<uint8_t>> damaged = {
        {},                                                  // nothing at all
        {0x05, 'a', 'b'},                                    // string shorter than its length
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},          // huge length, few bytes
        {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00},                 // wide string cut short
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0},  // two wide markers
        {0xFF},                                              // prefix cut short
    };
    for (const auto& bytes : damaged) {
        SerialArchive in(bytes);
        EXPECT_THROW(in.ReadString(), SerialArchiveError) << bytes.size();
    }
    SerialArchive in(std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(in.ReadInt32(), SerialArchiveError);
}

}  // namespace
}  // namespace glowmere
