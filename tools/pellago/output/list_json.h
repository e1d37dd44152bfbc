// A list's header as JSON, as info --json prints it and events --json ends with it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pellago/pellago.h"

// "df", "pal"; "mode N" for a mode the tool has no name for.
std::string ModeName(uint32_t mode);
// Entries of the column order up to the last one in use.
std::vector<std::string> ColumnOrder(const EdlListStruct& list);
// format, title, timecodeMode, frameRate, rate, rateFromRecordTimes, audioRateKhz, flags,
// columnTitles, columnOrder, eventCount.
nlohmann::ordered_json ListJson(const EdlListStruct& list, uint64_t eventCount,
                                const EdlFileLook& look);
// A document as the tool prints it: two blanks a level, a line feed at the end.
std::string JsonDocument(const nlohmann::ordered_json& document);
