/* Writes mutations of list files for the differential check of two library builds
 * (bench/compare_dumps.sh): bytes changed to those the readers care about, lines doubled, moved
 * or cut, keyword lines put in, the file cut short. The same seed gives the same files.
 * Usage: mutate_lists OUT_DIR COUNT SEED FILE... (COUNT mutations of each FILE, keeping its
 * extension) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long state;

static unsigned Next(unsigned bound) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return bound ? (unsigned)(state % bound) : 0;
}

static const char interesting[] = "0123456789:;.-+,= \t\r\n*'\"VvAaBDWKCcOo/\x1a";
static const char* const lines[] = {
    "FCM: DROP FRAME",
    "FCM: NON-DROP FRAME",
    "TITLE: mutated",
    "AUD 3 4",
    "M2   AX       050.0                01:00:00:00",
    "SPLIT:    AUDIO DELAY=  00:00:00:05",
    "* FROM CLIP NAME: mutated.mov",
    "* TO CLIP NAME: other.mov",
    "*DS type=source AX=media.mov",
    "FINAL CUT PRO REEL: AX REPLACED BY: AY",
    "; comment",
    "REM remark",
    "002  BL       V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00",
    "002  AX       AA/V  D    030 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00",
    "003  AX  V  W001 015 01:00:00;00 01:00:01;00 01:00:00;00 01:00:01;00",
    "004  AX  A1A2  K B  01:00:00:00 01:00:01:00",
    "* Clip: 'Name' 01:00:00:00 01:00:05:00 ; note",
    "Data",
    "a\t01:00:00:00\t01:00:01:00",
    "\"a,b\",01:00:00:00,01:00:01:00",
    "",
};

typedef struct {
    char* bytes;
    size_t size, room;
} Buffer;

static void Reserve(Buffer* b, size_t size) {
    if (size <= b->room) return;
    b->room = size * 2 + 64;
    b->bytes = realloc(b->bytes, b->room);
    if (!b->bytes) exit(1);
}

static void Insert(Buffer* b, size_t at, const char* text, size_t length) {
    Reserve(b, b->size + length);
    memmove(b->bytes + at + length, b->bytes + at, b->size - at);
    memcpy(b->bytes + at, text, length);
    b->size += length;
}

static void Erase(Buffer* b, size_t at, size_t length) {
    if (at + length > b->size) length = b->size - at;
    memmove(b->bytes + at, b->bytes + at + length, b->size - at - length);
    b->size -= length;
}

/* The start of the line that holds at, and the offset behind its line end. */
static size_t LineStart(const Buffer* b, size_t at) {
    while (at > 0 && b->bytes[at - 1] != '\n' && b->bytes[at - 1] != '\r') --at;
    return at;
}
static size_t LineEnd(const Buffer* b, size_t at) {
    while (at < b->size && b->bytes[at] != '\n' && b->bytes[at] != '\r') ++at;
    if (at < b->size && b->bytes[at] == '\r') ++at;
    if (at < b->size && b->bytes[at] == '\n') ++at;
    return at;
}

static void Mutate(Buffer* b) {
    const unsigned steps = 1 + Next(4);
    unsigned i;
    for (i = 0; i < steps; ++i) {
        const size_t at = b->size ? Next((unsigned)b->size) : 0;
        switch (Next(8)) {
        case 0: /* one byte */
        case 1:
            if (b->size) b->bytes[at] = interesting[Next(sizeof interesting - 1)];
            break;
        case 2: { /* a line doubled */
            const size_t start = LineStart(b, at), end = LineEnd(b, at);
            char* copy = malloc(end - start + 1);
            if (!copy) exit(1);
            memcpy(copy, b->bytes + start, end - start);
            Insert(b, end, copy, end - start);
            free(copy);
            break;
        }
        case 3: /* a line cut out */
            Erase(b, LineStart(b, at), LineEnd(b, at) - LineStart(b, at));
            break;
        case 4: { /* a keyword or event line put in */
            const char* text = lines[Next(sizeof lines / sizeof lines[0])];
            const char* end = Next(2) ? "\r\n" : "\n";
            const size_t start = LineStart(b, at);
            Insert(b, start, end, strlen(end));
            Insert(b, start, text, strlen(text));
            break;
        }
        case 5: /* a few bytes gone */
            if (b->size) Erase(b, at, 1 + Next(8));
            break;
        case 6: { /* a token stretched past the fields it lands in, or a line past the buffer */
            static char run[4400];
            const size_t length = Next(4) ? 50 + Next(300) : 4100 + Next(250);
            memset(run, 'A' + (int)Next(26), length);
            Insert(b, at, run, length);
            break;
        }
        default: /* the file cut short */
            if (Next(4) == 0) b->size = at;
            break;
        }
    }
}

/* The extension of a path's file name, dot included ("" without one): a ".csv" stays one. */
static const char* Extension(const char* path) {
    const char* slash = strrchr(path, '/');
    const char* dot = strrchr(slash ? slash : path, '.');
    return dot ? dot : "";
}

int main(int argc, char** argv) {
    int count, i, n;
    if (argc < 5) {
        fprintf(stderr, "usage: mutate_lists OUT_DIR COUNT SEED FILE...\n");
        return 2;
    }
    count = atoi(argv[2]);
    state = strtoull(argv[3], NULL, 10) * 2654435761ull + 1;
    for (i = 4; i < argc; ++i) {
        Buffer original = {NULL, 0, 0};
        char chunk[1 << 16];
        size_t got;
        FILE* in = fopen(argv[i], "rb");
        if (!in) continue;
        while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) {
            Reserve(&original, original.size + got);
            memcpy(original.bytes + original.size, chunk, got);
            original.size += got;
        }
        fclose(in);
        for (n = 0; n < count; ++n) {
            Buffer b = {NULL, 0, 0};
            char path[4096];
            FILE* out;
            Reserve(&b, original.size + 1);
            if (original.size) memcpy(b.bytes, original.bytes, original.size);
            b.size = original.size;
            Mutate(&b);
            snprintf(path, sizeof path, "%s/m%04d-%03d%s", argv[1], i - 4, n, Extension(argv[i]));
            out = fopen(path, "wb");
            if (out) {
                if (b.size) fwrite(b.bytes, 1, b.size, out);
                fclose(out);
            }
            free(b.bytes);
        }
        free(original.bytes);
    }
    return 0;
}
