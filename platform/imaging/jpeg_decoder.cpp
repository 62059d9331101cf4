/*
 * Decodes a JPEG through libjpeg into a 32-bit bitmap and treats damaged data as a failure.
 * DecodeJpeg puts all decode state in a heap JpegJob and installs error hooks that longjmp back
 * into RunDecode. RunDecode attaches the input, reads the header, checks the pixel limit and picks
 * a DCT scale. It then reads one scanline at a time, either straight into the bitmap or through a
 * CMYK row that is converted afterwards. A stop request is checked every 16 rows and from
 * libjpeg's progress hook, and on failure the bitmap is destroyed and the collected message
 * becomes out.error.
 */
#include "platform/imaging/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace glowmere {
namespace {

// Size of the read buffer used when the source is not one block of memory; FillInputBuffer asks
// for this many bytes per call.
constexpr size_t kInputChunk = 64 * 1024;

// pub must stay the first member, because the jpeg_error_mgr pointer that libjpeg hands back is
// cast to ErrorManager. jump is filled by RunDecode's setjmp, and message holds the text that
// DecodeJpeg copies to out.error.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// pub comes first so cinfo->src can be cast back. pos is the source offset of the next byte not
// yet buffered, and buffer points into JpegJob::input.
struct SourceManager {
    jpeg_source_mgr pub;
    ByteSource* src;
    uint64_t pos;
    JOCTET* buffer;
};

// pub comes first for the same cast. cancelled points at the caller's options.cancelled for the
// length of one decode, and stopped is copied to out.stopped whether or not the decode succeeds.
struct ProgressMonitor {
    jpeg_progress_mgr pub;
    int maxScans;
    const std::function<bool()>* cancelled;
    bool stopped;
};

// Scanlines read between two looks at the caller's stop request.
constexpr JDIMENSION kRowsPerBand = 16;

// Everything one decode needs lives here, outside the function that calls setjmp:
// a longjmp out of libjpeg must not skip a destructor.
struct JpegJob {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    SourceManager source{};
    ProgressMonitor progress{};
    // Set only after jpeg_create_decompress, so the destructor never destroys a struct that was
    // never created.
    bool created = false;
    // Chunk buffer for non-contiguous sources; it is left empty when jpeg_mem_src reads the
    // source's memory directly.
    std::vector<JOCTET> input;
    std::vector<JSAMPLE> cmykRow;

    JpegJob() = default;
    JpegJob(const JpegJob&) = delete;
    JpegJob& operator=(const JpegJob&) = delete;
    ~JpegJob() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Longjmps without formatting anything, so each caller writes err->message first.
[[noreturn]] void FailWith(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// format_message writes libjpeg's text for the current msg_code before the jump.
[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    FailWith(cinfo);
}

// libjpeg carries on after warnings about damaged entropy data (filling the rest
// with grey); a picture from outside that needs such patching is refused instead.
// Warnings about unusual but harmless headers are let through.
void OnEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings and the rest are trace output.
    if (level >= 0)
        return;  // trace output
    switch (cinfo->err->msg_code) {
        case JWRN_ADOBE_XFORM:
        case JWRN_JFIF_MAJOR:
        case JWRN_BOGUS_ICC:
            return;
        default:
            // Every other warning, including the one for data that ends early, ends the decode
            // with libjpeg's text.
            OnErrorExit(cinfo);
    }
}

void OnProgress(j_common_ptr cinfo) {
    // The progress struct is shared with compressors; only a decompressor carries
    // input_scan_number.
    if (!cinfo->is_decompressor)
        return;
    auto* progress = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // With maxScans 500, the decode fails when the 501st scan starts.
    if (dinfo->input_scan_number > progress->maxScans) {
        std::snprintf(err->message, sizeof(err->message), "more than %d scans", progress->maxScans);
        FailWith(cinfo);
    }
    // A progressive picture is read whole inside jpeg_start_decompress; this hook is
    // where a stop request can reach it.
    if (*progress->cancelled && (*progress->cancelled)()) {
        progress->stopped = true;
        std::snprintf(err->message, sizeof(err->message), "stopped");
        FailWith(cinfo);
    }
}

// Nothing to set up or release: the buffer belongs to the JpegJob.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<SourceManager*>(cinfo->src);
    // Reads the next chunk at pos; pos moves only by the count actually read.
    size_t n = s->src->ReadAt(s->pos, s->buffer, kInputChunk);
    if (n == 0) {
        // Our message hook turns this into a failure; the fake end marker is
        // libjpeg's usual answer should the warning ever be let through.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // The buffer is kInputChunk bytes, so these two bytes always fit.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    } else {
        s->pos += n;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = n;
    return TRUE;
}

// Skips inside the buffer when it can. Otherwise it drops the buffer and moves pos past it,
// clamped to the source size, so the next fill reads 0 bytes and hits the end-of-data warning. For
// example, 10 buffered bytes and a skip of 100 move pos on by 90.
void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* s = reinterpret_cast<SourceManager*>(cinfo->src);
    if (count <= 0)
        return;
    const auto k = static_cast<uint64_t>(count);
    if (k <= s->pub.bytes_in_buffer) {
        s->pub.next_input_byte += k;
        s->pub.bytes_in_buffer -= k;
        return;
    }
    const uint64_t beyond = k - s->pub.bytes_in_buffer;
    const uint64_t size = s->src->Size();
    // size - min(pos, size) cannot wrap below zero even if pos is already past the end.
    s->pos = (beyond > size - std::min(s->pos, size)) ? size : s->pos + beyond;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = s->buffer;
}

void AttachSource(JpegJob& job, ByteSource& src) {
    // Memory the source exposes in one block is read in place with no copy; any other source is
    // read in chunks.
    if (const uint8_t* data = src.Contiguous()) {
        jpeg_mem_src(&job.cinfo, data, static_cast<unsigned long>(src.Size()));
        return;
    }
    job.input.resize(kInputChunk);
    SourceManager& s = job.source;
    s.src = &src;
    s.pos = 0;
    s.buffer = job.input.data();
    s.pub.init_source = InitSource;
    s.pub.fill_input_buffer = FillInputBuffer;
    s.pub.skip_input_data = SkipInputData;
    s.pub.resync_to_restart = jpeg_resync_to_restart;
    s.pub.term_source = TermSource;
    s.pub.bytes_in_buffer = 0;
    // No bytes buffered yet, so libjpeg's first read calls FillInputBuffer.
    s.pub.next_input_byte = nullptr;
    job.cinfo.src = &s.pub;
}

// The smallest DCT scale n/8 whose output still covers the target in both
// directions.
void ChooseScale(j_decompress_ptr cinfo, PictureSize target) {
    // A zero or negative target leaves the scale libjpeg set when it read the header.
    if (target.width <= 0 || target.height <= 0)
        return;
    // For example, a 4000x3000 image with an 800x600 target gives 500x375 at n=1, which is too
    // small, and 1000x750 at n=2, which is kept.
    for (unsigned n = 1; n < 8; ++n) {
        cinfo->scale_num = n;
        cinfo->scale_denom = 8;
        jpeg_calc_output_dimensions(cinfo);
        if (cinfo->output_width >= static_cast<JDIMENSION>(target.width) &&
            cinfo->output_height >= static_cast<JDIMENSION>(target.height)) {
            return;
        }
    }
    // No reduced scale covers the target, so full size is used.
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
}

// With an Adobe marker the stored bytes are taken as already inverted; otherwise each one is
// flipped first. Each channel is then scaled by the black value: without a marker, stored c=0 and
// k=0 give r = 255*255/255 = 255.
void CmykRowToPixels(const JSAMPLE* cmyk, uint32_t* pixels, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
        pixels[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// Holds no object with a destructor: libjpeg longjmps back into it.
bool RunDecode(JpegJob& job, ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    j_decompress_ptr cinfo = &job.cinfo;
    // A nonzero return means FailWith jumped back here with err.message already written.
    if (setjmp(job.err.jump))
        return false;

    jpeg_create_decompress(cinfo);
    job.created = true;
    job.progress.pub.progress_monitor = OnProgress;
    job.progress.maxScans = options.maxJpegScans;
    // Points at the options' own std::function, which outlives this call.
    job.progress.cancelled = &options.cancelled;
    cinfo->progress = &job.progress.pub;
    AttachSource(job, src);

    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(job.err.message, sizeof(job.err.message), "no image in JPEG data");
        return false;
    }
    // The product is taken in 64 bits, so 65535x65535 cannot overflow; an image of zero pixels is
    // refused as well.
    const uint64_t pixels = static_cast<uint64_t>(cinfo->image_width) * cinfo->image_height;
    if (pixels == 0 || pixels > options.maxPixels) {
        std::snprintf(job.err.message, sizeof(job.err.message), "picture too large (%ux%u)",
                      cinfo->image_width, cinfo->image_height);
        return false;
    }
    out.originalWidth = static_cast<int>(cinfo->image_width);
    out.originalHeight = static_cast<int>(cinfo->image_height);

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK data is decoded to CMYK and converted here. Everything else comes out as
    // 4-byte BGRX, written straight into the bitmap's rows.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    if (options.targetSize) {
        // The caller sees the full size and answers its target; ChooseScale then sets scale_num
        // and scale_denom before decompression starts.
        ChooseScale(cinfo, options.targetSize(out.originalWidth, out.originalHeight));
    }

    // From here on, output_width and output_height reflect the chosen scale; a progressive image
    // is read whole inside this call.
    jpeg_start_decompress(cinfo);
    const JDIMENSION width = cinfo->output_width;
    // The bitmap is made at the scaled output size, not the original size.
    if (!out.bitmap.Create(static_cast<int>(width), static_cast<int>(cinfo->output_height))) {
        std::snprintf(job.err.message, sizeof(job.err.message), "out of memory");
        return false;
    }
    if (cmyk)
        job.cmykRow.resize(static_cast<size_t>(width) * 4);

    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        // The stop request is checked at rows 0, 16, 32 and so on.
        if (y % kRowsPerBand == 0 && options.cancelled && options.cancelled()) {
            job.progress.stopped = true;
            std::snprintf(job.err.message, sizeof(job.err.message), "stopped");
            return false;
        }
        uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
        // The CMYK path decodes into the scratch row; other colour spaces decode straight into the
        // bitmap line.
        JSAMPROW row = cmyk ? job.cmykRow.data() : reinterpret_cast<JSAMPROW>(line);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            std::snprintf(job.err.message, sizeof(job.err.message), "JPEG data ends early");
            return false;
        }
        if (cmyk) {
            // saw_Adobe_marker decides whether the stored CMYK values are inverted.
            CmykRowToPixels(job.cmykRow.data(), line, width, cinfo->saw_Adobe_marker);
        } else {
            // The fourth byte of BGRX output is left undefined.
            for (JDIMENSION x = 0; x < width; ++x)
                line[x] |= 0xFF000000u;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool IsJpegSignature(std::span<const uint8_t> head) {
    // Only the two-byte start-of-image marker is checked.
    return head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8;
}

bool DecodeJpeg(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    // Kept on the heap and outside RunDecode, so the destructor runs on every return, including
    // after a longjmp.
    auto job = std::make_unique<JpegJob>();
    // jpeg_std_error fills in libjpeg's default handlers, and the next two lines replace the exit
    // and message hooks.
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = OnErrorExit;
    job->err.pub.emit_message = OnEmitMessage;

    const bool ok = RunDecode(*job, src, options, out);
    out.stopped = job->progress.stopped;
    if (!ok) {
        out.bitmap.Destroy();
        // err{} starts the message empty, so an empty message means no hook or check wrote one.
        out.error = job->err.message[0] ? job->err.message : "cannot decode JPEG";
    }
    return ok;
}

}  // namespace glowmere
