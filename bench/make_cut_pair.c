/* Writes two versions of one long cut for the timing of `pellago diff` (bench/compare.sh):
 *   cut_a.edl  EVENTS video events of 200 reels, each with its clip-name line; every 20th comes
 *              in through a dissolve (an empty outgoing half and a "D 010" line of one number),
 *              and every 5th has sound (an AA event of one of 50 reels) cut with it.
 *   cut_b.edl  the same cut, rippled: every 500th shot trimmed by 5 frames at its tail, every
 *              700th slipped by 3, every 900th removed, a new shot in front of every 1100th,
 *              every 1300th on another reel; every shot behind an edit moves with it.
 * Usage: make_cut_pair FOLDER [EVENTS]   (EVENTS defaults to 100000) */
#include <stdio.h>
#include <stdlib.h>

#define FPS 30u
#define HOUR (3600u * FPS)

static void Timecode(unsigned frames, char* text) {
    snprintf(text, 12, "%02u:%02u:%02u:%02u", frames / HOUR % 100u, frames / (60u * FPS) % 60u,
             frames / FPS % 60u, frames % FPS);
}

static void Event(FILE* file, unsigned number, const char* reel, const char* channel,
                  const char* edit, unsigned srcIn, unsigned srcOut, unsigned recIn,
                  unsigned recOut) {
    char times[4][12];
    Timecode(srcIn, times[0]);
    Timecode(srcOut, times[1]);
    Timecode(recIn, times[2]);
    Timecode(recOut, times[3]);
    fprintf(file, "%06u  %-8s %-5s %-8s %s %s %s %s\n", number, reel, channel, edit, times[0],
            times[1], times[2], times[3]);
}

/* Shot i of version A: its reel, source in and length. Shots of one reel lie 300 frames apart;
 * a shot lasts 10 to 29 frames, so that 100,000 of them fit in a day's record. */
static unsigned Reel(unsigned i) { return i % 200u; }
static unsigned SourceIn(unsigned i) { return HOUR * (1u + i % 7u) + (i / 200u) * 300u; }
static unsigned Length(unsigned i) { return 10u + (i * 7u) % 20u; }

static FILE* Create(const char* folder, const char* name) {
    char path[4096];
    FILE* file;
    snprintf(path, sizeof path, "%s/%s", folder, name);
    file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "make_cut_pair: cannot create %s\n", path);
        exit(1);
    }
    return file;
}

static void Write(const char* folder, const char* name, unsigned events, int edited) {
    FILE* file = Create(folder, name);
    unsigned record = HOUR, number = 0, previousOut = 0, i;
    char previousReel[16] = "";
    fprintf(file, "TITLE: Long cut%s\nFCM: NON-DROP FRAME\n", edited ? " v2" : "");
    for (i = 0; i < events; ++i) {
        char reel[16];
        unsigned srcIn = SourceIn(i), length = Length(i);
        if (edited && i % 900u == 450u) continue;
        if (edited && i % 1100u == 550u) {
            Event(file, ++number, "NEW", "V", "C", 9u * HOUR + i, 9u * HOUR + i + 60u, record,
                  record + 60u);
            fprintf(file, "* FROM CLIP NAME: new_%u.mov\n", i);
            record += 60u;
            previousReel[0] = 0;
        }
        snprintf(reel, sizeof reel, edited && i % 1300u == 650u ? "S%03u" : "R%03u", Reel(i));
        if (edited && i % 500u == 250u) length -= 5u;
        if (edited && i % 700u == 350u) srcIn += 3u;
        ++number;
        if (i % 20u == 10u && previousReel[0]) {
            Event(file, number, previousReel, "V", "C", previousOut, previousOut, record, record);
            Event(file, number, reel, "V", "D    010", srcIn, srcIn + length, record,
                  record + length);
        } else {
            Event(file, number, reel, "V", "C", srcIn, srcIn + length, record, record + length);
        }
        fprintf(file, "* FROM CLIP NAME: shot_%u.mov\n", i);
        if (i % 5u == 2u) {
            char sound[16];
            snprintf(sound, sizeof sound, "A%02u", i / 5u % 50u);
            Event(file, ++number, sound, "AA", "C", 10u * HOUR + i / 250u * 200u,
                  10u * HOUR + i / 250u * 200u + length, record, record + length);
        }
        snprintf(previousReel, sizeof previousReel, "%s", reel);
        previousOut = srcIn + length;
        record += length;
    }
    if (ferror(file) || fclose(file) != 0) {
        fprintf(stderr, "make_cut_pair: cannot write %s\n", name);
        exit(1);
    }
}

int main(int argc, char** argv) {
    unsigned events = 100000u;
    if (argc < 2 || argc > 3) {
        fputs("usage: make_cut_pair FOLDER [EVENTS]\n", stderr);
        return 2;
    }
    if (argc == 3) events = (unsigned)strtoul(argv[2], NULL, 10);
    Write(argv[1], "cut_a.edl", events, 0);
    Write(argv[1], "cut_b.edl", events, 1);
    return 0;
}
