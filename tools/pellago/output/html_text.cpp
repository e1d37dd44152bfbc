// Texts of a list in an HTML page.
#include "html_text.h"

#include <cstring>

namespace {

// Bytes that are written as they are: printable ASCII but the characters of markup.
constexpr bool IsPlain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' &&
           byte != '"' && byte != '\'';
}

// Room: 8 bytes a byte of text (a Latin-1 byte takes 2, a control character the 3 of U+FFFD,
// a reference at most 6).
char* PutHtml(char* out, std::string_view text, bool utf8) {
    const auto put = [&](const char* reference) {
        const size_t length = strlen(reference);
        memcpy(out, reference, length);
        out += length;
    };
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte)) {
            *out++ = c;
        } else if (byte >= 0x80) {
            if (utf8) {
                *out++ = c;
            } else {
                *out++ = static_cast<char>(0xC0 | (byte >> 6));
                *out++ = static_cast<char>(0x80 | (byte & 0x3F));
            }
        } else {
            switch (c) {
            case '&':
                put("&amp;");
                break;
            case '<':
                put("&lt;");
                break;
            case '>':
                put("&gt;");
                break;
            case '"':
                put("&quot;");
                break;
            case '\'':
                put("&#39;");
                break;
            case '\n':
                put("&#10;");
                break;
            case '\t':
                put("&#9;");
                break;
            case '\r':
                break;
            default:
                put("\xEF\xBF\xBD");
                break;
            }
        }
    }
    return out;
}

} // namespace

void AppendHtml(OutBuffer& out, std::string_view text) {
    size_t plain = 0;
    while (plain < text.size() && IsPlain(static_cast<unsigned char>(text[plain]))) ++plain;
    if (plain == text.size()) {
        out += text;
        return;
    }
    out += text.substr(0, plain);
    text.remove_prefix(plain);
    out.Commit(PutHtml(out.Room(8 * text.size()), text, IsUtf8(text)));
}
