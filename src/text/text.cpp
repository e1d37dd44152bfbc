// Exported text helpers and the small text operations the library shares.
#include "text/text.h"

#include <cctype>
#include <cstring>

#include "pellago/pellago.h"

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

void AppendBounded(char* field, size_t size, const char* text) {
    if (!field || size == 0) return;
    const size_t used = BoundedLength(field, size - 1);
    CopyBounded(field + used, text, size - used);
}

bool StartsWithNoCase(const char* text, const char* keyword) {
    if (!text) return false;
    for (; *keyword; ++text, ++keyword) {
        if (tolower(static_cast<unsigned char>(*text)) !=
            tolower(static_cast<unsigned char>(*keyword)))
            return false;
    }
    return true;
}

void edlFixString(char* dst, const char* src, uint32_t size) {
    if (!dst || size == 0) return;
    size_t written = 0;
    // Line ends are dropped without leaving a gap, so the text stays contiguous.
    for (const char* p = src ? src : ""; *p && written < size - 1; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n') continue;
        dst[written++] = (c < 32 || c == 255) ? '!' : static_cast<char>(c);
    }
    dst[written] = 0;
}

namespace {
struct ExtensionRow {
    uint32_t format;
    const char* extension;
    const char* second;
};

constexpr ExtensionRow extensionTable[] = {
    {3, "txt", "*"},   {36, "txt", "*"},   {37, "txt", "*"},    {38, "txt", "*"},
    {39, "txt", "*"},  {4, "edl", "txt"},  {5, "alg", "ale"},   {6, "cbi", ""},
    {12, "log", "edl"}, {17, "log", "edl"}, {26, "log", "edl"}, {41, "log", "edl"},
    {18, "emc", "log"}, {22, "odb", ""},    {23, "pl*", "log"}, {25, "omf", "omfi"},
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
