// Clip-control layer: the clip name at the start of a clip line's name text.
#include "host/clip_name.h"

#include <cstddef>

namespace {

constexpr size_t CLIP_NAME_LENGTH = 10;

bool IsQuote(char c) { return c == '\'' || c == '"'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// A closing quote wins over blanks, so a quoted name keeps its blanks; the caller has
// already stepped over the opening quote.
void ClipNameCopy(char* name, const char* text) {
    if (!name) return;
    if (!text) text = "";
    size_t available = 0;
    while (available < CLIP_NAME_LENGTH && text[available]) ++available;

    size_t length = available;
    for (size_t i = 0; i < available; ++i) {
        if (IsQuote(text[i])) {
            length = i;
            break;
        }
    }
    if (length == available) {
        for (size_t i = 0; i < available; ++i) {
            if (IsBlank(text[i])) {
                length = i;
                break;
            }
        }
    }
    for (size_t i = 0; i < length; ++i) name[i] = text[i];
    name[length] = 0;
}
