// OpenTimelineIO files: the input is read as an .otio document and made into the events of a
// list, as every command of the tool reads one. A document that is no timeline a list can be
// made of must be refused at a line of the file; anything else must give events whose times
// and tracks a list holds.
#include <cstdint>
#include <cstdio>

#include "catalogue.h"
#include "fuzz_support.h"
#include "otio/json_scan.h"
#include "otio/otio_events.h"
#include "otio/otio_read.h"

// The tool reads every timeline in the standard dialect.
uint32_t ToolListFlags() { return EDL_LIST_STANDARD_CMX; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = tmpfile();
    if (!file) return 0;
    if (fwrite(data, 1, size, file) != size) {
        fclose(file);
        return 0;
    }
    rewind(file);
    try {
        JsonScanner scanner(file);
        otio::Timeline timeline = otio::ReadTimeline(scanner);
        const otio::ListOfTimeline list = otio::ListOf(timeline, EDL_TC_FILM, 2400);
        if (list.frameRate == 0) Finding("a list of a timeline without a frame rate");
        for (const otio::ListEvent& event : list.events) {
            if (event.video > 0xFFu || event.audio > 0xFFFFu)
                Finding("an event on a track that a list does not have");
            if (event.editType != 'C' && event.editType != 'D' && event.editType != 'W' &&
                event.editType != 'K')
                Finding("an event with an edit that a list does not have");
            if (!event.tokens.empty() && event.tokens.size() != 4)
                Finding("an event with some of its four time texts");
            if (event.line == 0) Finding("an event without its line in the file");
        }
    } catch (const JsonError& error) {
        if (error.Line() == 0) Finding("a refused document without the line of its fault");
    } catch (const JsonReadError&) {
    }
    fclose(file);
    return 0;
}
