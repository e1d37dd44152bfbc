// The source list of a handle and its index by name.
#include "core/sources.h"

#include <cstring>

#include "core/handle.h"

namespace {

// Keeps sources in the handle's linked list, with a chained hash table pointing into it. Appending
// touches only the list and stores the name's hash; a look-up first indexes the entries added
// since the last one, then searches one bucket, or walks the list when no table could be
// allocated. The list owns the entries, and both ways return the earliest entry of a name.
constexpr uint32_t SMALLEST_TABLE = 64;
constexpr uint32_t LARGEST_TABLE = 1u << 28; // past it, buckets hold more than one

uint32_t HashOf(const char* text, size_t length) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

// Needs an existing table, since the mask comes from bucketCount. With 64 slots the mask is 63, so
// hash 69 lands in slot 5.
SourceEntry*& Bucket(SourceIndex& index, uint32_t hash) {
    return index.buckets[hash & (index.bucketCount - 1)];
}

const SourceEntry* FindIn(SourceIndex& index, const char* name, uint32_t hash) {
    for (const SourceEntry* entry = Bucket(index, hash); entry; entry = entry->nextOfHash)
        if (entry->hash == hash && strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}

// Later entries of a name already in the table are only in the list: the first one answers.
void Insert(SourceIndex& index, SourceEntry* entry) {
    if (FindIn(index, entry->name, entry->hash)) return;
    SourceEntry*& bucket = Bucket(index, entry->hash);
    entry->nextOfHash = bucket;
    bucket = entry;
}

void DropTable(SourceIndex& index) {
    KxFree(index.buckets);
    index = SourceIndex{};
}

// At most one entry per slot on average; false without memory for the table.
bool BringUpToDate(EdlHandle* handle) {
    SourceIndex& index = handle->sourceIndex;
    const uint32_t count = kx_ListCount(&handle->sources);
    if (index.indexed == count && index.buckets) return true;
    if (count > index.bucketCount) {
        uint32_t size = SMALLEST_TABLE;
        while (size < count && size < LARGEST_TABLE) size *= 2;
        // Dropping also zeroes indexed and lastIndexed, so the loop below links the entries afresh
        // from the head. With 65 entries, 64 slots give way to 128.
        DropTable(index);
        index.buckets = static_cast<SourceEntry**>(KxAlloc(size * sizeof(SourceEntry*)));
        if (!index.buckets) return false;
        memset(index.buckets, 0, size * sizeof(SourceEntry*));
        index.bucketCount = size;
    }
    KxLink* link =
        index.lastIndexed ? kx_ListNext(&index.lastIndexed->link) : kx_ListHead(&handle->sources);
    for (; link; link = kx_ListNext(link)) {
        auto* entry = reinterpret_cast<SourceEntry*>(link);
        Insert(index, entry);
        // Advances over duplicate names too, so indexed can reach the list's count and the early
        // return works.
        index.lastIndexed = entry;
        ++index.indexed;
    }
    return true;
}

} // namespace

bool AppendSource(EdlHandle* handle, const char* name, size_t nameLength, const char* value,
                  size_t valueLength) {
    if (nameLength > SOURCE_TEXT_LENGTH) nameLength = SOURCE_TEXT_LENGTH;
    if (valueLength > SOURCE_TEXT_LENGTH) valueLength = SOURCE_TEXT_LENGTH;
    // The two extra bytes are terminators: name "AB" and value "C" take 2 + 1 + 2 = 5 bytes behind
    // the entry.
    auto* entry =
        static_cast<SourceEntry*>(kxHeapAlloc(sizeof(SourceEntry) + nameLength + valueLength + 2));
    if (!entry) return false;
    char* text = reinterpret_cast<char*>(entry + 1);
    memcpy(text, name, nameLength); // the block is zero-filled: both texts end there
    memcpy(text + nameLength + 1, value, valueLength);
    entry->name = text;
    entry->value = text + nameLength + 1;
    entry->hash = HashOf(name, nameLength);
    kx_ListAddTail(&handle->sources, &entry->link);
    return true;
}

const SourceEntry* FindSource(EdlHandle* handle, const char* name) {
    if (kx_ListCount(&handle->sources) == 0) return nullptr;
    if (BringUpToDate(handle)) return FindIn(handle->sourceIndex, name, HashOf(name, strlen(name)));
    // Walking from the head meets the oldest entry of a name first, as the table would.
    for (KxLink* link = kx_ListHead(&handle->sources); link; link = kx_ListNext(link)) {
        const auto* entry = reinterpret_cast<const SourceEntry*>(link);
        if (strcmp(entry->name, name) == 0) return entry;
    }
    return nullptr;
}

void ReleaseSources(EdlHandle* handle) {
    // Also clears lastIndexed, so the index keeps no pointer to the entries freed below.
    DropTable(handle->sourceIndex);
    while (KxLink* entry = kx_ListRemoveTail(&handle->sources))
        kxHeapFree(reinterpret_cast<SourceEntry*>(entry));
}
