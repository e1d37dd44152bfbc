// pellago markers: every marker of a list in record order, with the event it stands under.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../catalogue.h"
#include "../commands.h"
#include "../list_file.h"
#include "../notes_text.h"
#include "../output.h"

namespace {

using json = nlohmann::ordered_json;

// A marker and what it stands under; the markers in front of the first event stand under none.
struct Row {
    EdlMarker marker;
    // Kept for each marker, not once for the list, because the reader's current mode is asked for
    // anew at every event.
    uint32_t mode = 0; // of the event's times
    // A flag of its own, since event 0 could also be a number read from the list; event, reel and
    // clipName mean something only when it is set.
    bool underEvent = false;
    uint32_t event = 0;
    // Owned copies: the one event buffer is filled again by the next read, while the rows live
    // until they are printed.
    std::string reel;
    std::string clipName;
};

// Without the duration flag the cell stays empty, so a marker with no duration differs from one
// whose duration is 0.
std::string DurationText(const EdlMarker& marker) {
    return (marker.flags & EDL_MARKER_DURATION) ? std::to_string(marker.duration) : "";
}

// List texts as the other outputs show them: their own bytes in a table, UTF-8 in CSV and JSON.
std::string Shown(const char* text) {
    std::string shown;
    AppendPrintable(shown, text);
    return shown;
}

void PrintTable(const std::vector<Row>& rows) {
    Table table(
        {"RECORD", "FRAMES", "COLOR", "NAME", "DURATION", "EVENT", "REEL", "CLIP NAME", "NOTE"},
        {Table::LEFT, Table::RIGHT, Table::LEFT, Table::LEFT, Table::RIGHT, Table::RIGHT});
    for (const Row& row : rows) {
        const EdlMarker& m = row.marker;
        table.AddRow({FramesToTimecodeText(m.frames, row.mode), std::to_string(m.frames),
                      Shown(m.color), Shown(m.name), DurationText(m),
                      row.underEvent ? std::to_string(row.event) : "-", Shown(row.reel.c_str()),
                      Shown(row.clipName.c_str()), Shown(m.comment)});
    }
    WriteOut(table.Render());
}

// Cells are passed as they stand, without Shown: PutCsvUtf8 does the conversion, and control
// characters are not turned into escapes as in the table.
void PrintCsv(const std::vector<Row>& rows) {
    OutBuffer& out = Out();
    out += "record,frames,color,color_name,name,note,duration,event,reel,clip_name\r\n";
    for (const Row& row : rows) {
        const EdlMarker& m = row.marker;
        const std::string cells[] = {
            FramesToTimecodeText(m.frames, row.mode),
            std::to_string(m.frames),
            m.color,
            m.colorName,
            m.name,
            m.comment,
            DurationText(m),
            row.underEvent ? std::to_string(row.event) : "",
            row.reel,
            row.clipName,
        };
        for (size_t i = 0; i < std::size(cells); ++i) {
            if (i) out += ',';
            // Room is asked for by the cell's size through CsvRoom before anything is written, and
            // Commit then takes what PutCsvUtf8 returns. The two must stay paired around the same
            // cell.
            out.Commit(PutCsvUtf8(out.Room(CsvRoom(cells[i].size())), cells[i]));
        }
        out += "\r\n";
        EndOfRecord();
    }
}

void PrintJson(const std::vector<Row>& rows, const std::string& path) {
    json markers = json::array();
    for (const Row& row : rows) {
        json marker = MarkerJson(row.marker, row.mode);
        // A marker under no event gets null here, while its reel and clip name stay empty strings.
        marker["event"] = row.underEvent ? json(row.event) : json(nullptr);
        marker["reel"] = ToUtf8(row.reel);
        marker["clipName"] = ToUtf8(row.clipName);
        markers.push_back(std::move(marker));
    }
    const json document = {{"file", ToUtf8(path)}, {"markers", markers}};
    // Indents by two and leaves non-ASCII characters unescaped. The replace handler puts U+FFFD
    // for invalid UTF-8, where the default handler would throw.
    WriteOut(document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

} // namespace

int RunMarkers(const std::string& path, Rate rate, OutputForm form) {
    ListReader reader(path, rate);
    std::vector<Row> rows;
    EventNotesText notes;
    // Adds a row for each marker the reader holds at its present position; a null event marks the
    // position in front of the first event. Mode and notes come from the reader, so it must be
    // called before the reader moves on.
    const auto take = [&](const EdlLineStruct* event) {
        notes.Read(reader);
        for (uint32_t i = 0; i < notes.MarkerCount(); ++i) {
            Row& row = rows.emplace_back();
            row.marker = notes.Markers()[i];
            row.mode = reader.CurrentMode();
            if (!event) continue;
            row.underEvent = true;
            row.event = event->clipNumber;
            row.reel = event->reelName;
            row.clipName = event->clipName;
        }
    };
    // Has to run before the first Next, or the markers in front of the first event would be lost.
    take(nullptr);
    EventBuffers event;
    while (reader.Next(event)) take(&event.Line());
    // Record order; markers at the same time keep the order of their lines.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.marker.frames < b.marker.frames; });
    // Each form prints the same sorted rows, and a list without markers still gives its headings
    // or an empty array, with the exit code for success.
    switch (form) {
    case OutputForm::TEXT:
        PrintTable(rows);
        break;
    case OutputForm::CSV:
        PrintCsv(rows);
        break;
    case OutputForm::JSON:
        PrintJson(rows, path);
        break;
    }
    return EXIT_OK;
}
