// Texts of a list in an HTML page.
#pragma once

#include <string_view>

#include "output.h"

// text as the content of an element or an attribute value in double quotes, which reads the
// same as HTML and as XML: UTF-8 (a text that is not valid UTF-8 taken as Latin-1), the
// characters of markup written as references, line feeds and tabs as references (an attribute
// keeps them), carriage returns left out and the other control characters, which neither
// language allows, shown as U+FFFD.
void AppendHtml(OutBuffer& out, std::string_view text);
