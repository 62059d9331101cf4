// How fast the editor writes a saver, against the tools a person would compare it
// with in the same run: 500 MB of JPEG members against cp of the same files, and a
// 24-megapixel PNG turned into a JPEG member against ImageMagick's convert.
#include <benchmark/benchmark.h>
#include <png.h>

#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/jpeg_members.h"
#include "bench/run_program.h"
#include "bench/scratch_folder.h"
#include "editor/build/editor_saver_writer.h"
#include "editor/build/embedded_runtime.h"
#include "editor/build/jpeg_conversion.h"
#include "platform/imaging/jpeg_encoder.h"

namespace glowmere {
namespace {

// Number of JPEG members; with kMemberSize it sets the bytes SetBytesProcessed reports for each
// round.
constexpr int kMembers = 50;
constexpr size_t kMemberSize = 10 * 1000 * 1000;  // 50 x 10 MB = 500 MB

// A function-local static, so the folder is made on first use and shared by both benchmarks and by
// the inputs they cache, and it lives until the process ends.
bench::ScratchFolder& Scratch() {
    static bench::ScratchFolder folder("saver-bench");
    return folder;
}

// Uses the steady clock, so a change of the wall clock during a round cannot skew the figure.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The members are made on the first call only and reused by every round.
const std::vector<std::string>& JpegMembers() {
    static const std::vector<std::string> paths =
        bench::MakeJpegMembers(Scratch().path + "/members", kMembers, kMemberSize);
    return paths;
}

// Each round copies the same files with cp and then writes the saver, so both meet
// the same page cache and the same disk; the counters give the average of each.
void BM_SaverOf500MBJpegsAgainstCp(benchmark::State& state) {
    const std::vector<std::string>& members = JpegMembers();
    // The runtime bytes are written out as a file so that cp copies them along with the members,
    // giving it the same input as the writer, which is handed kRuntimeResourceId.
    const std::string runtimeFile = Scratch().path + "/KESTRUN";
    {
        const std::span<const uint8_t> runtime = EmbeddedRuntimeBytes();
        std::ofstream(runtimeFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(runtime.data()),
                   static_cast<std::streamsize>(runtime.size()));
    }
    const std::string copies = Scratch().path + "/copies";
    const std::string saver = Scratch().path + "/show.scr";
    SaverStrings strings;
    SaverSettings settings;
    double writer = 0, cp = 0;
    for (auto _ : state) {
        // The copies folder is emptied each round, so cp always creates new files rather than
        // overwriting the ones from the round before.
        std::filesystem::remove_all(copies);
        std::filesystem::create_directory(copies);
        // A single cp call: every source first, the target folder last.
        std::vector<std::string> args = {"cp", runtimeFile};
        args.insert(args.end(), members.begin(), members.end());
        args.push_back(copies);
        auto start = std::chrono::steady_clock::now();
        if (!bench::RunProgram(args)) {
            state.SkipWithError("cp failed");
            break;
        }
        cp += Seconds(start);

        ::unlink(saver.c_str());
        // The clock starts after the unlink, so removing the previous saver is not counted against
        // the writer.
        start = std::chrono::steady_clock::now();
        SelfExtractor job;
        job.Init(&strings, &settings, nullptr, nullptr);
        for (const std::string& m : members)
            job.AddFile(m);
        // The progress callback does nothing, so only the writing itself is timed; any result
        // other than ArcOk ends the run.
        if (WriteEditorSaver(
                job, kRuntimeResourceId, saver, [](ArchiveProgress*, int, int) {}, nullptr) !=
            ArcOk) {
            state.SkipWithError("write failed");
            break;
        }
        writer += Seconds(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["writer_ms"] = 1000 * writer / rounds;
    state.counters["cp_ms"] = 1000 * cp / rounds;
    // Above 1 means the writer is slower than cp; for example, 1.2 s against 0.8 s gives 1.5.
    state.counters["writer_per_cp"] = writer / cp;
    // Counts only the members, not the runtime: 5 rounds x 50 x 10,000,000 = 2.5e9 bytes.
    state.SetBytesProcessed(state.iterations() * int64_t{kMembers} * int64_t{kMemberSize});
}
BENCHMARK(BM_SaverOf500MBJpegsAgainstCp)->Iterations(5)->Unit(benchmark::kMillisecond);

// A 6000 x 4000 photograph-like PNG: smooth colours with a little grain.
const std::string& TwentyFourMegapixelPng() {
    // The lambda runs once, so building the 72,000,000-byte RGB buffer (6000 x 4000 x 3) and
    // encoding the PNG happen only on the first call.
    static const std::string path = [] {
        const int w = 6000, h = 4000;
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        uint32_t state = 7;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                state = state * 214013 + 2531011;
                // Bits 16 to 19 of the generator give a grain from -8 to 7, added to each
                // channel's gradient.
                const int grain = static_cast<int>((state >> 16) & 15) - 8;
                uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                p[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(y * 255 / h + grain, 0, 255));
                // Blue follows the diagonal: at the far corner, (5999 + 3999) * 255 / 10000 = 254.
                p[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (w + h) + grain, 0, 255));
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGB;
        const std::string p = Scratch().path + "/large.png";
        // A row stride of 0 lets libpng treat the rows as packed w x 3 bytes; a failed write
        // aborts, because every round needs the file.
        if (!png_image_write_to_file(&image, p.c_str(), 0, rgb.data(), 0, nullptr))
            std::abort();
        return p;
    }();
    return path;
}

// Our conversion (detect, decode, encode at libjpeg's default quality 75, write the
// temporary file) against convert at the same quality.
void BM_Png24MPToJpegAgainstConvert(benchmark::State& state) {
    const std::string& png = TwentyFourMegapixelPng();
    const std::string converted = Scratch().path + "/convert.jpg";
    // Uses /usr/bin/convert when it is executable, otherwise the name is looked up on PATH by
    // posix_spawnp.
    const char* imagemagick =
        ::access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
    double ours = 0, convert = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SelfExtractor job;
        job.AddFile(png);
        // Only a result of 1 counts as success; the temporary JPEG at job.TempPath is removed
        // after the clock stops, so it is not timed.
        if (ConvertImageToJpeg(job, 0) != 1) {
            state.SkipWithError("conversion failed");
            break;
        }
        ours += Seconds(start);
        ::unlink(job.TempPath.c_str());

        start = std::chrono::steady_clock::now();
        // Quality 75 matches the default of the conversion above; each round overwrites the same
        // output file.
        if (!bench::RunProgram({imagemagick, png, "-quality", "75", converted})) {
            state.SkipWithError("convert failed (is ImageMagick installed?)");
            break;
        }
        convert += Seconds(start);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / rounds;
    state.counters["convert_ms"] = 1000 * convert / rounds;
    // Above 1 means our conversion is slower than convert.
    state.counters["ours_per_convert"] = ours / convert;
}
BENCHMARK(BM_Png24MPToJpegAgainstConvert)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glowmere

BENCHMARK_MAIN();
