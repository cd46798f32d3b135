// AVX2 pixel routines, used when the processor has AVX2: eight 32-bit or sixteen 16-bit
// pixels at a time, with the same 16-bit lane arithmetic as the SSE2 set (see there).
// Only these functions are compiled for AVX2, so nothing else of the program can end
// up using instructions the processor lacks.
#include "graphics/BlendKernels.h"

#include <immintrin.h>

#include <cstring>

// The target attribute lets GCC and Clang compile just the marked functions with AVX2
// instructions; the inline helpers carry it too, so that they can be inlined into the AVX2
// functions.
#define GLIM_AVX2 __attribute__((target("avx2")))

namespace {

// Reads eight alpha bytes as one integer without any alignment need: 0 means all eight are
// transparent, all ones means all eight are 255.
inline uint64_t Load8(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The bytes of ifSet are taken where the mask byte has its top bit set; with the 0x00FFFFFF mask,
// each pixel's three low bytes come from ifSet and its top byte stays as in otherwise.
GLIM_AVX2 inline __m256i Select(__m256i mask, __m256i ifSet, __m256i otherwise)
{
    return _mm256_blendv_epi8(otherwise, ifSet, mask);
}

// (d*255 + o*(s-d)) >> 8 per 16-bit lane, which is d*(255-o) + o*s ≥ 0 and at most 65025, so the
// wrapped 16-bit products still add up exactly; e.g. d=100, s=200, o=128 gives (25500+12800)>>8 =
// 149. o=255 gives s-1 for d=0 and s=255, and o=0 gives d-1 for d=200, hence the exact selects
// after it.
GLIM_AVX2 inline __m256i Mix(__m256i d, __m256i s, __m256i o)
{
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(d, 8), d), _mm256_mullo_epi16(o, _mm256_sub_epi16(s, d))),
        8);
}

GLIM_AVX2 inline __m256i Load(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

GLIM_AVX2 inline void Store(void* p, __m256i v)
{
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// o = (opacity * alpha) >> 8 over the channel lanes of the pixels that unpacklo (0, 1,
// 4, 5) and unpackhi (2, 3, 6, 7) widen.
GLIM_AVX2 inline void OpacityLanes(__m256i a32, __m256i opacity, __m256i& lo, __m256i& hi)
{
    // The alpha sits in the low half of each 32-bit lane and the opacity broadcast has a zero high
    // half, so o lands in the low half only and is then copied into both halves.
    const __m256i o = _mm256_srli_epi16(_mm256_mullo_epi16(a32, opacity), 8);
    const __m256i both = _mm256_or_si256(o, _mm256_slli_epi32(o, 16));
    // Each pixel's o fills the four channel lanes of that pixel in the widened layout.
    lo = _mm256_unpacklo_epi32(both, both);
    hi = _mm256_unpackhi_epi32(both, both);
}

// Eight pixels a step; a block with no alpha leaves its destination untouched, and at full opacity
// a fully opaque block copies the source colour and keeps the destination's top byte.
GLIM_AVX2 void Alpha32(uint32_t* dst, const uint32_t* src, const uint8_t* alpha, int count, uint8_t opacity)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i opacityLanes = _mm256_set1_epi32(opacity);
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const bool full = opacity == 255;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t a8 = Load8(alpha + i);
        if (a8 == 0)
            continue;
        const __m256i s = Load(src + i);
        const __m256i d = Load(dst + i);
        if (full && a8 == ~uint64_t{0}) {
            Store(dst + i, Select(rgb, s, d));
            continue;
        }
        // The eight alpha bytes widened to one 32-bit lane per pixel, in pixel order, for the
        // per-pixel compares below.
        const __m256i a = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(a8)));
        __m256i olo, ohi;
        OpacityLanes(a, opacityLanes, olo, ohi);
        const __m256i lo = Mix(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), olo);
        const __m256i hi = Mix(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), ohi);
        // Unpacking and packing both work within each 128-bit half, so the pack restores the pixel
        // order.
        __m256i r = _mm256_packus_epi16(lo, hi);
        if (full)
            r = Select(_mm256_cmpeq_epi32(a, opaque), s, r);
        // An alpha of 0 keeps the destination exactly, since Mix with o=0 darkens it by one, e.g.
        // 200 to 199.
        r = Select(_mm256_cmpeq_epi32(a, zero), d, r);
        Store(dst + i, Select(rgb, r, d));
    }
    // The fewer than eight pixels left over go to the SSE2 kernel at the same offsets.
    Sse2Kernels().Alpha32(dst + i, src + i, alpha + i, count - i, opacity);
}

GLIM_AVX2 void Tint32(uint32_t* dst, const uint32_t* src, const uint8_t* alpha, int count, uint8_t opacity,
                      uint8_t tint, uint32_t color)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i opacityLanes = _mm256_set1_epi32(opacity);
    const __m256i zero = _mm256_setzero_si256();
    // The tinted channel is (color*(256-tint) + s*tint) >> 8, at most 255*256 = 65280, so it fits
    // an unsigned 16-bit lane; e.g. tint 0 gives the colour itself.
    const int k = 256 - tint;
    // The colour's high byte goes to the pixel's lowest byte and its low byte to the third, the
    // same swap as in Fill32; the fourth lane's base is 0, and that lane is dropped by the final
    // select.
    const short b0 = static_cast<short>(((color >> 16) & 0xFF) * k);
    const short b1 = static_cast<short>(((color >> 8) & 0xFF) * k);
    const short b2 = static_cast<short>((color & 0xFF) * k);
    const __m256i base = _mm256_setr_epi16(b0, b1, b2, 0, b0, b1, b2, 0, b0, b1, b2, 0, b0, b1, b2, 0);
    const __m256i tintLanes = _mm256_set1_epi16(tint);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t a8 = Load8(alpha + i);
        if (a8 == 0)
            continue;
        const __m256i s = Load(src + i);
        const __m256i d = Load(dst + i);
        const __m256i a = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(a8)));
        __m256i olo, ohi;
        OpacityLanes(a, opacityLanes, olo, ohi);
        const __m256i mlo =
            _mm256_srli_epi16(_mm256_add_epi16(base, _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tintLanes)), 8);
        const __m256i mhi =
            _mm256_srli_epi16(_mm256_add_epi16(base, _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tintLanes)), 8);
        const __m256i lo = Mix(_mm256_unpacklo_epi8(d, zero), mlo, olo);
        const __m256i hi = Mix(_mm256_unpackhi_epi8(d, zero), mhi, ohi);
        __m256i r = _mm256_packus_epi16(lo, hi);
        r = Select(_mm256_cmpeq_epi32(a, zero), d, r);
        Store(dst + i, Select(rgb, r, d));
    }
    Sse2Kernels().Tint32(dst + i, src + i, alpha + i, count - i, opacity, tint, color);
}

// One opacity for the whole row, so no alpha bytes are read and every pixel is blended.
GLIM_AVX2 void Fill32(uint32_t* dst, int count, uint8_t a, uint32_t color)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i o = _mm256_set1_epi16(a);
    const __m256i zero = _mm256_setzero_si256();
    // The low and high bytes of the colour are swapped, e.g. 0x112233 gives 0x332211.
    const uint32_t pixel = ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
    // Widening the broadcast gives the same two pixels in the low and the high unpack, so one c
    // serves both.
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(pixel)), zero);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = Load(dst + i);
        const __m256i lo = Mix(_mm256_unpacklo_epi8(d, zero), c, o);
        const __m256i hi = Mix(_mm256_unpackhi_epi8(d, zero), c, o);
        Store(dst + i, Select(rgb, _mm256_packus_epi16(lo, hi), d));
    }
    Sse2Kernels().Fill32(dst + i, count - i, a, color);
}

GLIM_AVX2 void Add32(uint32_t* dst, const uint32_t* first, const uint32_t* second, int count)
{
    int i = 0;
    // Adds each byte with saturation, the top byte included; e.g. 200+100 gives 255.
    for (; i + 8 <= count; i += 8)
        Store(dst + i, _mm256_adds_epu8(Load(first + i), Load(second + i)));
    Sse2Kernels().Add32(dst + i, first + i, second + i, count - i);
}

// ---- 5-6-5 -----------------------------------------------------------------------------

struct TFields {
    // Each field of a 5-6-5 pixel, kept in its own 16-bit lane.
    __m256i R, G, B;
};

GLIM_AVX2 inline TFields Split(__m256i p)
{
    // Red is the top five bits, green the middle six and blue the low five.
    const __m256i m6 = _mm256_set1_epi16(63), m5 = _mm256_set1_epi16(31);
    return {_mm256_srli_epi16(p, 11), _mm256_and_si256(_mm256_srli_epi16(p, 5), m6), _mm256_and_si256(p, m5)};
}

GLIM_AVX2 inline __m256i Join(const TFields& f)
{
    // Fields must stay within 5, 6 and 5 bits, or they spill into their neighbours.
    return _mm256_or_si256(_mm256_slli_epi16(f.R, 11), _mm256_or_si256(_mm256_slli_epi16(f.G, 5), f.B));
}

GLIM_AVX2 inline __m256i Blend16(__m256i s, __m256i d, __m256i o)
{
    // Field values are at most 63, so Mix stays exact, and its result is never above the larger
    // input, so it still fits the field.
    const TFields fs = Split(s), fd = Split(d);
    return Join({Mix(fd.R, fs.R, o), Mix(fd.G, fs.G, o), Mix(fd.B, fs.B, o)});
}

GLIM_AVX2 void Alpha16(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int count, uint8_t opacity,
                       const TPixelFormat& format)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opacityLanes = _mm256_set1_epi16(opacity);
    const __m256i opaque = _mm256_set1_epi16(255);
    const __m128i none = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi8(-1);
    const bool full = opacity == 255;
    int i = 0;
    // Sixteen pixels a step, with one alpha byte each; a movemask of 0xFFFF means all sixteen
    // bytes matched.
    for (; i + 16 <= count; i += 16) {
        const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a16, none)) == 0xFFFF)
            continue;
        const __m256i s = Load(src + i);
        // At full opacity sixteen opaque alphas copy the source without reading the destination.
        if (full && _mm_movemask_epi8(_mm_cmpeq_epi8(a16, all)) == 0xFFFF) {
            Store(dst + i, s);
            continue;
        }
        const __m256i d = Load(dst + i);
        const __m256i a = _mm256_cvtepu8_epi16(a16);
        // o = (alpha*opacity) >> 8, e.g. 128 and 255 give 127.
        const __m256i o = _mm256_srli_epi16(_mm256_mullo_epi16(a, opacityLanes), 8);
        __m256i r = Blend16(s, d, o);
        // o of 0 keeps the destination exactly, which also covers a nonzero alpha that a low
        // opacity rounds to 0.
        r = Select(_mm256_cmpeq_epi16(o, zero), d, r);
        if (full)
            r = Select(_mm256_cmpeq_epi16(a, opaque), s, r);
        Store(dst + i, r);
    }
    Sse2Kernels().Alpha16(dst + i, src + i, alpha + i, count - i, opacity, format);
}

GLIM_AVX2 void Tint16(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int count, uint8_t opacity,
                      uint8_t tint, uint16_t color16, const TPixelFormat& format)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opacityLanes = _mm256_set1_epi16(opacity);
    const __m256i tintLanes = _mm256_set1_epi16(tint);
    // The base fields are at most 63*256 = 16128, so base plus field*tint fits 16 bits.
    const __m256i k = _mm256_set1_epi16(static_cast<short>(256 - tint));
    const TFields c = Split(_mm256_set1_epi16(static_cast<short>(color16)));
    const TFields base = {_mm256_mullo_epi16(c.R, k), _mm256_mullo_epi16(c.G, k), _mm256_mullo_epi16(c.B, k)};
    const __m128i none = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(a16, none)) == 0xFFFF)
            continue;
        __m256i s = Load(src + i);
        const __m256i d = Load(dst + i);
        const __m256i o = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(a16), opacityLanes), 8);
        // Tint 255 leaves the source fields as they are; tint 0 replaces them with the colour's
        // fields.
        if (tint != 255) {
            const TFields f = Split(s);
            s = Join({_mm256_srli_epi16(_mm256_add_epi16(base.R, _mm256_mullo_epi16(f.R, tintLanes)), 8),
                      _mm256_srli_epi16(_mm256_add_epi16(base.G, _mm256_mullo_epi16(f.G, tintLanes)), 8),
                      _mm256_srli_epi16(_mm256_add_epi16(base.B, _mm256_mullo_epi16(f.B, tintLanes)), 8)});
        }
        __m256i r = Blend16(s, d, o);
        r = Select(_mm256_cmpeq_epi16(o, zero), d, r);
        Store(dst + i, r);
    }
    Sse2Kernels().Tint16(dst + i, src + i, alpha + i, count - i, opacity, tint, color16, format);
}

GLIM_AVX2 void Fill16(uint16_t* dst, int count, uint8_t a, uint16_t color16, const TPixelFormat& format)
{
    const __m256i o = _mm256_set1_epi16(a);
    const __m256i c = _mm256_set1_epi16(static_cast<short>(color16));
    int i = 0;
    // Every pixel is blended with the same colour and opacity; there is no alpha to skip on.
    for (; i + 16 <= count; i += 16)
        Store(dst + i, Blend16(c, Load(dst + i), o));
    Sse2Kernels().Fill16(dst + i, count - i, a, color16, format);
}

GLIM_AVX2 void Add16(uint16_t* dst, const uint16_t* first, const uint16_t* second, int count,
                     const TPixelFormat& format)
{
    const __m256i m6 = _mm256_set1_epi16(63), m5 = _mm256_set1_epi16(31);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const TFields f = Split(Load(first + i));
        const TFields s = Split(Load(second + i));
        // Each field is summed and clamped to its width, e.g. red 20+15 gives 31; the sum is at
        // most 126, so the signed minimum is exact.
        Store(dst + i, Join({_mm256_min_epi16(_mm256_add_epi16(f.R, s.R), m5),
                             _mm256_min_epi16(_mm256_add_epi16(f.G, s.G), m6),
                             _mm256_min_epi16(_mm256_add_epi16(f.B, s.B), m5)}));
    }
    Sse2Kernels().Add16(dst + i, first + i, second + i, count - i, format);
}

// ---- Real-position draw ------------------------------------------------------------------

GLIM_AVX2 inline __m256i Weighted(__m256i v00, __m256i v10, __m256i v01, __m256i v11, const __m256i (&w)[4])
{
    // Sum of weights is at most 255, so the weighted sum fits 16 bits.
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v00, w[0]), _mm256_mullo_epi16(v10, w[1])),
                                              _mm256_add_epi16(_mm256_mullo_epi16(v01, w[2]), _mm256_mullo_epi16(v11, w[3]))),
                             8);
}

// The 128-bit form for eight 16-bit lanes, broadcasting the weights on each call.
GLIM_AVX2 inline __m128i Weighted(__m128i v00, __m128i v10, __m128i v01, __m128i v11, const TBilinearWeights& w)
{
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v00, _mm_set1_epi16(static_cast<short>(w.W00))),
                                    _mm_mullo_epi16(v10, _mm_set1_epi16(static_cast<short>(w.W10)))),
                      _mm_add_epi16(_mm_mullo_epi16(v01, _mm_set1_epi16(static_cast<short>(w.W01))),
                                    _mm_mullo_epi16(v11, _mm_set1_epi16(static_cast<short>(w.W11))))),
        8);
}

// Eight alpha bytes widened to 16-bit lanes.
GLIM_AVX2 inline __m128i Bytes8(const uint8_t* p)
{
    return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

GLIM_AVX2 inline __m256i Bytes16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// What Real32 needs of its call, set up once per row.
struct TReal32Lanes {
    // The four bilinear weights, each broadcast to every 16-bit lane.
    __m256i Weights[4];
    // Each channel's tint term color*(256-tint), laid out as in Tint32.
    __m256i Base;
    __m256i Tint;
    __m128i Opacity;
    // Used by the 128-bit Weighted for the alpha of eight pixels.
    const TBilinearWeights* W;
    uint8_t OpacityByte;
    // 0 leaves the interpolated colour untinted.
    uint8_t TintByte;
};

// Eight destination pixels from nine source pixels and alpha bytes of each of the two rows.
GLIM_AVX2 inline void Real32Block(uint32_t* dst, const uint32_t* src0, const uint32_t* src1, const uint8_t* alpha0,
                                  const uint8_t* alpha1, const TReal32Lanes& l)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i zero = _mm256_setzero_si256();
    // Each pixel's four corner alphas come from bytes 0..8 of both rows; all of them zero means
    // every weighted alpha is zero, and the block is left alone.
    if ((Load8(alpha0) | Load8(alpha0 + 1) | Load8(alpha1) | Load8(alpha1 + 1)) == 0)
        return;
    // Alpha is interpolated from the four corners of each pixel, the right and the lower neighbour
    // included.
    const __m128i a = Weighted(Bytes8(alpha0), Bytes8(alpha0 + 1), Bytes8(alpha1), Bytes8(alpha1 + 1), *l.W);
    const __m128i o16 = l.OpacityByte == 255 ? a : _mm_srli_epi16(_mm_mullo_epi16(a, l.Opacity), 8);
    // Widened to one 32-bit lane per pixel and then spread over its channel lanes, as in
    // OpacityLanes.
    const __m256i o32 = _mm256_cvtepu16_epi32(o16);
    const __m256i both = _mm256_or_si256(o32, _mm256_slli_epi32(o32, 16));
    const __m256i olo = _mm256_unpacklo_epi32(both, both), ohi = _mm256_unpackhi_epi32(both, both);

    // Nine source pixels of each row are read: the second load starts one pixel further.
    const __m256i s00 = Load(src0), s10 = Load(src0 + 1), s01 = Load(src1), s11 = Load(src1 + 1);
    __m256i clo = Weighted(_mm256_unpacklo_epi8(s00, zero), _mm256_unpacklo_epi8(s10, zero),
                           _mm256_unpacklo_epi8(s01, zero), _mm256_unpacklo_epi8(s11, zero), l.Weights);
    __m256i chi = Weighted(_mm256_unpackhi_epi8(s00, zero), _mm256_unpackhi_epi8(s10, zero),
                           _mm256_unpackhi_epi8(s01, zero), _mm256_unpackhi_epi8(s11, zero), l.Weights);
    if (l.TintByte != 0) {
        clo = _mm256_srli_epi16(_mm256_add_epi16(l.Base, _mm256_mullo_epi16(clo, l.Tint)), 8);
        chi = _mm256_srli_epi16(_mm256_add_epi16(l.Base, _mm256_mullo_epi16(chi, l.Tint)), 8);
    }
    const __m256i d = Load(dst);
    __m256i r =
        _mm256_packus_epi16(Mix(_mm256_unpacklo_epi8(d, zero), clo, olo), Mix(_mm256_unpackhi_epi8(d, zero), chi, ohi));
    // A pixel whose interpolated alpha is 0 keeps its destination exactly.
    r = Select(_mm256_cmpeq_epi32(_mm256_cvtepu16_epi32(a), zero), d, r);
    Store(dst, Select(rgb, r, d));
}

// The source and alpha rows must hold count + 1 entries, since each pixel reads its right
// neighbour; a full block ending at count reads index count.
GLIM_AVX2 void Real32(uint32_t* dst, const uint32_t* src0, const uint32_t* src1, const uint8_t* alpha0,
                      const uint8_t* alpha1, int count, const TBilinearWeights& w, uint8_t opacity, uint8_t tint,
                      uint32_t color)
{
    constexpr int kBlock = 8;
    const int k = 256 - tint;
    const short b0 = static_cast<short>(((color >> 16) & 0xFF) * k);
    const short b1 = static_cast<short>(((color >> 8) & 0xFF) * k);
    const short b2 = static_cast<short>((color & 0xFF) * k);
    const TReal32Lanes lanes{
        {_mm256_set1_epi16(static_cast<short>(w.W00)), _mm256_set1_epi16(static_cast<short>(w.W10)),
         _mm256_set1_epi16(static_cast<short>(w.W01)), _mm256_set1_epi16(static_cast<short>(w.W11))},
        _mm256_setr_epi16(b0, b1, b2, 0, b0, b1, b2, 0, b0, b1, b2, 0, b0, b1, b2, 0),
        _mm256_set1_epi16(tint),
        _mm_set1_epi16(opacity),
        &w,
        opacity,
        tint};
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        Real32Block(dst + i, src0 + i, src1 + i, alpha0 + i, alpha1 + i, lanes);
    if (i == count)
        return;
    // The small pictures of the particles leave most of their pixels in the last partial
    // block: it runs through the same eight lanes on zero-padded copies (a lane with no
    // alpha leaves its pixel alone) rather than pixel by pixel.
    const int rest = count - i;
    // The copies hold one block plus the extra neighbour, and the alpha copies keep bytes up to 8
    // for the shifted load.
    uint32_t d[kBlock] = {}, s0[kBlock + 1] = {}, s1[kBlock + 1] = {};
    uint8_t a0[2 * kBlock] = {}, a1[2 * kBlock] = {};
    std::memcpy(d, dst + i, sizeof(uint32_t) * rest);
    // E.g. count 13: one full block, then rest 5, with 5 destination pixels and 6 source pixels
    // and alpha bytes per row.
    std::memcpy(s0, src0 + i, sizeof(uint32_t) * (rest + 1));
    std::memcpy(s1, src1 + i, sizeof(uint32_t) * (rest + 1));
    std::memcpy(a0, alpha0 + i, rest + 1);
    std::memcpy(a1, alpha1 + i, rest + 1);
    Real32Block(d, s0, s1, a0, a1, lanes);
    // Only the rest pixels are written back, so anything the padded lanes produce is dropped.
    std::memcpy(dst + i, d, sizeof(uint32_t) * rest);
}

GLIM_AVX2 void Real16(uint16_t* dst, const uint16_t* src0, const uint16_t* src1, const uint8_t* alpha0,
                      const uint8_t* alpha1, int count, const TBilinearWeights& w, uint8_t opacity, uint8_t tint,
                      uint16_t color16, const TPixelFormat& format)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights[4] = {_mm256_set1_epi16(static_cast<short>(w.W00)), _mm256_set1_epi16(static_cast<short>(w.W10)),
                                _mm256_set1_epi16(static_cast<short>(w.W01)), _mm256_set1_epi16(static_cast<short>(w.W11))};
    const __m256i opacityLanes = _mm256_set1_epi16(opacity);
    const __m256i tintLanes = _mm256_set1_epi16(tint);
    const __m256i k = _mm256_set1_epi16(static_cast<short>(256 - tint));
    const TFields c = Split(_mm256_set1_epi16(static_cast<short>(color16)));
    const TFields base = {_mm256_mullo_epi16(c.R, k), _mm256_mullo_epi16(c.G, k), _mm256_mullo_epi16(c.B, k)};
    int i = 0;
    // Sixteen pixels a step; the loads at i+1 read 17 source pixels and alpha bytes, so the rows
    // need count + 1 entries here as well.
    for (; i + 16 <= count; i += 16) {
        const __m256i a = Weighted(Bytes16(alpha0 + i), Bytes16(alpha0 + i + 1), Bytes16(alpha1 + i),
                                   Bytes16(alpha1 + i + 1), weights);
        // All sixteen interpolated alphas being zero leaves the block untouched.
        if (_mm256_testz_si256(a, a))
            continue;
        const __m256i o = opacity == 255 ? a : _mm256_srli_epi16(_mm256_mullo_epi16(a, opacityLanes), 8);
        const TFields f00 = Split(Load(src0 + i)), f10 = Split(Load(src0 + i + 1));
        const TFields f01 = Split(Load(src1 + i)), f11 = Split(Load(src1 + i + 1));
        TFields v = {Weighted(f00.R, f10.R, f01.R, f11.R, weights), Weighted(f00.G, f10.G, f01.G, f11.G, weights),
                     Weighted(f00.B, f10.B, f01.B, f11.B, weights)};
        // Tint is applied only strictly between 0 and 255; both ends leave the interpolated fields
        // as they are.
        if (tint != 0 && tint != 255)
            v = {_mm256_srli_epi16(_mm256_add_epi16(base.R, _mm256_mullo_epi16(v.R, tintLanes)), 8),
                 _mm256_srli_epi16(_mm256_add_epi16(base.G, _mm256_mullo_epi16(v.G, tintLanes)), 8),
                 _mm256_srli_epi16(_mm256_add_epi16(base.B, _mm256_mullo_epi16(v.B, tintLanes)), 8)};
        const __m256i d = Load(dst + i);
        __m256i r = Blend16(Join(v), d, o);
        // o of 0 keeps the destination exactly.
        Store(dst + i, Select(_mm256_cmpeq_epi16(o, zero), d, r));
    }
    // The tail goes to the scalar kernel rather than to SSE2.
    ScalarKernels().Real16(dst + i, src0 + i, src1 + i, alpha0 + i, alpha1 + i, count - i, w, opacity, tint, color16,
                           format);
}

}  // namespace

const TBlendKernels* Avx2Kernels()
{
    // The pointers follow the member order of TBlendKernels, after the set's name.
    static const TBlendKernels kernels = {"avx2", Alpha32, Alpha16, Tint32, Tint16, Fill32,
                                          Fill16, Add32,   Add16,   Real32, Real16};
    // The support check runs once, on the first call; the CPU data is set up before it is queried,
    // and a processor without AVX2 gets null, so this set must not be used there.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kernels : nullptr;
}
