/* The least a CMX 3600 reader must do, as the yardstick of the library's reading speed: a
 * streaming parser that takes each event's number, reel, tracks, edit type (with the number of
 * a dissolve or wipe), four times and the clip name of its FROM CLIP NAME line, and nothing
 * else. 30 frames per second, non-drop. Prints the number of events and a checksum.
 * Usage: baseline_parser FILE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BLOCK_SIZE (1u << 20)
#define LONGEST_LINE 4096u

typedef struct {
    unsigned number;
    char reel[16];
    char tracks[16];
    char type;
    unsigned transition;
    unsigned times[4];
    char clip[256];
} Event;

typedef struct {
    unsigned long long events;
    unsigned long long checksum;
    int open; /* an event waits for its clip name */
    Event event;
} Reading;

static int IsBlank(char c) { return c == ' ' || c == '\t'; }

/* The next blank-separated token of [*p, end). */
static size_t NextToken(const char** p, const char* end, const char** token) {
    const char* q = *p;
    while (q < end && IsBlank(*q)) ++q;
    *token = q;
    while (q < end && !IsBlank(*q)) ++q;
    *p = q;
    return (size_t)(q - *token);
}

static void CopyToken(char* to, size_t size, const char* token, size_t length) {
    if (length >= size) length = size - 1;
    memcpy(to, token, length);
    to[length] = 0;
}

static unsigned Digits(const char* text, size_t length) {
    unsigned value = 0;
    size_t i;
    for (i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + (unsigned)(text[i] - '0');
    return value;
}

/* "HH:MM:SS:FF" (any separators) as frames; 0 for a token of another shape. */
static unsigned Frames(const char* t, size_t length) {
    if (length != 11) return 0;
    return ((Digits(t, 2) * 60u + Digits(t + 3, 2)) * 60u + Digits(t + 6, 2)) * 30u +
           Digits(t + 9, 2);
}

static void FinishEvent(Reading* r) {
    const Event* e = &r->event;
    if (!r->open) return;
    r->open = 0;
    ++r->events;
    r->checksum += e->number + e->times[0] + e->times[1] + e->times[2] + e->times[3] +
                   e->transition + (unsigned char)e->type + strlen(e->reel) + strlen(e->tracks) +
                   strlen(e->clip);
}

static void EventLine(Reading* r, const char* p, const char* end) {
    Event* e = &r->event;
    const char* token;
    size_t length;
    int i;
    FinishEvent(r);
    memset(e, 0, sizeof *e);
    length = NextToken(&p, end, &token);
    e->number = Digits(token, length);
    length = NextToken(&p, end, &token);
    CopyToken(e->reel, sizeof e->reel, token, length);
    length = NextToken(&p, end, &token);
    CopyToken(e->tracks, sizeof e->tracks, token, length);
    length = NextToken(&p, end, &token);
    e->type = length ? token[0] : 'C';
    if (e->type == 'D' || e->type == 'W') {
        length = NextToken(&p, end, &token);
        e->transition = Digits(token, length);
    }
    for (i = 0; i < 4; ++i) {
        length = NextToken(&p, end, &token);
        e->times[i] = Frames(token, length);
    }
    r->open = 1;
}

static void Line(Reading* r, const char* p, const char* end) {
    static const char fromClip[] = "* FROM CLIP NAME:";
    const size_t keyword = sizeof fromClip - 1;
    if (p == end) return;
    if (*p >= '0' && *p <= '9') {
        EventLine(r, p, end);
    } else if (r->open && (size_t)(end - p) > keyword && memcmp(p, fromClip, keyword) == 0) {
        p += keyword;
        while (p < end && IsBlank(*p)) ++p;
        CopyToken(r->event.clip, sizeof r->event.clip, p, (size_t)(end - p));
    }
}

int main(int argc, char** argv) {
    FILE* in;
    char* block;
    size_t kept = 0;
    Reading reading;
    if (argc != 2) {
        fprintf(stderr, "usage: baseline_parser FILE\n");
        return 2;
    }
    in = fopen(argv[1], "rb");
    block = malloc(BLOCK_SIZE);
    if (!in || !block) {
        fprintf(stderr, "baseline_parser: cannot read %s\n", argv[1]);
        return 1;
    }
    memset(&reading, 0, sizeof reading);
    for (;;) {
        const size_t got = fread(block + kept, 1, BLOCK_SIZE - kept, in);
        const char* p = block;
        const char* end = block + kept + got;
        const char* lf;
        if (got == 0) {
            if (kept) Line(&reading, block, block + kept);
            break;
        }
        while ((lf = memchr(p, '\n', (size_t)(end - p))) != NULL) {
            const char* stop = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
            Line(&reading, p, stop);
            p = lf + 1;
        }
        kept = (size_t)(end - p);
        if (kept > LONGEST_LINE) kept = 0; /* a line this long is no list's */
        memmove(block, p, kept);
    }
    FinishEvent(&reading);
    if (ferror(in)) {
        fprintf(stderr, "baseline_parser: reading %s failed\n", argv[1]);
        return 1;
    }
    fclose(in);
    free(block);
    printf("%llu events, checksum %llu\n", reading.events, reading.checksum);
    return 0;
}
