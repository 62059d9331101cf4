// How long the runtime takes to read the archive of a large show at start-up, and
// how fast members are copied out of and into saver files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/scratch_folder.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {
namespace {

// A function-local static, so the folder is made on the first call and every benchmark below puts
// its files in this one folder.
bench::ScratchFolder& Scratch() {
    static bench::ScratchFolder folder("archive-bench");
    return folder;
}

// Writes `size` bytes of 'm' and replaces any earlier file of the same name, so each call leaves a
// file of exactly the size asked for.
std::string WriteSource(const std::string& name, size_t size) {
    const std::string p = Scratch().path + "/" + name;
    std::ofstream(p, std::ios::binary) << std::string(size, 'm');
    return p;
}

// A saver of `members` members of `memberSize` bytes, ten texts and every string.
ArchiveResult WriteSaver(const std::string& out, int members, size_t memberSize) {
    static const std::string runtime(2 * 1024 * 1024, 'R');  // about KESTRUN's size
    // Every member below is added from this one file; each call rewrites it at `memberSize`.
    const std::string source = WriteSource("source.jpg", memberSize);
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    for (int i = 0; i < 10; ++i) {
        texts.push_back(std::make_unique<CTxtEffect>());
        texts.back()->SetText("Message number " + std::to_string(i));
    }
    // Fills every one of the kSaverStringCount slots, so the trailer carries a full set of
    // strings.
    for (int i = 0; i < kSaverStringCount; ++i) {
        strings[i] = "A string of the show, number " + std::to_string(i);
    }
    SelfExtractor writer;
    writer.Init(&strings, &settings, nullptr, &texts);
    // All members come from the same source, so each is renamed to keep the 10000 names distinct.
    for (int i = 0; i < members; ++i) {
        writer.AddFile(source);
        writer.Files.back()->Name = "holiday_picture_" + std::to_string(i) + ".jpg";
    }
    MemoryRuntimeStub stub(runtime.data(), runtime.size());
    return writer.WriteScreenSaverFile(stub, out, nullptr, nullptr);
}

const std::string& TenThousandMemberSaver() {
    // The lambda runs once, on the first call, and the saver is then reused by every read
    // iteration; a failed write aborts because no benchmark state exists here to report it.
    static const std::string path = [] {
        const std::string p = Scratch().path + "/big-show.scr";
        if (WriteSaver(p, 10000, 100) != ArcOk) {
            std::abort();
        }
        return p;
    }();
    return path;
}

void BM_ReadTrailer10000Members(benchmark::State& state) {
    const std::string& path = TenThousandMemberSaver();
    // Each round makes a new reader, so the time covers Init as well as the trailer parse, and the
    // count check proves all 10000 entries were read.
    for (auto _ : state) {
        SaverStrings strings;
        SaverSettings settings;
        TextList texts;
        SelfExtractor reader;
        reader.Init(&strings, &settings, nullptr, &texts);
        if (reader.ReadTrailer(path) != ArcOk || reader.GetFileCount() != 10000) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(reader.Files.data());
    }
    // Items are members read, so the rate is reported per member rather than per file.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadTrailer10000Members)->Unit(benchmark::kMillisecond);

void BM_WriteSaver10000Members(benchmark::State& state) {
    // The same output file is overwritten each round, and the timed work includes rewriting the
    // source and adding all 10000 members.
    const std::string out = Scratch().path + "/written.scr";
    for (auto _ : state) {
        if (WriteSaver(out, 10000, 100) != ArcOk) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_WriteSaver10000Members)->Unit(benchmark::kMillisecond);

// One 64 MiB member, as a movie copied to its temporary file before playing.
void BM_ExtractLargeMember(benchmark::State& state) {
    // Written once for the life of the process, so later runs of this benchmark reuse the 64 MiB
    // saver.
    static const std::string saver = [] {
        const std::string p = Scratch().path + "/movie.scr";
        if (WriteSaver(p, 1, 64 * 1024 * 1024) != ArcOk) {
            std::abort();
        }
        return p;
    }();
    // The trailer is read once, before the loop, so only the copy of member 0 is timed.
    SelfExtractor reader;
    if (reader.ReadTrailer(saver) != ArcOk) {
        state.SkipWithError("read failed");
        return;
    }
    // One descriptor serves every iteration; each round rewrites the same target file.
    const int fd = ::open(saver.c_str(), O_RDONLY);
    const std::string target = Scratch().path + "/ssq0D.avi";
    for (auto _ : state) {
        if (reader.ExtractFile(fd, 0, target) != ArcOk) {
            state.SkipWithError("extract failed");
            break;
        }
    }
    ::close(fd);
    // The 64-bit literal keeps the product in 64 bits: 64 × 1024 × 1024 is 67,108,864 bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * int64_t{64} * 1024 * 1024);
}
BENCHMARK(BM_ExtractLargeMember)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glowmere

// Defines main, which runs every benchmark registered above.
BENCHMARK_MAIN();
