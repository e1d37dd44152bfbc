// Text helpers shared by the whole library.
#pragma once

#include <cstddef>
#include <cstdint>

// Cuts trailing blanks and bytes that read as signed values below 30, looking at no more than
// size characters.
void TrimText(char* text, uint32_t size);
// The same for texts of 8-bit characters: bytes 128 to 255 are letters («é» in Latin-1) and stay.
void TrimTextKeepingHighBytes(char* text, uint32_t size);

// Length of text, never looking past max characters; a null text is empty.
size_t BoundedLength(const char* text, size_t max);

// Copies at most size - 1 characters of src (null: empty) and ends dst with a zero.
void CopyBounded(char* dst, const char* src, size_t size);

// Appends text (null: nothing) to the zero-terminated text in a field of size bytes, cut to fit.
void AppendBounded(char* field, size_t size, const char* text);

// Case-insensitive comparison of the start of text with keyword, for the keyword's length.
bool StartsWithNoCase(const char* text, const char* keyword);

// Turns carriage returns and line feeds among the first size characters into blanks, so that a
// caller's text written into a line cannot end the line or start another one.
void BlankLineEnds(char* text, size_t size);
