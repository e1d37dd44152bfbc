// Writes two versions of the generator's synthetic cut (25 frames a second) for the browser
// test of pellago diff --html: A as it is, and B with a ripple trim of a tail, a slip, a reel
// swap, a removal and an insertion, each on a shot of its own.
//
//   cut_version_pair A.edl B.edl
#include <cstdio>
#include <fstream>
#include <string>

#include "cut_versions.h"

namespace {

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: cut_version_pair A.edl B.edl\n", stderr);
        return 2;
    }
    cut_versions::Version version(cut_versions::Parse(cut_versions::SyntheticList(), 25));
    version.RippleTrimTail(version.PlainCut(4), -10);
    version.Slip(version.PlainCut(16), 5);
    version.SwapReel(version.PlainCut(20), "SWAPPED7");
    version.RippleRemove(version.PlainCut(24));
    version.RippleInsert(version.PlainCut(28), "NEWREEL", "inserted.mov", 90000, 40);
    if (!WriteText(argv[1], cut_versions::Write(version.A())) ||
        !WriteText(argv[2], cut_versions::Write(version.B()))) {
        perror("cut_version_pair");
        return 1;
    }
    return 0;
}
