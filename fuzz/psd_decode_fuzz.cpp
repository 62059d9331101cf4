// Fuzzes the PSD reader.
#include "fuzz/picture_reader_fuzz.h"
#include "platform/imaging/psd_decoder.h"

// Runs the shared reader checks with the PSD decoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return glowmere::FuzzPictureReader(glowmere::DecodePsd, data, size);
}
