// A JSON reader that walks a document from a stream, value by value, as the reader of a schema
// asks for them: only the values it keeps are made, the rest is passed over, and memory stays
// that of one block of the file whatever its size. Line numbers go with every failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A document that is no JSON, or JSON that the reader of a schema does not take: the message
// names the line of the file where the fault stands.
class JsonError : public std::runtime_error {
  public:
    JsonError(uint64_t line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    uint64_t Line() const { return line_; }

  private:
    uint64_t line_;
};

// A failure of the stream itself (errno), apart from faults of the text.
class JsonReadError : public std::runtime_error {
  public:
    explicit JsonReadError(int error) : std::runtime_error("read failed"), error_(error) {}
    int Error() const { return error_; }

  private:
    int error_;
};

class JsonScanner {
  public:
    enum class Kind { OBJECT, ARRAY, STRING, NUMBER, BOOLEAN, NUL, END };

    // The stream stays the caller's. Reading starts at its current position.
    explicit JsonScanner(FILE* stream);

    // The kind of the next value, blanks passed over; END behind the last value of the document.
    Kind Peek();
    // The line (from 1) of the next value once Peek() found it.
    uint64_t Line() const { return line_; }

    // '{' then the keys one by one: NextKey is false at the '}' that closes the object.
    void BeginObject();
    bool NextKey(std::string& key);
    // '[' then the elements: NextElement is false at the ']' that closes the array.
    void BeginArray();
    bool NextElement();

    std::string String();
    double Number();
    bool Boolean();
    void Null();
    // The next value, whatever it is, passed over.
    void Skip();

    // The document ends after its value: nothing but blanks may follow.
    void Finish();

    // "expected a number" for the value at the current line.
    [[noreturn]] void Fail(const std::string& message) const;

  private:
    bool Fill();
    int PeekByte();
    void SkipBlanks();
    void Expect(char c, const char* what);
    void ReadString(std::string& out);
    void ReadEscape(std::string& out);
    uint32_t ReadHex4();
    void ReadLiteral(const char* word);
    void SkipString();
    void EnterContainer();
    // The separator before the next key or element; false at the closing bracket.
    bool NextMember(char close);

    FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    size_t position_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
    uint64_t line_ = 1;
    // One entry for every open object or array: whether its first member is still to come.
    std::vector<bool> first_;
};
