// Bilinear resize that stays smooth for big reductions: the tent kernel is
// widened by the reduction factor, so every source pixel contributes (a 6000 x
// 4000 photo fitted to a screen does not alias). For enlargements it is plain
// bilinear interpolation between the four nearest pixel centres.
//
// Each output row is made from the source rows under it (vertical pass, straight
// over bytes) and then filtered along the row. Weights are fixed point with 14
// bits and sum to exactly one; SSE2 multiply-adds take the taps two at a time.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/graphics/graphics_helpers.h"
#include "runtime/graphics/parallel_rows.h"

namespace glowmere {

namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// For each output position: the first source index and its weights.
struct Filter {
    int maxTaps = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int16_t> weights;  // maxTaps per output position, padded with 0
    const int16_t* Weights(int o) const {
        return weights.data() + static_cast<size_t>(o) * maxTaps;
    }
};

Filter MakeFilter(int srcLen, int dstLen) {
    Filter f;
    const double scale = static_cast<double>(dstLen) / srcLen;
    const double support = scale < 1.0 ? 1.0 / scale : 1.0;
    f.maxTaps = static_cast<int>(std::ceil(support)) * 2 + 2;
    f.first.resize(dstLen);
    f.count.resize(dstLen);
    f.weights.assign(static_cast<size_t>(dstLen) * f.maxTaps, 0);
    std::vector<double> w(f.maxTaps);
    for (int o = 0; o < dstLen; ++o) {
        const double center = (o + 0.5) * srcLen / dstLen;
        const int lo = std::max(0, static_cast<int>(std::floor(center - support)));
        const int hi =
            std::min({srcLen, static_cast<int>(std::ceil(center + support)), lo + f.maxTaps});
        double sum = 0;
        for (int j = lo; j < hi; ++j) {
            const double t = std::abs(j + 0.5 - center) / support;
            w[j - lo] = t < 1.0 ? 1.0 - t : 0.0;
            sum += w[j - lo];
        }
        int16_t* out = f.weights.data() + static_cast<size_t>(o) * f.maxTaps;
        if (sum <= 0) {
            // Cannot happen for a kernel this wide; fall back to the nearest pixel.
            const int nearest = std::clamp(static_cast<int>(center), 0, srcLen - 1);
            f.first[o] = nearest;
            f.count[o] = 1;
            out[0] = kWeightOne;
            continue;
        }
        int32_t total = 0;
        int largest = 0;
        for (int j = 0; j < hi - lo; ++j) {
            out[j] = static_cast<int16_t>(std::lround(w[j] / sum * kWeightOne));
            total += out[j];
            if (out[j] > out[largest])
                largest = j;
        }
        // Rounding leftovers go to the biggest weight, so white stays white.
        out[largest] = static_cast<int16_t>(out[largest] + kWeightOne - total);
        f.first[o] = lo;
        f.count[o] = hi - lo;
    }
    return f;
}

uint8_t ToByte(int32_t acc) {
    return static_cast<uint8_t>(std::clamp(acc >> kWeightBits, 0, 255));
}

// Two 16-bit weights side by side, as the SSE2 multiply-add takes them.
[[maybe_unused]] int32_t WeightPair(int16_t a, int16_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
}

// out[i] = sum over k of rows[k][i] * w[k], for every byte of a source line.
void VerticalPass(const uint8_t* rows, size_t rowBytes, const int16_t* w, int count, uint8_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(kWeightOne >> 1);
    for (; i + 16 <= rowBytes; i += 16) {
        __m128i acc0 = round, acc1 = round, acc2 = round, acc3 = round;
        for (int k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;
            const __m128i wp = _mm_set1_epi32(WeightPair(w[k], pair ? w[k + 1] : 0));
            const __m128i a = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(rows + static_cast<size_t>(k) * rowBytes + i));
            const __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                         rows + static_cast<size_t>(k + 1) * rowBytes + i))
                                   : zero;
            const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
            const __m128i blo = _mm_unpacklo_epi8(b, zero), bhi = _mm_unpackhi_epi8(b, zero);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(alo, blo), wp));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(alo, blo), wp));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(ahi, bhi), wp));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(ahi, bhi), wp));
        }
        const __m128i lo =
            _mm_packs_epi32(_mm_srai_epi32(acc0, kWeightBits), _mm_srai_epi32(acc1, kWeightBits));
        const __m128i hi =
            _mm_packs_epi32(_mm_srai_epi32(acc2, kWeightBits), _mm_srai_epi32(acc3, kWeightBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < rowBytes; ++i) {
        int32_t acc = kWeightOne >> 1;
        for (int k = 0; k < count; ++k)
            acc += rows[static_cast<size_t>(k) * rowBytes + i] * w[k];
        out[i] = ToByte(acc);
    }
}

// One output row from a filtered source line.
void HorizontalPass(const uint8_t* line, const Filter& fx, int width, uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const int16_t* w = fx.Weights(x);
        const uint8_t* s = line + static_cast<size_t>(fx.first[x]) * 4;
        const int count = fx.count[x];
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i acc = _mm_set1_epi32(kWeightOne >> 1);
        for (int k = 0; k < count; k += 2, s += 8) {
            __m128i px;
            int32_t wp;
            if (k + 1 < count) {
                px = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
                wp = WeightPair(w[k], w[k + 1]);
            } else {
                int32_t one;
                std::memcpy(&one, s, 4);
                px = _mm_cvtsi32_si128(one);
                wp = WeightPair(w[k], 0);
            }
            // b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1, then one
            // multiply-add gives each channel's two taps.
            const __m128i p16 = _mm_unpacklo_epi8(px, zero);
            const __m128i pairs = _mm_unpacklo_epi16(p16, _mm_srli_si128(p16, 8));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, _mm_set1_epi32(wp)));
        }
        acc = _mm_srai_epi32(acc, kWeightBits);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
        out[x] = 0xFF000000u | static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
#else
        int32_t b = kWeightOne >> 1, g = b, r = b;
        for (int k = 0; k < count; ++k, s += 4) {
            b += s[0] * w[k];
            g += s[1] * w[k];
            r += s[2] * w[k];
        }
        out[x] = 0xFF000000u | (uint32_t{ToByte(r)} << 16) | (uint32_t{ToByte(g)} << 8) | ToByte(b);
#endif
    }
}

}  // namespace

bool ResizeBilinear(const CDisplayDib& src, int width, int height, CDisplayDib& dst) {
    if (&src == &dst)
        return false;
    if (src.IsEmpty() || width <= 0 || height <= 0) {
        dst.Destroy();
        return false;
    }
    if (!dst.Create(width, height))
        return false;

    const int srcW = src.GetWidth(), srcH = src.GetHeight();
    try {
        const Filter fx = MakeFilter(srcW, width);
        const Filter fy = MakeFilter(srcH, height);
        const size_t rowBytes = static_cast<size_t>(srcW) * 4;

        std::atomic<bool> failed{false};
        ParallelRows(0, height, static_cast<int64_t>(width) * height * 4, [&](int y0, int y1) {
            std::vector<uint8_t> line;
            try {
                line.resize(rowBytes);
            } catch (const std::bad_alloc&) {
                failed = true;  // an exception must not leave a worker thread
                return;
            }
            for (int y = y0; y < y1; ++y) {
                const uint8_t* rows = src.GetBits() + static_cast<size_t>(fy.first[y]) * rowBytes;
                VerticalPass(rows, rowBytes, fy.Weights(y), fy.count[y], line.data());
                HorizontalPass(line.data(), fx, width, dst.GetLine(y));
            }
        });
        if (failed)
            throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        dst.Destroy();
        return false;
    }
    return true;
}

}  // namespace glowmere
