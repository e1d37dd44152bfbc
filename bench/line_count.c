/* The floor of any line-structured reader: reads the file in blocks and counts its line feeds
 * with memchr. Usage: line_count FILE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define BLOCK_SIZE (1u << 20)

int main(int argc, char** argv) {
    FILE* in;
    char* block;
    unsigned long long lines = 0;
    size_t got;
    if (argc != 2) {
        fprintf(stderr, "usage: line_count FILE\n");
        return 2;
    }
    in = fopen(argv[1], "rb");
    block = malloc(BLOCK_SIZE);
    if (!in || !block) {
        fprintf(stderr, "line_count: cannot read %s\n", argv[1]);
        return 1;
    }
    while ((got = fread(block, 1, BLOCK_SIZE, in)) > 0) {
        const char* p = block;
        const char* end = block + got;
        while ((p = memchr(p, '\n', (size_t)(end - p))) != NULL) {
            ++lines;
            ++p;
        }
    }
    if (ferror(in)) {
        fprintf(stderr, "line_count: reading %s failed\n", argv[1]);
        return 1;
    }
    fclose(in);
    free(block);
    printf("%llu lines\n", lines);
    return 0;
}
