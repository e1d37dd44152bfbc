// Output forms of the tool.
#include "output.h"

#include <algorithm>

#include "list_file.h"

Table::Table(std::vector<std::string> header, std::vector<Align> align) : align_(std::move(align)) {
    align_.resize(header.size(), LEFT);
    rows_.push_back({std::move(header), {}});
}

void Table::AddRow(std::vector<std::string> cells) {
    cells.resize(align_.size());
    rows_.push_back({std::move(cells), {}});
}

void Table::AddNote(std::string line) { rows_.push_back({{}, std::move(line)}); }

std::string Table::Render() const {
    std::vector<size_t> widths(align_.size(), 0);
    for (const Row& row : rows_)
        for (size_t column = 0; column < row.cells.size(); ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row.cells[column]));
    std::string text;
    for (const Row& row : rows_) {
        if (row.cells.empty()) {
            text += row.note + "\n";
            continue;
        }
        std::string line;
        for (size_t column = 0; column < row.cells.size(); ++column) {
            const std::string& cell = row.cells[column];
            if (column > 0) line += "  ";
            const std::string padding(widths[column] - DisplayWidth(cell), ' ');
            if (align_[column] == RIGHT)
                line += padding + cell;
            else
                line += cell + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

size_t DisplayWidth(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += CsvField(fields[i]);
    }
    return row + "\r\n";
}

namespace {

// Length of the UTF-8 sequence at text[i], 0 when none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t point;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, point = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, point = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, point = lead & 0x07u;
    else
        return 0;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
    static const uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < SMALLEST[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string ToUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            std::string latin1;
            for (char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x80) {
                    latin1 += c;
                } else {
                    latin1 += static_cast<char>(0xC0 | (byte >> 6));
                    latin1 += static_cast<char>(0x80 | (byte & 0x3F));
                }
            }
            return latin1;
        }
        i += length;
    }
    return text;
}

void WriteOut(const std::string& text) {
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size())
        throw ToolError(EXIT_OUTPUT, "standard output: write failed");
}

void FinishOut() {
    if (fflush(stdout) != 0 || ferror(stdout))
        throw ToolError(EXIT_OUTPUT, "standard output: write failed");
}
