// pellago cdl: the ASC CDL grade of each graded event (its ASC_SOP and ASC_SAT lines) as ASC CDL
// 1.2 XML: a ColorDecisionList (.cdl) or a ColorCorrection (.cc) file an event, or one
// ColorCorrectionCollection (.ccc) for the list; or JSON on standard output.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../catalogue.h"
#include "../commands.h"
#include "../list_file.h"
#include "../notes_text.h"
#include "../output.h"
#include "../output/replaced_file.h"
#include "../platform.h"

namespace {

using json = nlohmann::ordered_json;

// Stands on the root element of each document; the elements inside inherit it as their default
// namespace.
constexpr const char* NAMESPACE = "urn:ASC:CDL:v1.2";

// One grade to be written. RunCdl fills it while reading, and the document and JSON functions only
// read it. The id is already UTF-8, while the other texts are converted when they are used.
struct Correction {
    std::string id; // unique in the list, also as a file name
    uint32_t event = 0;
    uint64_t line = 0;
    std::string reel, clipName, sourceFile; // as the list has them (8-bit)
    EdlEventNotes notes;
};

// Two grades are the same only if they have the same parts: one with slope, offset and power alone
// differs from one that also has a saturation. EDL_NOTES_SLOPE stands for all three triples here.
bool SameGrade(const EdlEventNotes& a, const EdlEventNotes& b) {
    const uint32_t parts = EDL_NOTES_SLOPE | EDL_NOTES_SATURATION;
    if ((a.have & parts) != (b.have & parts)) return false;
    // memcmp compares bytes, so the triples match only when they are stored identically; there is
    // no tolerance for rounding.
    if ((a.have & EDL_NOTES_SLOPE) &&
        (memcmp(a.slope, b.slope, sizeof a.slope) || memcmp(a.offset, b.offset, sizeof a.offset) ||
         memcmp(a.power, b.power, sizeof a.power)))
        return false;
    // The parts are known to agree by now, so without a saturation in a there is none in b either,
    // and nothing is left to compare.
    return !(a.have & EDL_NOTES_SATURATION) || a.saturation == b.saturation;
}

// At least three digits, so that ids sort well up to 999: 7 gives "007", 1234 gives "1234". The
// buffer has room for the ten digits of the largest 32-bit number.
std::string EventId(uint32_t number) {
    char text[16];
    snprintf(text, sizeof text, "%03u", number);
    return text;
}

// The id the option names; an event without that text takes its clip name, then its reel,
// then its number.
std::string IdOf(const Correction& c, CdlOptions::Id id) {
    const std::string* named = id == CdlOptions::Id::REEL     ? &c.reel
                               : id == CdlOptions::Id::SOURCE ? &c.sourceFile
                                                              : &c.clipName;
    // With REEL the texts tried are reel, clip name and reel again; the repeat was empty the first
    // time, so it changes nothing. EVENT skips the loop and goes straight to the number.
    if (id != CdlOptions::Id::EVENT) {
        for (const std::string* text : {named, &c.clipName, &c.reel})
            if (!text->empty()) return ToUtf8(*text);
    }
    return EventId(c.event);
}

// The id as a file name that every system takes: no separators, no characters Windows refuses,
// no blank or dot at its end, none of Windows' device names.
std::string FileNameOf(const std::string& id) {
    std::string name;
    for (char c : id) {
        // Without the unsigned type, bytes of 128 and up would be negative where char is signed,
        // would count as below 32, and every non-ASCII letter would turn into underscores. The
        // test for 32 also keeps a null byte from strchr, which would find the terminator.
        const auto byte = static_cast<unsigned char>(c);
        name += byte < 32 || strchr("/\\:*?\"<>|", c) ? '_' : c;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    // An id of nothing but blanks and dots, such as "...", has lost all its characters by now and
    // still needs a name.
    if (name.empty()) name = "_";
    std::string upper;
    for (char c : name.substr(0, name.find('.')))
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // Windows takes a device name for the device even with an extension, so only the part before
    // the first dot is compared, in upper case: "con.v2" becomes "_con.v2".
    static const std::set<std::string> devices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (devices.count(upper)) name = "_" + name;
    return name;
}

// Used on file names to compare them, not to write them. The cast is needed because tolower takes
// no negative values but EOF.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each character is replaced as it is read, so the ampersands this adds are not escaped again.
// Bytes of 128 and up pass unchanged, which keeps UTF-8 letters whole.
std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // Control characters but tab are no XML 1.0 characters.
            escaped += static_cast<unsigned char>(c) < 32 && c != '\t' ? '_' : c;
        }
    }
    return escaped;
}

// One ColorCorrection element, indented by indent.
std::string ColorCorrection(const Correction& c, const std::string& indent, bool withNamespace) {
    // A part the event lacks is left out instead of being filled with neutral numbers, so a grade
    // of saturation alone has a SatNode and no SOPNode.
    const EdlEventNotes& n = c.notes;
    std::string xml = indent + "<ColorCorrection id=\"" + XmlEscaped(c.id) + "\"";
    // Needed only where this element is the root, as in a .cc file; inside the other two documents
    // the root has declared it.
    if (withNamespace) xml += std::string(" xmlns=\"") + NAMESPACE + "\"";
    xml += ">\n";
    if (n.have & EDL_NOTES_SLOPE) {
        xml += indent + "  <SOPNode>\n";
        xml += indent + "    <Slope>" + TripleText(n.slope) + "</Slope>\n";
        xml += indent + "    <Offset>" + TripleText(n.offset) + "</Offset>\n";
        xml += indent + "    <Power>" + TripleText(n.power) + "</Power>\n";
        xml += indent + "  </SOPNode>\n";
    }
    if (n.have & EDL_NOTES_SATURATION) {
        xml += indent + "  <SatNode>\n";
        xml += indent + "    <Saturation>" + NumberText(n.saturation) + "</Saturation>\n";
        xml += indent + "  </SatNode>\n";
    }
    return xml + indent + "</ColorCorrection>\n";
}

// The encoding named here holds because ids, the only text taken from the list, have gone through
// ToUtf8.
constexpr const char* XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string CdlDocument(const Correction& c) {
    return std::string(XML_DECLARATION) + "<ColorDecisionList xmlns=\"" + NAMESPACE + "\">\n" +
           "  <ColorDecision>\n" + ColorCorrection(c, "    ", false) + "  </ColorDecision>\n" +
           "</ColorDecisionList>\n";
}

std::string CcDocument(const Correction& c) {
    return XML_DECLARATION + ColorCorrection(c, "", true);
}

// The corrections keep the order in which their events were read. Their ids must already differ,
// which RunCdl sees to.
std::string CccDocument(const std::vector<Correction>& corrections) {
    std::string xml =
        std::string(XML_DECLARATION) + "<ColorCorrectionCollection xmlns=\"" + NAMESPACE + "\">\n";
    for (const Correction& c : corrections) xml += ColorCorrection(c, "  ", false);
    return xml + "</ColorCorrectionCollection>\n";
}

// A path built from a u8string is read as UTF-8 on every system; from a plain string, Windows
// would read it in its own code page.
std::filesystem::path NativePath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// The folder, made when it is not there yet.
void PrepareFolder(const std::string& folder) {
    // Something there that is no folder is refused before anything is written. Otherwise the
    // missing parents are made as well.
    const FileStatus status = StatusOf(folder);
    if (status.directory) return;
    if (status.exists) throw ToolError(EXIT_OUTPUT, SystemError(folder, "cannot write", ENOTDIR));
    std::error_code error;
    std::filesystem::create_directories(NativePath(folder), error);
    if (error) throw ToolError(EXIT_OUTPUT, SystemError(folder, "cannot create", error.value()));
}

// cdl has no --force: a file of the same name is replaced, a read-only one refused.
void WriteWhole(const std::string& path, const std::string& text) {
    // The text goes to the path that ReplacedFile gives, and Commit is reached only after a
    // complete write and a good close. Errors name the path that was asked for.
    ReplacedFile replaced(path, false, false);
    FILE* file = OpenFile(replaced.Path(), "wb");
    if (!file) throw ToolError(EXIT_OUTPUT, SystemError(path, "cannot create", errno));
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved before fclose, which may set errno itself. fclose comes first in the test below so
    // that the file is closed after a short write too, and its result counts because buffered data
    // may fail only when it is flushed there.
    const int error = errno;
    if (fclose(file) != 0 || !written)
        throw ToolError(EXIT_OUTPUT, SystemError(path, "write failed", written ? errno : error));
    replaced.Commit();
}

json CorrectionJson(const Correction& c) {
    // Being const, this object can't gain a key through the [] operator, so CdlJson has to supply
    // all four that are read below.
    const json cdl = CdlJson(c.notes);
    // Only an empty source file becomes null; an empty reel or clip name stays an empty string.
    const auto text = [](const std::string& value) {
        return value.empty() ? json(nullptr) : json(ToUtf8(value));
    };
    return {{"id", c.id},
            {"event", c.event},
            {"line", c.line},
            {"reel", ToUtf8(c.reel)},
            {"clipName", ToUtf8(c.clipName)},
            {"sourceFile", text(c.sourceFile)},
            {"slope", cdl["slope"]},
            {"offset", cdl["offset"]},
            {"power", cdl["power"]},
            {"saturation", cdl["saturation"]}};
}

const char* Extension(CdlOptions::As as) {
    return as == CdlOptions::As::CDL ? "cdl" : as == CdlOptions::As::CC ? "cc" : "ccc";
}

} // namespace

// Reads the whole list before it writes anything, so a list that fails halfway leaves no folder or
// files behind.
int RunCdl(const CdlOptions& options) {
    ListReader reader(options.path, options.rate);
    std::vector<Correction> corrections;
    // Ids taken, by their file name in lower case: systems that ignore case see one file.
    std::set<std::string> taken;
    EventNotesText notes;
    EventBuffers event;
    while (reader.Next(event)) {
        notes.Read(reader);
        const EdlEventNotes& n = notes.Notes();
        const EdlLineStruct& line = event.Line();
        const EdlEventPlace place = reader.Place();
        if (n.have & EDL_NOTES_BAD_CDL)
            fprintf(stderr,
                    "pellago: %s: line %llu: event %u: an ASC_SOP or ASC_SAT line does not "
                    "read; its numbers are left out (see pellago lint)\n",
                    reader.Name().c_str(),
                    static_cast<unsigned long long>(n.badCdlLine ? n.badCdlLine : place.firstLine),
                    line.clipNumber);
        if (!HasCdl(n)) continue;
        Correction c;
        c.event = line.clipNumber;
        c.line = place.firstLine;
        c.reel = line.reelName;
        c.clipName = line.clipName;
        // Left empty when the event names no source file; IdOf then falls back to the clip name,
        // and the JSON has null.
        if (n.have & EDL_NOTES_SOURCE_FILE) c.sourceFile = n.sourceFile;
        c.notes = n;
        // The same grade under the same id is one correction; another grade gets "_2", "_3" ...
        const std::string id = IdOf(c, options.id);
        // The earlier id is worked out anew because the stored one may have a serial. If clip A
        // has grades 1, 2 and 2, they get "A", then "A_2", and the third is dropped since its base
        // id "A" and its grade match the second.
        bool same = false;
        for (const Correction& earlier : corrections)
            if (IdOf(earlier, options.id) == id && SameGrade(earlier.notes, n)) same = true;
        if (same) continue;
        c.id = id;
        // The file name is tested, not the id, since different ids can give one name: after "a/b",
        // the id "a:b" also gives "a_b" and so becomes "a:b_2".
        for (int serial = 2; taken.count(Lower(FileNameOf(c.id))); ++serial)
            c.id = id + "_" + std::to_string(serial);
        // Has to come before the push_back, which moves the id out of c.
        taken.insert(Lower(FileNameOf(c.id)));
        corrections.push_back(std::move(c));
    }

    // Without a folder the form in options.as plays no part, and a list without grades still gives
    // a document, with an empty array.
    if (!options.outDir) {
        json list = json::array();
        for (const Correction& c : corrections) list.push_back(CorrectionJson(c));
        const json document = {{"file", ToUtf8(options.path)}, {"corrections", list}};
        // The replace handler puts a substitute character for bytes that are not valid UTF-8,
        // where the default would throw.
        WriteOut(document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
        return EXIT_OK;
    }

    std::string folder = *options.outDir;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // The separators at the end are gone, so "out//" gives "out/". The root was kept as it is and
    // must not become "//".
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // Returns before PrepareFolder, so no empty folder is made.
    if (corrections.empty()) {
        WriteOut("no graded event in " + reader.Name() + "; nothing written\n");
        return EXIT_OK;
    }
    PrepareFolder(folder);
    size_t files = 0;
    // The collection is named after the list: "reel1.edl" gives "reel1.ccc", and standard input
    // gives "list.ccc".
    if (options.as == CdlOptions::As::CCC) {
        const std::u8string stem = NativePath(options.path).stem().u8string();
        const std::string name =
            options.path == "-" ? "list" : FileNameOf(std::string(stem.begin(), stem.end()));
        WriteWhole(prefix + name + ".ccc", CccDocument(corrections));
        files = 1;
    } else {
        for (const Correction& c : corrections) {
            // These names differ even where case is ignored, thanks to the set of taken names, so
            // no correction replaces another of the same run.
            const std::string path = prefix + FileNameOf(c.id) + "." + Extension(options.as);
            WriteWhole(path, options.as == CdlOptions::As::CDL ? CdlDocument(c) : CcDocument(c));
            ++files;
        }
    }
    // Corrections and files are counted apart because a collection holds many in one: "12 color
    // corrections written to out (1 .ccc file)".
    const size_t count = corrections.size();
    WriteOut(std::to_string(count) + (count == 1 ? " color correction" : " color corrections") +
             " written to " + folder + " (" + std::to_string(files) + " ." + Extension(options.as) +
             (files == 1 ? " file)\n" : " files)\n"));
    return EXIT_OK;
}
