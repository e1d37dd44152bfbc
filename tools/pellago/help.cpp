// Help text at the terminal's width.
#include "help.h"

#include <string_view>

#include "output.h"
#include "platform.h"

namespace {

// The fewest columns that a description keeps beside its name.
constexpr size_t NARROW_TEXT = 36;

// Where the continuation of line starts.
size_t HangingIndent(std::string_view line, size_t column) {
    // A line of blanks alone has no first character, so its lead is its whole length.
    const size_t lead = std::min(line.find_first_not_of(' '), line.size());
    // A description in CLI11's second column.
    if (lead < column && column >= 2 && line.size() > column && line[column - 2] == ' ' &&
        line[column - 1] == ' ' && line[column] != ' ')
        return column;
    // A short first cell and two blanks: "  1  usage: ...".
    const size_t gap = line.find("  ", lead);
    if (gap != std::string_view::npos) {
        // For "  1  usage: ..." lead is 2, the gap starts at 3 and the text at 5. A double blank
        // whose text starts beyond column is taken as part of the sentence, not as a cell border.
        const size_t text = line.find_first_not_of(' ', gap);
        if (text != std::string_view::npos && text <= column) return text;
    }
    return lead;
}

void AppendWrapped(std::string& out, std::string_view line, size_t width, size_t column) {
    if (DisplayWidth(line) <= width) {
        out += line;
        out += '\n';
        return;
    }
    size_t indent = HangingIndent(line, column);
    // Kept apart from indent, which may change below: this is a position in line where the words
    // begin, while indent is the margin of the output.
    const size_t textStart = indent;
    // The name and the blanks behind it are copied as they stand; only the text after them is
    // split into words.
    std::string current(line.substr(0, indent));
    // On a narrow terminal a description goes under its name.
    if (indent + NARROW_TEXT > width) {
        while (!current.empty() && current.back() == ' ') current.pop_back();
        // A line that was only indented leaves nothing here, so no empty line is written before
        // it.
        if (current.find_first_not_of(' ') != std::string::npos) {
            out += current;
            out += '\n';
        }
        const size_t lead = std::min(line.find_first_not_of(' '), line.size());
        // With lead 2, width 60 and a description at 30, 30 + 36 exceeds 60, so the text moves to
        // column 6. Half the width is the limit, which leaves room for words on a very narrow
        // terminal.
        indent = std::min(lead + 4, width / 2);
        current.assign(indent, ' ');
    }
    size_t shown = DisplayWidth(current);
    bool empty = true; // no word on the current line yet
    size_t start = textStart;
    while (start < line.size()) {
        // Runs of blanks between words shrink to one, but only in lines that had to be broken.
        const size_t wordStart = line.find_first_not_of(' ', start);
        if (wordStart == std::string_view::npos) break;
        size_t wordEnd = line.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = line.size();
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        const size_t wordWidth = DisplayWidth(word);
        // The 1 is the blank before the word: at width 80 with 75 columns shown, a word of 4 fits
        // and one of 5 moves down. Without the test of empty, an overlong word would first push
        // out a line holding nothing but the indent.
        if (!empty && shown + 1 + wordWidth > width) {
            out += current;
            out += '\n';
            current.assign(indent, ' ');
            shown = indent;
            empty = true;
        }
        if (!empty) {
            current += ' ';
            ++shown;
        }
        current += word;
        shown += wordWidth;
        empty = false;
        start = wordEnd;
    }
    out += current;
    out += '\n';
}

} // namespace

// Empty lines are kept, and a last line without a line feed gains one; an empty text stays empty.
std::string WrapText(const std::string& text, size_t width, size_t column) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        AppendWrapped(out, std::string_view(text).substr(start, end - start), width, column);
        start = end + 1;
    }
    return out;
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    const auto usage = usages_.find(app);
    if (usage == usages_.end()) return CLI::Formatter::make_usage(app, name);
    std::string text = get_label("Usage") + ": ";
    // Later usage lines start under the first one's text, behind as many blanks as the label
    // takes.
    const std::string indent(text.size(), ' ');
    for (size_t start = 0; start < usage->second.size();) {
        size_t end = usage->second.find('\n', start);
        if (end == std::string::npos) end = usage->second.size();
        if (start > 0) text += indent;
        text += usage->second.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return text;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    // CLI11's make_help calls the virtual make_usage, so lines given to SetUsage are wrapped here
    // too. The column width must be the formatter's own, since HangingIndent looks for
    // descriptions at exactly that position.
    return WrapText(CLI::Formatter::make_help(app, std::move(name), mode), TerminalWidth(),
                    get_column_width());
}
