// Fuzzes the PNG reader.
#include "fuzz/picture_reader_fuzz.h"
#include "platform/imaging/png_decoder.h"

// Runs the shared reader checks with the PNG decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return glowmere::FuzzPictureReader(glowmere::DecodePng, data, size);
}
