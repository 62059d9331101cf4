// Camera-sized JPEG members for the build benchmarks: one JPEG of noise repeated to
// the size asked, so that its head is a real JPEG and the writer's content check
// sees what it sees in a show, copied under as many names as asked.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imaging/jpeg_encoder.h"
#include "runtime/graphics/display_dib.h"

namespace glowmere::bench {

inline std::vector<std::string> MakeJpegMembers(const std::string& folder, int count,
                                                size_t memberSize) {
    CDisplayDib noise;
    noise.Create(2000, 1500);
    uint32_t state = 1;
    for (int y = 0; y < 1500; ++y) {
        for (int x = 0; x < 2000; ++x) {
            state = state * 214013 + 2531011;
            noise.SetPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    std::filesystem::create_directories(folder);
    const std::string first = folder + "/noise.jpg";
    const int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string error;
    if (fd < 0 || !WriteJpeg(noise, fd, error, 95))
        std::abort();
    ::close(fd);
    std::string bytes;
    {
        std::ifstream in(first, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ::unlink(first.c_str());
    const std::string jpeg = bytes;
    while (bytes.size() < memberSize)
        bytes += jpeg;
    bytes.resize(memberSize);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    return paths;
}

}  // namespace glowmere::bench
