// Fuzzes the TGA reader.
#include "fuzz/picture_reader_fuzz.h"
#include "platform/imaging/tga_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return glowmere::FuzzPictureReader(glowmere::DecodeTga, data, size);
}
