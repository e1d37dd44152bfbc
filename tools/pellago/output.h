// Output forms: aligned tables for a terminal, RFC 4180 CSV, and JSON text, all written to
// standard output through one buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Rows of cells printed in columns two blanks apart; trailing blanks are not printed. For small
// outputs: the widths come from every row, so it is printed whole at the end.
class Table {
  public:
    enum Align { LEFT, RIGHT };
    explicit Table(std::vector<std::string> header, std::vector<Align> align = {});
    void AddRow(std::vector<std::string> cells);
    // A line of its own between the rows, printed as it is and not measured.
    void AddNote(std::string line);
    std::string Render() const;

  private:
    struct Row {
        std::vector<std::string> cells;
        std::string note;
    };
    std::vector<Row> rows_;
    std::vector<Align> align_;
};

// Columns a text takes on a terminal: UTF-8 continuation bytes take none.
size_t DisplayWidth(std::string_view text);

// A cell padded with blanks to width columns; a wider cell is kept whole and pushes the rest
// of its row.
void AppendPadded(std::string& line, std::string_view cell, size_t width, Table::Align align);
// Control characters as escapes ("\t", "\x0D"), so that a table keeps its lines.
void AppendPrintable(std::string& line, std::string_view text);

// One CSV field, quoted when it holds a comma, a double quote, CR or LF.
void AppendCsvField(std::string& row, std::string_view text);
std::string CsvField(std::string_view text);
// Fields joined with commas and ended with CRLF.
std::string CsvRow(const std::vector<std::string>& fields);

// List texts are 8-bit: valid UTF-8 stays, anything else is taken as Latin-1.
bool IsUtf8(std::string_view text);
std::string ToUtf8(std::string_view text);
// One CSV field of a list text, taken as ToUtf8 does.
void AppendCsvUtf8(std::string& row, std::string_view text);
// A JSON string literal of text (taken as ToUtf8 does), escaped as the JSON library escapes.
void AppendJsonString(std::string& out, std::string_view text);

// Standard output. Everything the commands print goes through one buffer, written in large
// blocks; a refused write is a ToolError (EXIT_OUTPUT).
void WriteOut(std::string_view text);
// The buffer itself, for long outputs that build their records in place; each record ends
// with EndOfRecord(), which writes the buffer once it holds a block (on a terminal, at once).
std::string& Out();
void EndOfRecord();
// Writes what is buffered and flushes stdout, reporting a failed write the same way.
void FinishOut();
