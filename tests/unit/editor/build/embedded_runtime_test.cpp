// The runtime program embedded into the editor: the very file the build made, and
// what the editor's writer puts at the head of every saver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "editor/build/editor_saver_writer.h"
#include "editor/build/embedded_runtime.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;

std::string Embedded() {
    const std::span<const uint8_t> bytes = EmbeddedRuntimeBytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(EmbeddedRuntime, IsTheBuiltRuntimeByteForByte) {
    // The build embeds KESTRUN without its debugging sections; that file is what
    // every saver starts with.
    const std::string built = ReadFileBytes(GLOWMERE_EMBEDDED_RUNTIME_FILE);
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(Embedded().size(), built.size());
    EXPECT_TRUE(Embedded() == built);
    // And it is the runtime program, not a stale or empty copy: no larger than the
    // linked program, and an ELF executable.
    EXPECT_LE(built.size(), ReadFileBytes(SaverBuilder::KestrunPath()).size());
    EXPECT_EQ(built.substr(0, 4), std::string("\x7f"
                                              "ELF"));
}

TEST(EmbeddedRuntime, HeadsEverySaverTheEditorWrites) {
    TempDir dir;
    SaverStrings strings;
    strings[FooterText] = "Hello";
    SaverSettings settings;
    SelfExtractor job;
    job.Init(&strings, &settings, nullptr, nullptr);
    ASSERT_TRUE(job.AddFile(dir.Write("song.mid", "MThd music")));
    const std::string out = dir.File("show.scr");
    ASSERT_EQ(WriteEditorSaver(
                  job, kRuntimeResourceId, out, [](ArchiveProgress*, int, int) {}, nullptr),
              ArcOk);

    const std::string saver = ReadFileBytes(out);
    const std::string runtime = Embedded();
    ASSERT_GT(saver.size(), runtime.size());
    EXPECT_TRUE(saver.compare(0, runtime.size(), runtime) == 0);
    EXPECT_EQ(job.Files[0]->Offset, runtime.size());
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u) << std::oct << st.st_mode;

    SelfExtractor reader;
    SaverStrings readStrings;
    SaverSettings readSettings;
    TextList texts;
    reader.Init(&readStrings, &readSettings, nullptr, &texts);
    ASSERT_EQ(reader.ReadTrailer(out), ArcOk);
    EXPECT_EQ(readStrings[FooterText], "Hello");
    EXPECT_EQ(reader.GetFileInfo(0)->Name, "song.mid");
}

TEST(EmbeddedRuntime, AnyOtherNumberFindsNoRuntime) {
    TempDir dir;
    SaverStrings strings;
    SaverSettings settings;
    SelfExtractor job;
    job.Init(&strings, &settings, nullptr, nullptr);
    std::vector<int> codes;
    const std::string out = dir.File("none.scr");
    EXPECT_EQ(WriteEditorSaver(
                  job, kRuntimeResourceId + 1, out,
                  [&](ArchiveProgress*, int code, int) { codes.push_back(code); }, nullptr),
              ArcNoStub);
    EXPECT_EQ(codes, (std::vector<int>{ProgressWriteStart, ProgressFileClosed}));
    EXPECT_FALSE(FileExists(out));
}

}  // namespace
}  // namespace glowmere
