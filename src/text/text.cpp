// Exported text helpers and the small text operations the library shares.
#include "text/text.h"

#include <cstdint>
#include <cstring>

#include "pellago/pellago.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t BoundedLength(const char* text, size_t max) {
    if (!text) return 0;
    const void* zero = memchr(text, 0, max);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : max;
}

void CopyBounded(char* dst, const char* src, size_t size) {
    if (!dst || size == 0) return;
    const size_t length = BoundedLength(src, size - 1);
    if (length) memcpy(dst, src, length);
    dst[length] = 0;
}

void CopyBytes(char* dst, const char* src, size_t count) { memcpy(dst, src, count); }

void AppendBounded(char* field, size_t size, const char* text) {
    if (!field || size == 0) return;
    const size_t used = BoundedLength(field, size - 1);
    CopyBounded(field + used, text, size - used);
}

void edlFixString(char* dst, const char* src, uint32_t size) { FixText(dst, src, SIZE_MAX, size); }

namespace {

// Bytes 32 to 254 are copied as they are.
bool IsPlainByte(char c) { return static_cast<unsigned char>(c - 32) < 223; }

#if defined(__SSE2__)
// Bit i: byte i of chunk is no plain byte. A byte plus one is at most 32 for the bytes 0 to 31
// and for 255.
unsigned OtherBytes(__m128i chunk) {
    const __m128i next = _mm_add_epi8(chunk, _mm_set1_epi8(1));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(next, _mm_set1_epi8(32)), next)));
}

// The plain run of the most (at least 8) characters at text, all of which may be read: sixteen
// or eight at a time, the last ones in a block that ends with them (those looked at again in
// it are plain).
size_t ReadablePlainRun(const char* text, size_t most) {
    const auto first = [](unsigned others) { return static_cast<size_t>(__builtin_ctz(others)); };
    if (most < 16) {
        const unsigned head = OtherBytes(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)));
        if (head & 0xFFu) return first(head);
        const size_t from = most - 8;
        const unsigned tail =
            OtherBytes(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + from))) & 0xFFu;
        return tail ? from + first(tail) : most;
    }
    size_t run = 0;
    for (; most - run >= 16; run += 16) {
        const unsigned others =
            OtherBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + run)));
        if (others) return run + first(others);
    }
    if (run == most) return most;
    const size_t from = most - 16;
    const unsigned others =
        OtherBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from)));
    return others ? from + first(others) : most;
}
#endif

// How many of the first most characters of text are plain bytes. READABLE: all most of them
// may be read, so they are looked at in blocks; else none behind a byte that is not plain.
template <bool READABLE> size_t PlainRun(const char* text, size_t most) {
#if defined(__SSE2__)
    if constexpr (READABLE) {
        if (most >= 8) return ReadablePlainRun(text, most);
    }
#endif
    size_t run = 0;
    while (run < most && IsPlainByte(text[run])) ++run;
    return run;
}

#if defined(__SSE2__)
// Fix for a readable src whose first most characters (at least 8) are all plain: copied in
// blocks as they are looked at, the last block ending with them, and the zero behind; false,
// with what was copied a start of what Fix copies, at the first block that is not plain.
bool CopyPlainBlocks(char* dst, const char* src, size_t most) {
    if (most < 16) {
        const size_t last = most - 8;
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + last));
        if ((OtherBytes(head) | OtherBytes(tail)) & 0xFFu) return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), head);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + last), tail);
    } else {
        for (size_t at = 0;;) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
            if (OtherBytes(chunk)) return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), chunk);
            if (at + 16 >= most) break;
            at = most - (at + 16) >= 16 ? at + 16 : most - 16;
        }
    }
    dst[most] = 0;
    return true;
}
#endif

// Kept out of line: the plain texts that FixReadableText copies itself need none of its state.
template <bool READABLE>
[[gnu::noinline]] size_t Fix(char* dst, const char* src, size_t length, size_t size) {
    if (!dst || size == 0) return 0;
    if (!src) length = 0;
    // Plain bytes are copied as runs; below 32 (and the terminating zero) a byte maps to 0 to
    // 31 here, and 255 to 255.
    size_t written = 0;
    size_t read = 0;
    while (written < size - 1 && read < length) {
        const size_t most = size - 1 - written < length - read ? size - 1 - written : length - read;
        const size_t run = PlainRun<READABLE>(src + read, most);
        memcpy(dst + written, src + read, run);
        written += run;
        read += run;
        if (run == most) break;
        const char c = src[read];
        if (c == 0) break;
        ++read;
        // Line ends are dropped without leaving a gap, so the text stays contiguous.
        if (c == '\r' || c == '\n') continue;
        dst[written++] = '!';
    }
    dst[written] = 0;
    return read;
}

} // namespace

size_t FixText(char* dst, const char* src, size_t length, size_t size) {
    return Fix<false>(dst, src, length, size);
}

size_t FixReadableText(char* dst, const char* src, size_t length, size_t size) {
#if defined(__SSE2__)
    // Most texts are plain throughout: copied as they are looked at.
    if (dst && src && size != 0) {
        const size_t most = size - 1 < length ? size - 1 : length;
        if (most >= 8 && CopyPlainBlocks(dst, src, most)) return most;
    }
#endif
    return Fix<true>(dst, src, length, size);
}

namespace {
struct ExtensionRow {
    uint32_t format;
    const char* extension;
    const char* second;
};

constexpr ExtensionRow extensionTable[] = {
    {3, "txt", "*"},    {36, "txt", "*"},    {37, "txt", "*"},    {38, "txt", "*"},
    {39, "txt", "*"},   {4, "edl", "txt"},   {5, "alg", "ale"},   {6, "cbi", ""},
    {12, "log", "edl"}, {17, "log", "edl"},  {26, "log", "edl"},  {41, "log", "edl"},
    {18, "emc", "log"}, {22, "odb", ""},     {23, "pl*", "log"},  {25, "omf", "omfi"},
    {40, "scx", "log"}, {42, "flx", "flex"}, {43, "flx", "flex"},
};
} // namespace

uint32_t edlDefExtension(uint32_t format, char* ext, char* second) {
    const char* extension = "edl";
    const char* other = "log";
    for (const ExtensionRow& row : extensionTable) {
        if (row.format == format) {
            extension = row.extension;
            other = row.second;
            break;
        }
    }
    if (ext) CopyBounded(ext, extension, 4);
    if (second) CopyBounded(second, other, 5);
    return 0;
}

void TrimText(char* text, uint32_t size) {
    if (!text) return;
    size_t length = BoundedLength(text, size);
    while (length > 0) {
        const signed char c = static_cast<signed char>(text[length - 1]);
        if (c != ' ' && c >= 30) break;
        --length;
    }
    text[length] = 0;
}

void TrimTextKeepingHighBytes(char* text, uint32_t size) {
    if (!text) return;
    size_t length = BoundedLength(text, size);
    while (length > 0) {
        const unsigned char c = static_cast<unsigned char>(text[length - 1]);
        if (c != ' ' && c >= 30) break;
        --length;
    }
    text[length] = 0;
}

void BlankLineEnds(char* text, size_t size) {
    if (!text) return;
    for (size_t i = 0; i < size && text[i]; ++i)
        if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}
