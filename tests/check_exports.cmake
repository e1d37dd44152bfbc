execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(expected edlClose edlDefExtension edlFixString edlInitEdlLineStruct edlInitEdlListStruct
  edlOpen edlReadColumnLine edlReadLine edlReadLineVB edlVersion edlWriteLine edlWriteLineVB
  edlGetReadPosition edlGetEventTcMode edlParseTimecode edlFormatTimecode edlGetTimecodeRate
  edlIsDropFrame edlGetFormatInfo edlGetFormatInfoAt)
set(found "")
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  if(name MATCHES "@")
    continue() # version-node markers
  endif()
  list(APPEND found ${name})
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
