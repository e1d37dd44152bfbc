/* Writes a cut list that makes a long timeline, for the timings of OpenTimelineIO files
 * (bench/otio.sh): a CMX 3600 list at 24 frames a second whose events follow one another on
 * V, each with a clip name, a source file and every tenth with a locator; every 20 events end
 * with a dissolve pair. 100,000 events (the default) last about 18 hours of record time.
 * Usage: make_timeline FILE [EVENTS] */
#include <stdio.h>
#include <stdlib.h>

#define FPS 24u
#define HOUR (3600u * FPS)

static void Timecode(unsigned frames, char* text) {
    snprintf(text, 16, "%02u:%02u:%02u:%02u", frames / HOUR, frames / (60u * FPS) % 60u,
             frames / FPS % 60u, frames % FPS);
}

int main(int argc, char** argv) {
    FILE* out;
    unsigned events = 100000u, i, number = 0, record = HOUR;
    char si[16], so[16], ri[16], ro[16], loc[16];
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: make_timeline FILE [EVENTS]\n");
        return 2;
    }
    if (argc == 3) events = (unsigned)strtoul(argv[2], NULL, 10);
    out = fopen(argv[1], "wb");
    if (!out) {
        fprintf(stderr, "make_timeline: cannot create %s\n", argv[1]);
        return 1;
    }
    fputs("TITLE: BENCH TIMELINE\r\nFCM: NON-DROP FRAME\r\n\r\n", out);
    for (i = 0; i < events; ++i) {
        const unsigned length = 8u + i % 17u; /* 8 to 24 frames */
        const unsigned source = HOUR * (1u + i % 8u) + (i % 3000u) * FPS;
        Timecode(source, si);
        Timecode(source + length, so);
        Timecode(record, ri);
        Timecode(record + length, ro);
        if (i % 20u == 19u) {
            /* The outgoing half, then the incoming clip dissolving in over 12 frames. */
            fprintf(out, "%03u  R%05u   V     C        %s %s %s %s\r\n", ++number % 1000u,
                    (i - 1u) % 100000u, so, so, ri, ri);
            fprintf(out, "%03u  R%05u   V     D    012 %s %s %s %s\r\n", number % 1000u,
                    i % 100000u, si, so, ri, ro);
            fprintf(out, "* FROM CLIP NAME: clip%06u.mov\r\n* TO CLIP NAME: clip%06u.mov\r\n",
                    i - 1u, i);
        } else {
            fprintf(out, "%03u  R%05u   V     C        %s %s %s %s\r\n", ++number % 1000u,
                    i % 100000u, si, so, ri, ro);
            fprintf(out, "* FROM CLIP NAME: clip%06u.mov\r\n", i);
        }
        fprintf(out, "* SOURCE FILE: R%05u.mov\r\n", i % 100000u);
        if (i % 10u == 0u) {
            Timecode(record + length / 2u, loc);
            fprintf(out, "* LOC: %s YELLOW  shot %06u\r\n", loc, i);
        }
        fputs("\r\n", out);
        record += length;
    }
    if (ferror(out) || fclose(out) != 0) {
        fprintf(stderr, "make_timeline: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
