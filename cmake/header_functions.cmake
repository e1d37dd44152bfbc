# The names of the functions that the public header declares with EDL_API, in header order: the
# one list that the exports of the shared library follow.
function(pellago_header_functions header out)
  file(READ ${header} text)
  string(REGEX MATCHALL "EDL_API[^;(#\n]*[ *]edl[A-Za-z0-9_]*[ \t]*\\(" declarations "${text}")
  set(names "")
  foreach(declaration ${declarations})
    string(REGEX REPLACE ".*[ *](edl[A-Za-z0-9_]*)[ \t]*\\($" "\\1" name "${declaration}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
