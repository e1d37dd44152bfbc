// Throughput of whole lists: writing events and reading them back, per event.
#include <benchmark/benchmark.h>
#include <pellago/pellago.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Storage for one event. The text pointers in line lead into this object's own arrays, so a copy
// would still point into the object it was made from. WriteList sends the preset texts with every
// event; the read loops pass the same arrays to edlReadLine.
struct Buffers {
    char name[EDL_NAME_SIZE] = "";
    char clipName[EDL_CLIP_NAME_SIZE] = "interview_take_04.mov";
    char comment[EDL_COMMENT_SIZE] = "slow push in, keep the breath";
    char reelName[EDL_REEL_NAME_SIZE] = "A001C003";
    char fileName[EDL_FILE_NAME_SIZE] = "";
    EdlLineStruct line{};
    Buffers() {
        line.name = name;
        line.clipName = clipName;
        line.comment = comment;
        line.reelName = reelName;
        line.fileName = fileName;
    }
};

// The process id keeps simultaneous runs apart and the format keeps lists of different types
// apart: process 1234 with format 7 gets pellago-bench-1234-7.edl. WriteEvents and ReadEvents
// share that path, so each writes its own list and removes it afterwards.
std::string ListPath(uint32_t format, const char* extension = ".edl") {
    const std::string name =
        "pellago-bench-" + std::to_string(getpid()) + "-" + std::to_string(format) + extension;
    return (std::filesystem::temp_directory_path() / name).string();
}

void WriteList(const std::string& path, uint32_t format, int events, uint32_t flags = 0) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    // Set after edlInitEdlListStruct, so that its defaults cannot replace these choices.
    list.format = format;
    list.flags = flags;
    list.columnMask = 0;
    list.tcMode = EDL_TC_NDF;
    edlFixString(list.title, "bench", sizeof list.title);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    Buffers event;
    for (int i = 0; i < events; ++i) {
        // Sources leave a gap of 150 frames between events, while records follow each other
        // without one: event 2 has source 108600-108750 and record 300-450, and event 3 starts at
        // source 108900 and record 450.
        event.line.srcIn = 108000u + 300u * static_cast<uint32_t>(i);
        event.line.srcOut = event.line.srcIn + 150;
        event.line.recIn = 150u * static_cast<uint32_t>(i);
        event.line.recOut = event.line.recIn + 150;
        event.line.videoTracks = 1;
        event.line.audioTracks = 3;
        event.line.editType = 'C';
        edlWriteLine(handle, &event.line);
    }
    // Closing is part of the time that WriteEvents and WriteLogEvents measure, as are opening and
    // the setup above.
    edlClose(handle);
}

void WriteEvents(benchmark::State& state) {
    const auto format = static_cast<uint32_t>(state.range(0));
    const std::string path = ListPath(format);
    constexpr int EVENTS = 1000;
    for (auto _ : state) WriteList(path, format, EVENTS);
    state.SetItemsProcessed(state.iterations() * EVENTS);
    std::remove(path.c_str());
}

void ReadEvents(benchmark::State& state) {
    const auto format = static_cast<uint32_t>(state.range(0));
    const std::string path = ListPath(format);
    constexpr int EVENTS = 1000;
    WriteList(path, format, EVENTS);
    // Counts the events the reader really returned, over all iterations. The inner loop stops at
    // the first result other than EDL_OK, so a list that ends early lowers the count instead of
    // being credited with EVENTS.
    int64_t read = 0;
    for (auto _ : state) {
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        list.columnMask = 0;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        Buffers event;
        while (edlReadLine(handle, &event.line) == EDL_OK) ++read;
        edlClose(handle);
    }
    state.SetItemsProcessed(read);
    std::remove(path.c_str());
}

// Logs as editing systems exchange them: 5 the tab log, 46 the comma-separated log.
std::string LogPath(uint32_t format) {
    return ListPath(format, format == EDL_FORMAT_CSV ? ".csv" : ".ale");
}

void WriteLogEvents(benchmark::State& state) {
    const auto format = static_cast<uint32_t>(state.range(0));
    const std::string path = LogPath(format);
    constexpr int EVENTS = 1000;
    for (auto _ : state) WriteList(path, format, EVENTS, EDL_LIST_STANDARD_CMX);
    state.SetItemsProcessed(state.iterations() * EVENTS);
    std::remove(path.c_str());
}

void ReadLogEvents(benchmark::State& state) {
    const auto format = static_cast<uint32_t>(state.range(0));
    const std::string path = LogPath(format);
    constexpr int EVENTS = 1000;
    WriteList(path, format, EVENTS, EDL_LIST_STANDARD_CMX);
    int64_t read = 0;
    for (auto _ : state) {
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        // The same flag WriteList was given above, so that the log is read in the dialect it was
        // written in.
        list.flags = EDL_LIST_STANDARD_CMX;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        Buffers event;
        while (edlReadLine(handle, &event.line) == EDL_OK) ++read;
        edlClose(handle);
    }
    state.SetItemsProcessed(read);
    std::remove(path.c_str());
}

// A "*DS" list of as many sources as events, each event naming its own source: every event
// looks its reel up among all the sources.
void ReadSourceList(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const std::string path = ListPath(4500);
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) {
        state.SkipWithError("cannot write the list");
        return;
    }
    fputs("TITLE: sources\r\n*DS type=header frame-rate=30 fcm=non-drop-frame\r\n", out);
    // The factor 7919 shares no divisor with 1000 or 100000, so each source is named exactly once,
    // in scattered order: with 1000 sources, events 0, 1 and 2 name S00000, S00919 and S00838. The
    // largest product, 99999 * 7919 = 791892081, still fits an int; a much larger count would not.
    // Event numbers wrap to three digits.
    for (int i = 0; i < count; ++i)
        fprintf(out,
                "%03d  S%05d   V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n",
                i % 1000, (i * 7919) % count);
    for (int i = 0; i < count; ++i)
        fprintf(out, "*DS type=source S%05d=C:\\clips\\S%05d.mov\r\n", i, i);
    // Must come before the reads, since buffered lines may reach the file only here.
    fclose(out);
    int64_t read = 0;
    for (auto _ : state) {
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        Buffers event;
        while (edlReadLine(handle, &event.line) == EDL_OK) ++read;
        edlClose(handle);
    }
    state.SetItemsProcessed(read);
    std::remove(path.c_str());
}

// 1: the maker's list type, 7: CMX 3600, 45: "*DS" list with its source lines.
BENCHMARK(WriteEvents)->Arg(1)->Arg(7)->Arg(45);
BENCHMARK(ReadEvents)->Arg(1)->Arg(7)->Arg(45);
BENCHMARK(WriteLogEvents)->Arg(EDL_FORMAT_HEADING_LOG)->Arg(EDL_FORMAT_CSV);
BENCHMARK(ReadLogEvents)->Arg(EDL_FORMAT_HEADING_LOG)->Arg(EDL_FORMAT_CSV);
// The two sizes lie a factor of 100 apart: a similar rate of items at both means that finding a
// reel hardly depends on the number of sources, while a search through all of them would make the
// rate fall.
BENCHMARK(ReadSourceList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
