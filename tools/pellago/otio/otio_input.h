// An .otio file as an input of every command: its timeline is made into a CMX 3600 list of the
// standard dialect through the library, which the commands then read as they read any list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../catalogue.h"

namespace otio {

// Whether path names an .otio file by its extension (any case).
bool HasOtioExtension(const std::string& path);
// Whether a file begins as an OTIO document does: a JSON object that names an OTIO_SCHEMA among
// its first keys.
bool LooksLikeOtio(const std::string& path);

// What reading the timeline gave beside its list.
struct InputFacts {
    std::string title;
    uint32_t mode = 0; // the timecode mode and frame rate of the list
    uint32_t frameRate = 0;
    std::vector<uint64_t> lines; // for each event of the list, the line of the file it comes from
    std::string trackNames[24];  // the timeline's track behind each track of the list
    int64_t start = 0;           // the timeline's first and last frame in record time
    int64_t end = 0;
    uint32_t video = 0; // the tracks of the list that its events are on
    uint32_t audio = 0;
};

// Reads the timeline of the file at path (shown in messages as shownName) and writes its events
// to listPath as a CMX 3600 list of the standard dialect. rate: the caller's, for a timeline whose
// rate it shares and that names no counting. What cannot be carried over goes to standard error
// as one line each. ToolError (EXIT_INPUT) for a file that is no timeline a list can be made of,
// naming the line; (EXIT_OUTPUT) when listPath cannot be written.
InputFacts ConvertToList(const std::string& path, const std::string& shownName, Rate rate,
                         const std::string& listPath);

} // namespace otio
