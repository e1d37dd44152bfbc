// One row of a comma-separated log as the standard-dialect readers walk it: field by field, a
// quoted field over the line ends inside it, and every line in pieces, so that no field is cut
// by the length of a line.
#pragma once

#include <cstddef>

#include "core/handle.h"
#include "read/event_place.h"
#include "read/line_reader.h"
#include "read/log_columns.h"

// How a row ended.
struct CsvRow {
    bool holdsText = false;     // some byte of it is no blank, tab or comma
    bool quotedLineEnd = false; // a quoted field went on over a line end
    bool openQuote = false;     // a quoted field was still open at the end of the file
    bool failed = false;        // the stream failed inside the row
};

namespace csv_row_detail {
inline bool HoldsText(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != ',') return true;
    return false;
}
} // namespace csv_row_detail

// The row that begins with the line in the handle's buffer, read with ReadLinePiece (goesOn as
// it said). take(column, text, length) receives each field whole (up to the longest whole
// text, or a comment's capacity where memory ran out); lines (unless null) gets every further
// line of the row. The handle then stands behind the row.
template <typename Take>
CsvRow WalkCsvRow(EdlHandle* handle, bool goesOn, EventLines* lines, Take take) {
    CsvRow row;
    char buffer[EDL_COMMENT_SIZE];
    CsvField field(&handle->logField, buffer, sizeof buffer);
    const char* cursor = handle->line;
    row.holdsText = csv_row_detail::HoldsText(cursor);
    // The next line or piece of the row into the line buffer; false when there is none.
    const auto next = [&](LinePiece which) {
        if (!ReadLinePiece(handle, handle->line, LINE_READ_SIZE, which, &goesOn)) {
            row.failed = ReadFailed(handle);
            return false;
        }
        cursor = handle->line;
        row.holdsText = row.holdsText || csv_row_detail::HoldsText(cursor);
        if (lines) lines->Add(handle, handle->line);
        return true;
    };
    for (size_t column = 0;; ++column) {
        CsvField::End end = field.Take(cursor, goesOn);
        for (;;) {
            if (end == CsvField::End::Piece) {
                if (!next(LinePiece::RestOfLine)) break;
                end = field.Resume(cursor, goesOn);
            } else if (end == CsvField::End::InQuotes) {
                row.quotedLineEnd = true;
                // A file that ends inside quotes ends the field there.
                if (!next(LinePiece::NextLineWithBlank)) {
                    row.openQuote = !row.failed;
                    break;
                }
                end = field.Continue(cursor, goesOn);
            } else {
                break;
            }
        }
        take(column, field.text(), field.length());
        if (end != CsvField::End::Comma) return row;
    }
}
