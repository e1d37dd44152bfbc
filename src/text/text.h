// Text helpers shared by the whole library.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Cuts trailing blanks and bytes that read as signed values below 30, looking at no more than
// size characters.
void TrimText(char* text, uint32_t size);
// The same for texts of 8-bit characters: bytes 128 to 255 are letters («é» in Latin-1) and stay.
void TrimTextKeepingHighBytes(char* text, uint32_t size);

// Length of text, never looking past max characters; a null text is empty.
size_t BoundedLength(const char* text, size_t max);

// Copies at most size - 1 characters of src (null: empty) and ends dst with a zero.
void CopyBounded(char* dst, const char* src, size_t size);

// memcpy for a count known only when it runs, up to a field's size: made by the C library,
// whose short copies start faster than the string instructions a compiler puts in for a copy
// it knows the largest size of.
void CopyBytes(char* dst, const char* src, size_t count);

// Appends text (null: nothing) to the zero-terminated text in a field of size bytes, cut to fit.
void AppendBounded(char* field, size_t size, const char* text);

// ASCII case folding, the same in every locale: keywords are ASCII, and the readers run it for
// every character they compare.
constexpr char FoldAscii(char c) {
    return static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26u ? 0x20 : 0));
}
constexpr char UpperAscii(char c) {
    return static_cast<char>(c & (static_cast<unsigned char>(c - 'a') < 26u ? ~0x20 : ~0));
}

// edlFixString for the first length characters of src at most (it also ends at a zero), into
// a field of size bytes. Returns the characters of src gone through: at its zero, all of them.
size_t FixText(char* dst, const char* src, size_t length, size_t size);
// FixText for a src whose first length characters may all be read, a zero among them or not;
// it is looked at in blocks.
size_t FixReadableText(char* dst, const char* src, size_t length, size_t size);

// Case-insensitive comparison of the start of text with keyword, for the keyword's length. A
// null text matches nothing.
inline bool StartsWithNoCase(const char* text, const char* keyword) {
    if (!text) return false;
    for (; *keyword; ++text, ++keyword)
        if (FoldAscii(*text) != FoldAscii(*keyword)) return false;
    return true;
}

// StartsWithNoCase for a keyword written where it is called: its letters are told from the
// other characters when it is compiled, so each character costs one comparison.
template <size_t N> inline bool StartsWithKeyword(const char* text, const char (&keyword)[N]) {
    if (!text) return false;
    for (size_t i = 0; i + 1 < N; ++i) {
        const char k = keyword[i];
        const bool letter = static_cast<unsigned char>((k | 0x20) - 'a') < 26u;
        if (letter ? (text[i] | 0x20) != (k | 0x20) : text[i] != k) return false;
    }
    return true;
}

// Turns carriage returns and line feeds among the first size characters into blanks, so that a
// caller's text written into a line cannot end the line or start another one.
void BlankLineEnds(char* text, size_t size);

// The zero-terminated text in a field of size bytes, all of which may be read (a record's text
// buffer), copied with its zero into dst, which has room for size bytes; without a zero in the
// field, its first size - 1 characters. Returns the text's length. The field is looked at in
// blocks, what stands behind the zero copied with them: the length is told by the zero alone.
// Inline, since records copy a few short texts each.
inline size_t CopyFieldText(char* dst, const char* src, size_t size) {
    if (size == 0) return 0;
#if defined(__SSE2__)
    if (size >= 16) {
        // Sixteen at a time, the last sixteen of the field again where fewer are left: those
        // looked at again hold no zero, so the first zero found is the text's end.
        for (size_t at = 0;;) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), chunk);
            const auto zeros = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
            if (zeros) {
                const size_t length = at + static_cast<size_t>(__builtin_ctz(zeros));
                if (length < size - 1) return length;
                break;
            }
            if (at + 16 >= size) break;
            at = size - (at + 16) >= 16 ? at + 16 : size - 16;
        }
        dst[size - 1] = 0;
        return size - 1;
    }
#endif
    size_t length = 0;
    while (length < size - 1 && src[length]) {
        dst[length] = src[length];
        ++length;
    }
    dst[length] = 0;
    return length;
}
