// The format catalogue: every format the library writes, with its plain name, its extensions,
// the track style of its event lines and what reading a written file gives back.
#include <cstring>
#include <iterator>

#include "core/cmx_dialect.h"
#include "text/text.h"
#include "write/writers.h"

namespace {

struct CatalogueRow {
    uint32_t code;
    const char* name;
    // The code that reading a file written in this format yields; 0 when it cannot be read back.
    uint32_t readsAs;
    const char* readNote; // qualifies readsAs; empty when there is nothing to add
};

// What reading makes of a written file follows from the first lines each header writes: a
// "TITLE:" line gives 251 (also behind the type blocks of 1 and 2), no header at all lets the
// first event line decide (1).
constexpr CatalogueRow catalogue[] = {
    {1, "KVX list", 251, ""},
    {2, "KVX clip log", 251, ""},
    {3, "CMX text", 1, ""},
    {4, "CMX plain", 1, ""},
    {5, "tab log with Heading block", 5, "rows are CMX lines, read back without times"},
    {6, "frame-grab log", 1, ""},
    {7, "CMX 3600", 251, ""},
    {8, "CMX 3400A", 251, ""},
    {9, "CMX 3400", 251, ""},
    {10, "CMX 340", 251, ""},
    {11, "CMX", 251, ""},
    {12, "letter-track log", 1, ""},
    {13, "generic CMX 13", 251, ""},
    {14, "generic CMX 14", 251, ""},
    {15, "generic CMX 15", 251, ""},
    {16, "CMX 340 without tracks", 251, ""},
    {17, "plain log", 1, ""},
    {18, "EMC", 1, ""},
    {19, "generic CMX 19", 251, ""},
    {20, "SMPTE four-digit", 21, ""},
    {21, "SMPTE four-digit four audio", 21, ""},
    {22, "OLEDB text", 0, "refused when read"},
    {23, "Media 100", 251, "1 without a title"},
    {24, "SMPTE with TITLE line", 251, ""},
    {25, "OMF", 251, "written with a CMX 340 header"},
    {26, "letter-track log 26", 1, ""},
    {27, "EDT title row 27", 1, ""},
    {28, "EDT title row 28", 1, ""},
    {29, "EDT title row 29", 1, ""},
    {30, "EDT title row 30", 1, ""},
    {31, "EDT title row 31", 1, ""},
    {32, "EDT title row 32", 1, ""},
    {33, "EDT title row 33", 1, ""},
    {34, "generic CMX 34", 251, ""},
    {35, "generic CMX 35", 251, ""},
    {36, "fixed-width text 36", 1, ""},
    {37, "fixed-width text 37", 1, ""},
    {38, "numbered text 38", 1, ""},
    {39, "numbered text 39", 1, ""},
    {40, "Field Names log", 1, ""},
    {41, "Reel/Clip log", 1, ""},
    {42, "FLEx", 0, "edit lines carry no times"},
    {43, "FLEx Aaton", 0, "edit lines carry no times"},
    {44, "compact CMX", 251, ""},
    {45, "DS list", 45, ""},
    {46, "CSV", 251, "written with a CMX 340 header"},
    {250, "generic CMX 250", 251, ""},
    {251, "titled CMX", 251, ""},
    {256, "not determined", 251, ""},
};

// What the logs of the standard dialect hold in place of the row of their code.
constexpr char tabLogNote[] = "rows written as CMX lines without the flag";
constexpr char commaLogNote[] = "from .csv; written as CMX 340 without the flag";

// The texts are constants of this file; the record's fields hold them with room to spare.
static_assert(sizeof("SMPTE four-digit four audio") <= EDL_FORMAT_NAME_SIZE);
static_assert(sizeof("written with a CMX 340 header") <= EDL_FORMAT_NAME_SIZE);
static_assert(sizeof("rows are CMX lines, read back without times") <= EDL_FORMAT_NAME_SIZE);
static_assert(sizeof tabLogNote <= EDL_FORMAT_NAME_SIZE);
static_assert(sizeof commaLogNote <= EDL_FORMAT_NAME_SIZE);

const CatalogueRow* FindRow(uint32_t code) {
    for (const CatalogueRow& row : catalogue)
        if (row.code == code) return &row;
    return nullptr;
}

// The code's extensions and track style as the writer sees them, and the row's texts.
void Fill(uint32_t code, const CatalogueRow* row, EdlFormatInfo* info) {
    memset(info, 0, sizeof *info);
    info->code = code;
    edlDefExtension(code, info->extension, info->secondExtension);
    // Clip lines have no track field; every other layout formats one.
    info->trackStyle = code == EDL_FORMAT_KVX_CLIP ? EDL_TRACKS_NOT_USED
                                                   : TrackStyleOf(static_cast<int32_t>(code));
    if (!row) return;
    info->readsAs = row->readsAs;
    CopyBounded(info->name, row->name, sizeof info->name);
    CopyBounded(info->readNote, row->readNote, sizeof info->readNote);
}

} // namespace

uint32_t edlGetFormatInfo(uint32_t format, EdlFormatInfo* info) {
    if (!info) return 0;
    if (format > EDL_FORMAT_CSV && format < EDL_FORMAT_GENERIC_250) format = EDL_FORMAT_CSV;
    const CatalogueRow* row = FindRow(format);
    Fill(format, row, info);
    return row ? 1 : 0;
}

uint32_t edlGetFormatInfoFlags(uint32_t format, uint32_t listFlags, EdlFormatInfo* info) {
    const uint32_t found = edlGetFormatInfo(format, info);
    if (!info || !(listFlags & EDL_LIST_STANDARD_CMX)) return found;
    // The writer decides by the code it was given, so 47 to 249 are asked as themselves.
    EdlListStruct list = {};
    list.format = format;
    list.flags = listFlags;
    if (info->code == EDL_FORMAT_KVX_CLIP) {
        info->readsAs = EDL_FORMAT_KVX_CLIP; // its type line keeps it from the dialect
    } else if (WritesStandardDialect(list)) {
        info->trackStyle = EDL_TRACKS_STANDARD;
    } else if (WritesLog(list)) {
        const bool commas = info->code != EDL_FORMAT_HEADING_LOG;
        info->trackStyle = EDL_TRACKS_LOG;
        info->readsAs = info->code;
        CopyBounded(info->readNote, commas ? commaLogNote : tabLogNote, sizeof info->readNote);
        if (commas) {
            memset(info->extension, 0, sizeof info->extension);
            memset(info->secondExtension, 0, sizeof info->secondExtension);
            CopyBounded(info->extension, "csv", sizeof info->extension);
        }
    }
    return found;
}

uint32_t edlGetFormatInfoAt(uint32_t index, EdlFormatInfo* info) {
    if (!info) return 0;
    if (index >= std::size(catalogue)) {
        memset(info, 0, sizeof *info);
        return 0;
    }
    Fill(catalogue[index].code, &catalogue[index], info);
    return 1;
}
