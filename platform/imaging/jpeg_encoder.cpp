/*
 * Encodes a CDisplayDib as JPEG with libjpeg and streams the compressed bytes to an open file
 * descriptor. WriteJpeg refuses empty pictures, allocates a heap EncodeJob with a 256 KiB output
 * buffer and installs the error hooks. RunEncode then sets up the destination and image parameters
 * and feeds the bitmap's rows in batches of 16. The destination callbacks write the buffer with
 * WriteAll each time it fills and once more at the end. A failed write or any libjpeg error
 * longjmps back into RunEncode, and WriteJpeg reports it as false with a message.
 */
#include "platform/imaging/jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "runtime/base/posix_io.h"

namespace glowmere {
namespace {

// Each full buffer is written out whole by EmptyOutputBuffer.
constexpr size_t kOutputChunk = 256 * 1024;
// Rows handed to libjpeg per call.
constexpr int kRowBatch = 16;

// pub must be first so cinfo->err can be cast back.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct Destination {
    jpeg_destination_mgr pub;
    // The descriptor is borrowed; nothing here closes it.
    int fd;
    JOCTET* buffer;
};

// Everything one encode needs lives here, outside the function that calls setjmp.
struct EncodeJob {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    Destination dest{};
    std::vector<JOCTET> output;
    bool created = false;

    EncodeJob() = default;
    EncodeJob(const EncodeJob&) = delete;
    EncodeJob& operator=(const EncodeJob&) = delete;
    ~EncodeJob() {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are ignored: unlike the decoder, encoding carries on after them.
void OnEmitMessage(j_common_ptr, int) {}

void InitDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kOutputChunk;
}

// libjpeg calls this only when free_in_buffer reaches 0, so all kOutputChunk bytes are in use. A
// failed write goes through OnErrorExit to the setjmp.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    if (!WriteAll(d->fd, d->buffer, kOutputChunk))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kOutputChunk;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // For example, 200000 bytes still free leaves 262144 - 200000 = 62144 bytes to write.
    const size_t used = kOutputChunk - d->pub.free_in_buffer;
    if (used > 0 && !WriteAll(d->fd, d->buffer, used))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Holds no object with a destructor: libjpeg longjmps back into it.
bool RunEncode(EncodeJob& job, const CDisplayDib& picture, int fd, int quality) {
    j_compress_ptr cinfo = &job.cinfo;
    if (setjmp(job.err.jump))
        return false;
    jpeg_create_compress(cinfo);
    job.created = true;

    job.dest.fd = fd;
    // output must already have been sized to kOutputChunk by WriteJpeg.
    job.dest.buffer = job.output.data();
    job.dest.pub.init_destination = InitDestination;
    job.dest.pub.empty_output_buffer = EmptyOutputBuffer;
    job.dest.pub.term_destination = TermDestination;
    cinfo->dest = &job.dest.pub;

    cinfo->image_width = static_cast<JDIMENSION>(picture.GetWidth());
    cinfo->image_height = static_cast<JDIMENSION>(picture.GetHeight());
    // The bitmap's rows go in as they are: B, G, R and an unused fourth byte.
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;
    // in_color_space is set before jpeg_set_defaults, because the defaults depend on it.
    jpeg_set_defaults(cinfo);
    // TRUE keeps quantization values within baseline limits.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    JSAMPROW rows[kRowBatch];
    while (cinfo->next_scanline < cinfo->image_height) {
        int n = 0;
        // The last batch may be short; a height of 50 gives batches of 16, 16, 16 and 2.
        for (; n < kRowBatch && cinfo->next_scanline + n < cinfo->image_height; ++n) {
            const uint32_t* line = picture.GetLine(static_cast<int>(cinfo->next_scanline + n));
            rows[n] = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(line));
        }
        // With a destination that never suspends, libjpeg takes every row handed to it.
        jpeg_write_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

bool WriteJpeg(const CDisplayDib& picture, int fd, std::string& error, int quality) {
    // Refused here, before libjpeg ever sees zero dimensions.
    if (picture.IsEmpty()) {
        error = "empty picture";
        return false;
    }
    auto job = std::make_unique<EncodeJob>();
    job->output.resize(kOutputChunk);
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = OnErrorExit;
    job->err.pub.emit_message = OnEmitMessage;
    if (!RunEncode(*job, picture, fd, quality)) {
        error = job->err.message[0] ? job->err.message : "cannot write JPEG";
        return false;
    }
    return true;
}

}  // namespace glowmere
