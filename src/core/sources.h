// The sources of a format 45 list: the "*DS type=source name=value" lines of a file read, or
// the sources of the events written for the trailer. Kept in the order they came, and found
// by name in constant time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/kx_util.h"

struct EdlHandle;

// A source's name and value hold at most this many characters each.
constexpr size_t SOURCE_TEXT_LENGTH = 259;

// One source; one kxHeapAlloc block holds the entry and, behind it, its two texts.
struct SourceEntry {
    KxLink link; // first: the handle's list links the entries by it
    SourceEntry* nextOfHash;
    const char* name;
    const char* value;
    uint32_t hash; // of the name
};

// A hash table of the names, each to the first entry added under it. Built at the first look-up
// (writers never look one up) and brought up to date by the next; only a cache, so without
// memory for it a look-up walks the list.
struct SourceIndex {
    SourceEntry** buckets; // bucketCount slots from KxAlloc
    uint32_t bucketCount;  // a power of two, or 0 while there is no table
    uint32_t indexed;      // entries from the head of the list that the table holds
    SourceEntry* lastIndexed;
};

// Adds a source at the tail, each text cut to SOURCE_TEXT_LENGTH characters. False without
// memory for it: the list goes on without this source.
bool AppendSource(EdlHandle* handle, const char* name, size_t nameLength, const char* value,
                  size_t valueLength);
// The source added first under name, or null.
const SourceEntry* FindSource(EdlHandle* handle, const char* name);
// Frees every entry and the table; the list is empty afterwards.
void ReleaseSources(EdlHandle* handle);
