// pellago formats: the format catalogue.
#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "commands.h"
#include "exit_codes.h"
#include "output.h"
#include "output/list_json.h"

using json = nlohmann::ordered_json;

namespace {

std::string ReadBackText(const FormatInfo& format) {
    if (format.readsAs == 0) return std::string("no (") + format.readNote + ")";
    std::string text = std::to_string(format.readsAs);
    if (format.readNote[0]) text += std::string(" (") + format.readNote + ")";
    return text;
}

} // namespace

int RunFormats(bool asJson) {
    if (asJson) {
        json formats = json::array();
        for (const FormatInfo& format : Formats()) {
            const auto [extension, second] = FormatExtensions(format.code);
            json extensions = json::array({extension});
            if (!second.empty()) extensions.push_back(second);
            formats.push_back({{"code", format.code},
                               {"name", std::string(format.name)},
                               {"extensions", extensions},
                               {"readBack", format.readsAs != 0},
                               {"readsAs", format.readsAs},
                               {"readNote", std::string(format.readNote)},
                               {"trackStyle", TrackStyle(format.code)}});
        }
        WriteOut(JsonDocument(formats));
        return EXIT_OK;
    }
    Table table({"CODE", "NAME", "EXTENSIONS", "TRACKS", "READ BACK AS"}, {Table::RIGHT});
    for (const FormatInfo& format : Formats()) {
        const auto [extension, second] = FormatExtensions(format.code);
        table.AddRow({std::to_string(format.code), format.name,
                      second.empty() ? extension : extension + ", " + second,
                      TrackStyle(format.code), ReadBackText(format)});
    }
    WriteOut(table.Render() + "Codes 47 to 249 are written like 46.\n");
    return EXIT_OK;
}
