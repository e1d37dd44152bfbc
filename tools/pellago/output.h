// Output forms: aligned tables for a terminal, RFC 4180 CSV, and JSON text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Rows of cells printed in columns two blanks apart; trailing blanks are not printed.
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
size_t DisplayWidth(const std::string& text);

// One CSV field, quoted when it holds a comma, a double quote, CR or LF.
std::string CsvField(const std::string& text);
// Fields joined with commas and ended with CRLF.
std::string CsvRow(const std::vector<std::string>& fields);

// List texts are 8-bit: valid UTF-8 stays, anything else is taken as Latin-1.
std::string ToUtf8(const std::string& text);

// Writes text to stdout; a refused write is a ToolError (EXIT_OUTPUT).
void WriteOut(const std::string& text);
// Flushes stdout and reports a failed write the same way.
void FinishOut();
