// The About dialog's texts: the version line cut from the full version, and the
// credits naming every library the programs are built on with its licence.
#include <gtest/gtest.h>

#include "editor/document/about_text.h"

namespace glowmere {
namespace {

TEST(AboutVersion, FullVersionAndVersionLineTable) {
    struct Case {
        FileVersion version;
        const char* full;
        const char* line;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, "1.0.0 (build 0)", "Version 1.0"},
        {{1, 2, 0, 0}, "1.2.0 (build 0)", "Version 1.2"},
        {{1, 2, 3, 0}, "1.2.3 (build 0)", "Version 1.2.3"},
        {{1, 0, 0, 29}, "1.0.0 (build 29)", "Version 1.0"},
        {{2, 10, 10, 7}, "2.10.10 (build 7)", "Version 2.10.10"},
        {{0, 1, 0, 0}, "0.1.0 (build 0)", "Version 0.1"},
        {{4294967295u, 0, 1, 4294967295u},
         "4294967295.0.1 (build 4294967295)",
         "Version 4294967295.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(FormatFullVersion(c.version), c.full);
        EXPECT_EQ(MakeVersionLine("Version ", FormatFullVersion(c.version)), c.line);
    }
}

TEST(AboutVersion, OnlyALastPartOfZeroesIsCut) {
    // One cut at most, "00" counts as zero, blanks around the last part are trimmed,
    // and texts without a dot or a build part stay whole.
    EXPECT_EQ(MakeVersionLine("Version ", "1.0.00 (build 3)"), "Version 1.0");
    EXPECT_EQ(MakeVersionLine("Version ", "1.5. 0 "), "Version 1.5");
    EXPECT_EQ(MakeVersionLine("Version ", "1.000"), "Version 1.000");
    EXPECT_EQ(MakeVersionLine("Version ", "10"), "Version 10");
    EXPECT_EQ(MakeVersionLine("", ""), "");
}

TEST(AboutCredits, NameEveryLibraryWithItsLicence) {
    const std::string credits = BuildCreditsText();
    const std::pair<const char*, const char*> named[] = {
        {"Qt", "LGPL 3"},
        {"libmpv", "LGPL 2.1"},
        {"FluidSynth", "LGPL 2.1"},
        {"libjpeg-turbo", "IJG"},
        {"giflib", "MIT"},
        {"libpng", "libpng licence"},
        {"libtiff", "libtiff licence"},
        {"zlib", "zlib licence"},
        {"liblzma", "public domain"},
        {"TimGM6mb", "GPL 2"},
        {"Liberation fonts", "SIL Open Font License"},
    };
    for (const auto& [name, licence] : named) {
        const size_t at = credits.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        // The licence follows the library's own name, before the next library.
        EXPECT_NE(credits.find(licence, at), std::string::npos) << name;
    }
    EXPECT_NE(credits.find("Independent JPEG Group"), std::string::npos);
    EXPECT_NE(credits.find("This software contains"), std::string::npos);
    EXPECT_NE(credits.find("Special thanks"), std::string::npos);
}

}  // namespace
}  // namespace glowmere
