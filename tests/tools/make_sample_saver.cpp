// make_sample_saver: writes a saver file from pictures and other media files, for
// scripts/run and for trying the runtime by hand. Not part of the product.
//
//   make_sample_saver OUTPUT [--stub RUNTIME] [--name NAME] [--author AUTHOR]
//                     [--description TEXT] [--footer TEXT] [--text MESSAGE]...
//                     [--delay SECONDS] [--transition SECONDS] [--resize MODEL]
//                     [--in-order] FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/saver_builder.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: make_sample_saver OUTPUT [--stub RUNTIME] [--name NAME] "
                 "[--author AUTHOR]\n"
                 "       [--description TEXT] [--footer TEXT] [--text MESSAGE]...\n"
                 "       [--delay SECONDS] [--transition SECONDS] [--resize MODEL] "
                 "[--in-order] FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using glowmere::testing::SaverBuilder;
    if (argc < 2) {
        return Usage();
    }
    const std::string output = argv[1];
    SaverBuilder builder;
    std::string stubPath;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--stub" && (v = value())) {
            stubPath = v;
        } else if (arg == "--name" && (v = value())) {
            builder.strings()[glowmere::SaverName] = v;
        } else if (arg == "--author" && (v = value())) {
            builder.strings()[glowmere::Author] = v;
        } else if (arg == "--description" && (v = value())) {
            builder.strings()[glowmere::Description] = v;
        } else if (arg == "--footer" && (v = value())) {
            builder.strings()[glowmere::FooterText] = v;
        } else if (arg == "--text" && (v = value())) {
            // A different animation each time the message comes up, in a bold face
            // large enough to read across the room.
            glowmere::TextParams params;
            params.Kind = -1;
            params.Height = -40;
            params.Style = 2;
            params.Color = 0x40D0FF;
            builder.AddText(v, params);
        } else if (arg == "--delay" && (v = value())) {
            builder.settings().PictureDelay = std::atoi(v);
        } else if (arg == "--transition" && (v = value())) {
            builder.settings().PictureTransitionTime = std::atoi(v);
        } else if (arg == "--resize" && (v = value())) {
            builder.settings().PictureResize = std::atoi(v);
        } else if (arg == "--in-order") {
            // Pictures in the order given, each centred.
            builder.settings().PictureShuffle = 0;
            builder.settings().PictureRandomPosition = 0;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            builder.AddFile(arg);
        }
    }
    if (!stubPath.empty()) {
        FILE* f = std::fopen(stubPath.c_str(), "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "make_sample_saver: cannot read %s\n", stubPath.c_str());
            return 1;
        }
        std::string bytes;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            bytes.append(buf, n);
        }
        std::fclose(f);
        builder.SetStub(bytes);
    }
    builder.strings()[glowmere::OutputPath] = output;
    const glowmere::ArchiveResult r = builder.Write(output);
    if (r != glowmere::ArcOk) {
        std::fprintf(stderr, "make_sample_saver: writing %s failed (%d)\n", output.c_str(), r);
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}
