/* Writes the large lists that the side-by-side timings read, into a folder given on the
 * command line:
 *   cmx3600.edl  a CMX 3600 list: title, FCM line, then per event an event line and a clip-name
 *                line; every 20 events end with a dissolve pair (a cut line and a "D 030" line
 *                of the same number, then FROM and TO CLIP NAME lines). 1,000,000 events make
 *                2,000,002 lines, about 112 MB.
 *   tab_log.ale  a tab log with a "Heading" block and one data row per event.
 *   csv_log.csv  a comma-separated XFile3 export with one row per event.
 *   notes.edl    a CMX 3600 list of a fifth as many events, each with the lines of an Avid VFX
 *                turnover under it: clip name, locator, ASC_SOP, ASC_SAT and source file; every
 *                tenth event retimed by an M2 line. 200,000 events make about 1,200,000 lines,
 *                about 70 MB.
 * Usage: make_lists FOLDER [EVENTS]   (EVENTS defaults to 1000000) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define FPS 30u
#define HOUR (3600u * FPS)
#define EVENT_FRAMES 150u /* five seconds */

static void Timecode(unsigned frames, char* text) {
    snprintf(text, 12, "%02u:%02u:%02u:%02u", frames / HOUR, frames / (60u * FPS) % 60u,
             frames / FPS % 60u, frames % FPS);
}

/* Source and record times of event i; they never reach 24 hours. */
static unsigned SourceIn(unsigned i) { return HOUR * (1u + i % 8u) + (i % 3000u) * FPS; }
static unsigned RecordIn(unsigned i) { return HOUR + (i % 10000u) * EVENT_FRAMES; }

static FILE* Create(const char* folder, const char* name) {
    char path[4096];
    FILE* file;
    snprintf(path, sizeof path, "%s/%s", folder, name);
    file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "make_lists: cannot create %s\n", path);
        exit(1);
    }
    return file;
}

static void Finish(FILE* file, const char* name) {
    if (ferror(file) || fclose(file) != 0) {
        fprintf(stderr, "make_lists: writing %s failed\n", name);
        exit(1);
    }
}

static void WriteCmx3600(const char* folder, unsigned events) {
    FILE* out = Create(folder, "cmx3600.edl");
    char si[12], so[12], ri[12], ro[12];
    unsigned i, number = 0;
    fputs("TITLE: BENCH LIST\r\nFCM: NON-DROP FRAME\r\n", out);
    for (i = 0; i < events; ++i) {
        const char* track = i % 4u == 3u ? "A1A2" : "V";
        number = number % 999u + 1u;
        Timecode(SourceIn(i), si);
        Timecode(SourceIn(i) + EVENT_FRAMES, so);
        Timecode(RecordIn(i), ri);
        if (i % 20u == 18u && i + 1 < events) {
            /* A dissolve from the outgoing shot (a cut of no length) to the next one, both
             * under one number; it takes the record time of two events. */
            char ti[12], to[12];
            Timecode(SourceIn(i + 1), ti);
            Timecode(SourceIn(i + 1) + 2u * EVENT_FRAMES, to);
            Timecode(RecordIn(i) + 2u * EVENT_FRAMES, ro);
            fprintf(out, "%03u  R%05u   %-6sC        %s %s %s %s\r\n", number, i % 100000u, track,
                    so, so, ri, ri);
            fprintf(out, "%03u  R%05u   %-6sD    030 %s %s %s %s\r\n", number, (i + 1) % 100000u,
                    track, ti, to, ri, ro);
            fprintf(out, "* FROM CLIP NAME: clip%06u.mov\r\n", i % 1000000u);
            fprintf(out, "* TO CLIP NAME: clip%06u.mov\r\n", (i + 1) % 1000000u);
            ++i;
            continue;
        }
        Timecode(RecordIn(i) + EVENT_FRAMES, ro);
        fprintf(out, "%03u  R%05u   %-6sC        %s %s %s %s\r\n", number, i % 100000u, track, si,
                so, ri, ro);
        fprintf(out, "* FROM CLIP NAME: clip%06u.mov\r\n", i % 1000000u);
    }
    Finish(out, "cmx3600.edl");
}

static void WriteNotes(const char* folder, unsigned events) {
    FILE* out = Create(folder, "notes.edl");
    char si[12], so[12], ri[12], ro[12], marker[12];
    unsigned i, number = 0;
    fputs("TITLE: BENCH NOTES\r\nFCM: NON-DROP FRAME\r\n", out);
    for (i = 0; i < events; ++i) {
        number = number % 999u + 1u;
        Timecode(SourceIn(i), si);
        Timecode(SourceIn(i) + EVENT_FRAMES, so);
        Timecode(RecordIn(i), ri);
        Timecode(RecordIn(i) + EVENT_FRAMES, ro);
        Timecode(RecordIn(i) + EVENT_FRAMES / 2u, marker);
        fprintf(out, "%06u  A%03uC%03u V     C        %s %s %s %s\r\n", number, i % 1000u, i % 977u,
                si, so, ri, ro);
        if (i % 10u == 9u)
            fprintf(out, "M2   A%03uC%03u       060.0                %s\r\n", i % 1000u, i % 977u,
                    si);
        fprintf(out, "*FROM CLIP NAME:  A%03uC%03u_%06u\r\n", i % 1000u, i % 977u, i);
        fprintf(out, "*LOC: %s CYAN    VFX_%06u \r\n", marker, i);
        fprintf(out,
                "*ASC_SOP (1.%04u 0.9%03u 1.0000)(-0.0%03u 0.0040 0.0000)(1.0000 1.0000 "
                "1.0000) \r\n",
                i % 10000u, i % 1000u, i % 1000u);
        fprintf(out, "*ASC_SAT 0.%04u \r\n", 9000u + i % 1000u);
        fprintf(out, "*SOURCE FILE: A%03uC%03u_220101_R1BY\r\n", i % 1000u, i % 977u);
    }
    Finish(out, "notes.edl");
}

static void WriteTabLog(const char* folder, unsigned events) {
    FILE* out = Create(folder, "tab_log.ale");
    char si[12], so[12];
    unsigned i;
    fputs("Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nAUDIO_FORMAT\t48kHz\r\n"
          "FPS\t30\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tReelName\tComments\r\n\r\n"
          "Data\r\n",
          out);
    for (i = 0; i < events; ++i) {
        Timecode(SourceIn(i), si);
        Timecode(SourceIn(i) + EVENT_FRAMES, so);
        fprintf(out, "clip%06u\t%s\t%s\t%s\tR%05u\ttake %u, keep the breath\r\n", i % 1000000u,
                i % 4u == 3u ? "A1A2" : "VA1A2", si, so, i % 100000u, i % 10u + 1u);
    }
    Finish(out, "tab_log.ale");
}

static void WriteCsvLog(const char* folder, unsigned events) {
    FILE* out = Create(folder, "csv_log.csv");
    char si[12], so[12], duration[12];
    unsigned i;
    fputs("Storyboard EVS XFile3\r\nXFile3 version 1\r\nbench\r\n\r\n\r\n\r\n"
          "Clip ID,Clip Name,TC In,TC Out,Duration,Reel Name,Description\r\n",
          out);
    Timecode(EVENT_FRAMES, duration);
    for (i = 0; i < events; ++i) {
        Timecode(SourceIn(i), si);
        Timecode(SourceIn(i) + EVENT_FRAMES, so);
        fprintf(out, "%u,clip%06u,%s,%s,%s,R%05u,take %u\r\n", i + 1u, i % 1000000u, si, so,
                duration, i % 100000u, i % 10u + 1u);
    }
    Finish(out, "csv_log.csv");
}

int main(int argc, char** argv) {
    unsigned events = 1000000u;
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: make_lists FOLDER [EVENTS]\n");
        return 2;
    }
    if (argc == 3) events = (unsigned)strtoul(argv[2], NULL, 10);
    WriteCmx3600(argv[1], events);
    WriteTabLog(argv[1], events);
    WriteCsvLog(argv[1], events);
    WriteNotes(argv[1], events / 5u);
    return 0;
}
