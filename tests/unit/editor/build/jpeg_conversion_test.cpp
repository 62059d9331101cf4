// The editor's writer with picture conversion: savers made from every picture format
// read back through the runtime's reader with JPEG members that decode to the right
// picture; what is converted is decided by content; cancelling and missing sources
// leave no temporary file behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/build/editor_saver_writer.h"
#include "editor/build/embedded_runtime.h"
#include "editor/build/jpeg_conversion.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/archive/temp_folder.h"
#include "tests/support/cancelling_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/format_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using fixtures::Bytes;
using testing::CancellingSink;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;

// Copies a fixture's byte vector into a string, the form that `TempDir::Write` and the saver
// comparisons take.
std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// What is left in the editor's private temporary folder beside its owner's record.
std::vector<std::string> TemporaryFiles() {
    // A folder that cannot be opened, including one not made yet, yields an empty list, so every
    // "no temporary file" check also passes when no conversion ever ran.
    std::vector<std::string> names;
    const std::string folder = PrivateTempFolder();
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != kTempFolderOwnerFile)
                names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

// The defaulted equality lets `EXPECT_EQ` compare whole recorded sequences of progress codes and
// member indices.
struct Step {
    int code, index;
    bool operator==(const Step&) const = default;
};

class ConversionTest : public ::testing::Test {
  protected:
    // The reader's text list is passed in so the job can be used both for writing and for reading
    // texts back.
    ConversionTest() { job.Init(&strings, &settings, nullptr, &texts); }

    std::string Add(const std::string& name, const std::string& bytes) {
        const std::string path = dir.Write(name, bytes);
        EXPECT_TRUE(job.AddFile(path)) << name;
        return path;
    }

    // Every progress callback is first recorded in `steps` and then handed to `onStep`, so a test
    // can act, such as clearing `m_bContinue`, at an exact point of the write.
    ArchiveResult Write(const std::string& out) {
        return WriteEditorSaver(
            job, kRuntimeResourceId, out,
            [this](ArchiveProgress*, int code, int index) {
                steps.push_back({code, index});
                if (onStep)
                    onStep(code, index);
            },
            &progress);
    }

    TempDir dir;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor job;
    ArchiveProgress progress;
    std::vector<Step> steps;
    std::function<void(int, int)> onStep;
};

TEST_F(ConversionTest, ASaverOfEveryPictureFormatReadsBackWithJpegMembers) {
    const CDisplayDib pic = fixtures::MakePattern(48, 32);
    fixtures::GifSpec gif;
    gif.width = 5;
    gif.height = 4;
    gif.palette = {0x000000, 0xFF8000};
    gif.frames = {fixtures::SolidFrame(0, 0, 5, 4, 1)};
    const std::string jpeg = Str(fixtures::MakeJpeg(pic, 90));
    const std::string gifBytes = Str(fixtures::MakeGif(gif));
    struct Member {
        std::string source, stored;
        std::string bytes;
        bool converted;
    };
    const std::vector<Member> members = {
        {"photo.BMP", "photo.jpg", Str(fixtures::MakeBmp(pic, fixtures::BmpKind::Rgb24)), true},
        {"scan.png", "scan.jpg", Str(fixtures::MakePng(pic, fixtures::PngKind::Rgb)), true},
        {"fax.tif", "fax.jpg", Str(fixtures::MakeTiff(pic, fixtures::TiffKind::RgbLzw, dir.path())),
         true},
        {"old.pcx", "old.jpg", Str(fixtures::MakePcx(pic, fixtures::PcxKind::Rgb24)), true},
        {"game.tga", "game.jpg", Str(fixtures::MakeTga(pic, fixtures::TgaKind::Rgb24, true, false)),
         true},
        {"camera.jpg", "camera.jpg", jpeg, false},
        {"anim.gif", "anim.gif", gifBytes, false},
    };
    // Members are added in table order, and both the expected progress steps and the read-back
    // loop rely on index i being the i-th table row.
    for (const Member& m : members)
        Add(m.source, m.bytes);
    const std::string out = dir.File("show.scr");
    ASSERT_EQ(Write(out), ArcOk);
    // A successful write must remove each temporary JPEG it made for the five converted members.
    EXPECT_TRUE(TemporaryFiles().empty());

    // The expected sequence is built from the table: every member gets a start step and only
    // converted members get a conversion step, between the runtime step and the final close.
    std::vector<Step> expected = {{ProgressWriteStart, 0}, {ProgressRuntimeWritten, 0}};
    for (int i = 0; i < static_cast<int>(members.size()); ++i) {
        expected.push_back({ProgressMemberStart, i});
        if (members[i].converted)
            expected.push_back({ProgressConverted, i});
    }
    expected.push_back({ProgressFileClosed, 0});
    EXPECT_EQ(steps, expected);

    SelfExtractor reader;
    ASSERT_EQ(reader.ReadTrailer(out), ArcOk);
    ASSERT_EQ(reader.GetFileCount(), static_cast<int>(members.size()));
    const std::string saver = ReadFileBytes(out);
    for (int i = 0; i < reader.GetFileCount(); ++i) {
        const SEFileInfo& info = *reader.GetFileInfo(i);
        const Member& m = members[i];
        SCOPED_TRACE(m.source);
        EXPECT_EQ(info.Name, m.stored);
        // Checked before `substr`, so a bad offset or size fails here rather than yielding a short
        // slice.
        ASSERT_TRUE(reader.MemberInBounds(i));
        const std::string data = saver.substr(info.Offset, info.Size);
        if (!m.converted) {
            EXPECT_TRUE(data == m.bytes);  // byte for byte
            continue;
        }
        DecodedPicture decoded;
        ASSERT_TRUE(DecodePicture(Bytes(data.begin(), data.end()), DecodeOptions{}, decoded))
            << decoded.error;
        EXPECT_EQ(decoded.format, PictureFormat::Jpeg);
        ASSERT_EQ(decoded.bitmap.GetWidth(), 48);
        ASSERT_EQ(decoded.bitmap.GetHeight(), 32);
        // The four corners and the centre of the 48 by 32 pattern are enough to catch a flipped,
        // shifted or mis-scaled picture.
        for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 31}, {47, 31}, {24, 16}}) {
            const uint32_t a = decoded.bitmap.GetPixel(x, y), b = pic.GetPixel(x, y);
            // Shifts 0, 8 and 16 take the three low colour bytes and skip the top byte; a
            // tolerance of 16 per channel allows for JPEG's lossy coding.
            for (int shift = 0; shift < 24; shift += 8) {
                EXPECT_NEAR(static_cast<int>((a >> shift) & 0xFF),
                            static_cast<int>((b >> shift) & 0xFF), 16)
                    << x << "," << y;
            }
        }
    }
}

TEST_F(ConversionTest, WhatIsConvertedIsDecidedByContentNotByName) {
    const CDisplayDib pic = fixtures::MakePattern(8, 6);
    const std::string png = Str(fixtures::MakePng(pic, fixtures::PngKind::Rgb));
    const std::string jpeg = Str(fixtures::MakeJpeg(pic));
    fixtures::GifSpec gifSpec;
    gifSpec.frames = {fixtures::SolidFrame(0, 0, 1, 1, 0)};
    const std::string gif = Str(fixtures::MakeGif(gifSpec));
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        const char* stored;
    };
    // `result` is what `ConvertImageToJpeg` returns: 1 when a JPEG was made, 0 when the member is
    // left as it is, and -1 when a picture could not be read. The stored name follows the content:
    // a converted member ends in ".jpg" unless its name already does, "photo.jpe" becomes
    // "photo.jpg", and a GIF without an extension gets ".gif".
    const Case cases[] = {
        {"png named.jpg", png, 1, "png named.jpg"},
        {"big.tiff", Str(fixtures::MakeTiff(pic, fixtures::TiffKind::Rgb, dir.path())), 1,
         "big.jpg"},
        {"layers.psd", Str(fixtures::MakePsd(pic, fixtures::PsdMode::Rgb, true)), 1, "layers.jpg"},
        {"frame.ppm", Str(fixtures::MakePnm(pic, '6')), 1, "frame.jpg"},
        {"no extension", png, 1, "no extension.jpg"},
        {"photo.jpe", jpeg, 0, "photo.jpg"},
        {"photo.JPG", jpeg, 0, "photo.JPG"},
        {"anim", gif, 0, "anim.gif"},
        {"song.mp3", "ID3\x03\x00\x00\x00\x00\x0f\x76 music", 0, "song.mp3"},
        {"clip.avi",
         "RIFF\x10\x00\x00\x00"
         "AVI LIST",
         0, "clip.avi"},
        {"broken.bmp", "BM not a bitmap at all", -1, "broken.bmp"},
        {"broken.png", "nothing like a PNG", -1, "broken.png"},
        {"cut.png", png.substr(0, png.size() / 2), -1, "cut.png"},
        {"odd.jpg", "not a JPEG either", 0, "odd.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfExtractor one;
        ASSERT_TRUE(one.AddFile(dir.Write(c.name, c.bytes)));
        // The path is kept so that an unconverted member can be shown to still point at its
        // source.
        const std::string before = one.Files[0]->Path;
        EXPECT_EQ(ConvertImageToJpeg(one, 0), c.result);
        EXPECT_EQ(one.Files[0]->Name, c.stored);
        if (c.result == 1) {
            // The member now is the temporary JPEG, in the private folder.
            EXPECT_EQ(one.Files[0]->Path, one.TempPath);
            // `rfind` from position 0 is a starts-with test: the JPEG must lie inside the private
            // folder.
            EXPECT_EQ(one.TempPath.rfind(PrivateTempFolder(), 0), 0u) << one.TempPath;
            const std::string converted = ReadFileBytes(one.TempPath);
            EXPECT_EQ(one.Files[0]->Size, converted.size());
            EXPECT_EQ(DetectPictureFormat(Bytes(converted.begin(), converted.end())),
                      PictureFormat::Jpeg);
            ::unlink(one.TempPath.c_str());
        } else {
            EXPECT_EQ(one.Files[0]->Path, before);
        }
    }
    // This holds only because each converted case above unlinked its own JPEG; conversion alone
    // leaves the file in place, as the test below shows.
    EXPECT_TRUE(TemporaryFiles().empty());

    // A source that cannot be opened is the writer's to report.
    SelfExtractor gone;
    ASSERT_TRUE(gone.AddFile(dir.Write("gone.png", png)));
    ::unlink(gone.Files[0]->Path.c_str());
    // The missing source gives 0 here, not -1, so the failure surfaces only when the writer opens
    // the file.
    EXPECT_EQ(ConvertImageToJpeg(gone, 0), 0);
}

TEST_F(ConversionTest, TemporaryJpegsOfTheSameNameNeverMeet) {
    // Two pictures called the same in different folders: each gets a file of its own,
    // in a folder only this process may enter.
    const std::string png =
        Str(fixtures::MakePng(fixtures::MakePattern(8, 6), fixtures::PngKind::Rgb));
    ::mkdir(dir.File("a").c_str(), 0700);
    ::mkdir(dir.File("b").c_str(), 0700);
    ASSERT_TRUE(job.AddFile(dir.Write("a/same.png", png)));
    ASSERT_TRUE(job.AddFile(dir.Write("b/same.png", png)));
    // Both members are converted into the same job, and `TempPath` is overwritten by the second
    // call, so the first path is saved first.
    ASSERT_EQ(ConvertImageToJpeg(job, 0), 1);
    const std::string first = job.TempPath;
    ASSERT_EQ(ConvertImageToJpeg(job, 1), 1);
    EXPECT_NE(job.TempPath, first);
    // The first JPEG survives the second conversion, so equal source names did not lead to one
    // file replacing the other.
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(job.Files[0]->Name, "same.jpg");
    EXPECT_EQ(job.Files[1]->Name, "same.jpg");
    struct stat st;
    ASSERT_EQ(::stat(PrivateTempFolder().c_str(), &st), 0);
    // Only the owner may read, write or enter the folder, whatever the process umask is.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::unlink(first.c_str());
    ::unlink(job.TempPath.c_str());
}

TEST_F(ConversionTest, PicturesThatCannotBeConvertedAreLeftOutAndTheRestKeepTheirOrder) {
    Add("first.swf", "FWS flash movie");
    Add("broken.bmp", "BM but nothing more");
    // Readable, but wider than a JPEG may be: the JPEG cannot be written.
    Bytes wide;
    // A binary greyscale header of 70000 by 1 pixels at one byte each, followed by exactly 70000
    // bytes of mid grey; the width is above JPEG's limit of 65535.
    fixtures::Append(wide, "P5 70000 1 255\n");
    wide.resize(wide.size() + 70000, 0x80);
    Add("wide.pgm", Str(wide));
    Add("last.gif", Str(fixtures::MakeGif([] {
            fixtures::GifSpec g;
            g.frames = {fixtures::SolidFrame(0, 0, 1, 1, 0)};
            return g;
        }())));
    const std::string out = dir.File("show.scr");
    ASSERT_EQ(Write(out), ArcOk);
    EXPECT_TRUE(TemporaryFiles().empty());
    // In table order the steps are the write start, the runtime, one start per member and the
    // close; members 1 and 2, the two that cannot be converted, each get one extra step with code
    // 8 right after their start.
    const std::vector<Step> expected = {{2, 0}, {6, 0}, {1, 0}, {1, 1}, {8, 1},
                                        {1, 2}, {8, 2}, {1, 3}, {5, 0}};
    EXPECT_EQ(steps, expected);

    SelfExtractor reader;
    ASSERT_EQ(reader.ReadTrailer(out), ArcOk);
    // Only the SWF and the GIF remain, so members that fail conversion are dropped instead of
    // failing the write.
    ASSERT_EQ(reader.GetFileCount(), 2);
    EXPECT_EQ(reader.GetFileInfo(0)->Name, "first.swf");
    EXPECT_EQ(reader.GetFileInfo(1)->Name, "last.gif");
    // The second kept member starts right where the first ends, so dropped members leave no gap in
    // the payload.
    EXPECT_EQ(reader.GetFileInfo(1)->Offset,
              reader.GetFileInfo(0)->Offset + reader.GetFileInfo(0)->Size);
}

// A photograph-like picture whose JPEG spans many copy chunks.
std::string LargePng() {
    CDisplayDib noisy;
    // 1000 by 800 noisy pixels compress poorly, which makes the JPEG large enough to span more
    // than three copy chunks.
    noisy.Create(1000, 800);
    // The fixed seed makes the noise, and so the JPEG size, the same on every run; the top 24 bits
    // of `state` become the colour, with the alpha byte forced opaque.
    uint32_t state = 12345;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1000; ++x) {
            state = state * 214013 + 2531011;
            noisy.SetPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    return Str(fixtures::MakePng(noisy, fixtures::PngKind::Rgb));
}

TEST_F(ConversionTest, CancellingDuringAConvertedMemberStopsWithinAChunkAndRemovesItsJpeg) {
    Add("small.jpg", "\xFF\xD8 small");
    Add("large.png", LargePng());
    Add("after.gif", "GIF89a never packed");
    UseJpegConversion(job);

    // Cancel in the middle of the large member's second chunk.
    CancellingSink sink;
    sink.progress = &progress;
    // small.jpg holds 8 bytes, so the limit falls half a chunk into the large member's second
    // chunk.
    sink.cancel_after = 8 + kCopyChunkSize + kCopyChunkSize / 2;
    std::FILE* out = sink.Open();
    std::vector<int> codes;
    EXPECT_EQ(job.WritePayload(
                  out, [&](ArchiveProgress*, int code, int) { codes.push_back(code); }, &progress),
              ArcCancelled);
    std::fclose(out);
    // More than three chunks long, the large member cannot have been completely written before the
    // cancel.
    EXPECT_GT(job.Files[1]->Size, 3 * kCopyChunkSize);  // the cancel came mid-member
    // The writer may overshoot the cancel point by at most one chunk, which is how often it checks
    // for a cancel.
    EXPECT_LE(sink.written(), sink.cancel_after + kCopyChunkSize);
    // Neither an end step nor a start for after.gif follows, so the write stopped inside the large
    // member.
    EXPECT_EQ(codes,
              (std::vector<int>{ProgressMemberStart, ProgressMemberStart, ProgressConverted}));
    // Without the end marker the partial output cannot be read back as a saver.
    EXPECT_EQ(sink.bytes.find(kEndMarker), std::string::npos);
    // The JPEG made for the large member is removed even though the write was cancelled.
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ConversionTest, CancellingRightAfterAConversionLeavesAFileWithoutMarker) {
    Add("picture.png",
        Str(fixtures::MakePng(fixtures::MakePattern(64, 64), fixtures::PngKind::Rgb)));
    // The cancel is raised at the conversion step, before any of the converted data is copied.
    onStep = [&](int code, int) {
        if (code == ProgressConverted)
            progress.m_bContinue = 0;
    };
    const std::string out = dir.File("cancelled.scr");
    EXPECT_EQ(Write(out), ArcCancelled);
    // A cancelled write still closes its output and reports the close as its last step.
    EXPECT_EQ(steps.back(), (Step{ProgressFileClosed, 0}));
    EXPECT_TRUE(TemporaryFiles().empty());
    SelfExtractor reader;
    // The file is left on disk but without a marker, so a reader rejects it.
    EXPECT_EQ(reader.ReadTrailer(out), ArcBadMarker);
}

TEST_F(ConversionTest, AMissingSourceFailsTheWriteAndLeavesNoTemporaryFile) {
    Add("first.png", Str(fixtures::MakePng(fixtures::MakePattern(16, 16), fixtures::PngKind::Rgb)));
    // Both a JPEG, which is never converted, and a PNG, which would be, must fail the same way;
    // first.png is converted before either one, so its JPEG must be cleaned up on failure.
    for (const char* missing : {"gone.jpg", "gone.png"}) {
        SCOPED_TRACE(missing);
        const std::string path = Add(missing, "\xFF\xD8 soon gone");
        ::unlink(path.c_str());
        // Steps from the previous round are cleared so that `back()` refers to this write only.
        steps.clear();
        const std::string out = dir.File("missing.scr");
        EXPECT_EQ(Write(out), ArcCannotOpenInput);
        EXPECT_EQ(steps.back(), (Step{ProgressFileClosed, 0}));
        EXPECT_TRUE(TemporaryFiles().empty());
        SelfExtractor reader;
        EXPECT_EQ(reader.ReadTrailer(out), ArcBadMarker);
        // The list is rebuilt for every write, as the build does.
        job.Clear();
        ASSERT_TRUE(job.AddFile(dir.File("first.png")));
    }
}

}  // namespace
}  // namespace glowmere
