// Clip-control layer: the event reader's clip-name copy.
#pragma once

// Copies at most 10 characters of text into name (11 bytes). The name ends at an apostrophe
// or double quote within those 10 characters, else at the first blank or the end of text.
void ClipNameCopy(char* name, const char* text);
