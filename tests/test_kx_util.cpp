// Utility layer: allocation switches, the intrusive list and the path operations.
#include "host/kx_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support.h"

using testing_support::PLATFORM_SEPARATOR;
using testing_support::PlatformSeparators;

namespace {

// The parts keep their own punctuation: the drive its colon, the folder its last separator, the
// extension its dot. Put end to end, the four expected texts of a row therefore give its path
// again.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* folder;
    const char* fileName;
    const char* ext;
};

TEST(KxSplitPath, Parts) {
    // The last dot of the file name starts the extension, so "a.b.c" gives "a.b" and ".c". A dot
    // that begins the name does not: ".profile" is all name, while ".config.old" splits at its
    // second dot. A digit before a colon makes no drive, so "1:" stays in the folder.
    const SplitCase cases[] = {
        {"/media/clips/take1.mov", "", "/media/clips/", "take1", ".mov"},
        {"take1.mov", "", "", "take1", ".mov"},
        {"relative/dir/a.b.c", "", "relative/dir/", "a.b", ".c"},
        {"C:\\Media\\Clips\\Take1.MOV", "C:", "\\Media\\Clips\\", "Take1", ".MOV"},
        {"d:/mixed\\style/clip.wav", "d:", "/mixed\\style/", "clip", ".wav"},
        {"C:file.edl", "C:", "", "file", ".edl"},
        {"/media/README", "", "/media/", "README", ""},
        {"/home/me/.profile", "", "/home/me/", ".profile", ""},
        {"/home/me/.config.old", "", "/home/me/", ".config", ".old"},
        {"../up/..", "", "../up/", "..", ""},
        {"name.", "", "", "name", "."},
        {"/media/clips/", "", "/media/clips/", "", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"1:/x", "", "1:/", "x", ""},
        {"", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        // A single part can be as long as the whole path, so each buffer has the full path size.
        char drive[KX_PATH_SIZE], folder[KX_PATH_SIZE], name[KX_PATH_SIZE], ext[KX_PATH_SIZE];
        kxOSSplitPath(c.path, drive, folder, name, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.fileName);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(KxSplitPath, NullOutputsAndNullPath) {
    char name[KX_PATH_SIZE] = "untouched";
    kxOSSplitPath("/a/b.c", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "b");

    // The "x" shows that a null path still gets its outputs written: a buffer left alone would
    // fail the check.
    char folder[KX_PATH_SIZE] = "x";
    kxOSSplitPath(nullptr, nullptr, folder, nullptr, nullptr);
    EXPECT_STREQ(folder, "");
}

// Callers reuse one buffer for a path and its parts.
TEST(KxPaths, OutputsMayBeTheInput) {
    char path[KX_PATH_SIZE] = "/media/clips/take1.mov";
    char folder[KX_PATH_SIZE];
    // The name "take1" lands where "/media/clips/" began, so the folder has to come from the text
    // as it was before the call wrote to it.
    kxOSSplitPath(path, nullptr, folder, path, nullptr);
    EXPECT_STREQ(folder, "/media/clips/");
    EXPECT_STREQ(path, "take1");

    // Now path is the file name going in and the joined path coming out; the folder would
    // overwrite the name if it were written before the name was read. "wav" also gets its missing
    // dot.
    kxOSMakePath(path, "", folder, path, "wav");
    EXPECT_STREQ(path, "/media/clips/take1.wav");

    char relative[KX_PATH_SIZE] = "take1.mov";
    ASSERT_TRUE(kxOSFullPath(relative, relative, sizeof relative));
#ifdef _WIN32
    EXPECT_EQ(std::string(relative).substr(1, 2), ":\\"); // behind the drive of the working folder
#else
    EXPECT_EQ(std::string(relative).substr(0, 1), "/");
#endif
    // Ten characters are the separator and the nine of "take1.mov"; what stands before them
    // depends on where the test runs.
    EXPECT_EQ(std::string(relative).substr(strlen(relative) - 10),
              PLATFORM_SEPARATOR + std::string("take1.mov"));
}

TEST(KxSplitPath, LongPathsStayWithinTheOutputs) {
    // 259 characters: the longest path there is; every part must come out whole.
    std::string folder = "/" + std::string(240, 'f') + "/";
    // 242 characters of folder, 13 of name and 4 of extension make 259, which leaves one byte of a
    // buffer for the terminating zero.
    std::string path = folder + std::string(13, 'n') + ".ext";
    ASSERT_EQ(path.size(), 259u);
    char outFolder[KX_PATH_SIZE], name[KX_PATH_SIZE], ext[KX_PATH_SIZE];
    kxOSSplitPath(path.c_str(), nullptr, outFolder, name, ext);
    EXPECT_EQ(outFolder, folder);
    EXPECT_EQ(name, std::string(13, 'n'));
    EXPECT_STREQ(ext, ".ext");

    // A longer text is read only up to 259 characters, so no output can overflow.
    std::string longName(1000, 'n');
    char wholeName[KX_PATH_SIZE];
    kxOSSplitPath(longName.c_str(), nullptr, nullptr, wholeName, nullptr);
    EXPECT_EQ(std::string(wholeName), std::string(KX_PATH_SIZE - 1, 'n'));
}

struct MakeCase {
    const char* drive;
    const char* folder;
    const char* fileName;
    const char* ext;
    const char* expected;
};

TEST(KxMakePath, Joins) {
    // Missing punctuation is added and present punctuation is not doubled: drive "C" gets a colon,
    // extension "mov" a dot, folder "/media/clips" a separator. That separator follows the
    // folder's own style: a backslash behind "/x\y", a slash behind "media", which has none. An
    // empty folder adds nothing, or "take1.mov" would become an absolute path. Null parts count as
    // empty.
    const MakeCase cases[] = {
        {"", "/media/clips/", "take1", ".mov", "/media/clips/take1.mov"},
        {"", "/media/clips", "take1", "mov", "/media/clips/take1.mov"},
        {"C:", "\\Media\\Clips", "Take1", ".MOV", "C:\\Media\\Clips\\Take1.MOV"},
        {"C", "\\Media\\", "Take1", "", "C:\\Media\\Take1"},
        {"", "media", "a", "b", "media/a.b"},
        {"", "/x\\y", "a", "", "/x\\y\\a"},
        {"", "", "take1", ".mov", "take1.mov"},
        {nullptr, nullptr, "take1", nullptr, "take1"},
        {"", "/media/", "", "", "/media/"},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.expected);
        char out[KX_PATH_SIZE];
        kxOSMakePath(out, c.drive, c.folder, c.fileName, c.ext);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(KxMakePath, SplitThenMakeGivesThePathBack) {
    // Splitting leaves the colon, separator and dot on the parts, so joining has nothing to add:
    // "d:/a\b/c.d.e" becomes "d:", "/a\b/", "c.d" and ".e", then itself again.
    const char* paths[] = {"/media/clips/take1.mov",
                           "C:\\Media\\Take1.MOV",
                           "d:/a\\b/c.d.e",
                           "/home/me/.profile",
                           "README",
                           "/media/"};
    for (const char* path : paths) {
        char drive[KX_PATH_SIZE], folder[KX_PATH_SIZE], name[KX_PATH_SIZE], ext[KX_PATH_SIZE];
        kxOSSplitPath(path, drive, folder, name, ext);
        char out[KX_PATH_SIZE];
        kxOSMakePath(out, drive, folder, name, ext);
        EXPECT_STREQ(out, path);
    }
}

TEST(KxMakePath, ResultThatDoesNotFitIsEmpty) {
    // A path that is too long comes back empty, not cut, since a cut path could name another file.
    // The two calls lie one character apart, on either side of the limit.
    std::string folder = "/" + std::string(250, 'f') + "/";
    char out[KX_PATH_SIZE];
    kxOSMakePath(out, "", folder.c_str(), "1234", ".mov"); // 252 + 8 = 260 characters
    EXPECT_STREQ(out, "");
    kxOSMakePath(out, "", folder.c_str(), "123", ".mov"); // 259 characters
    EXPECT_EQ(std::string(out), folder + "123.mov");
}

TEST(KxFullPath, RelativePathsGoBehindTheWorkingFolder) {
    char cwd[KX_PATH_SIZE];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string cwdText = cwd;
    // getcwd gives no separator at the end except for the root, where a second one would spoil the
    // expected text.
    if (cwdText.back() != PLATFORM_SEPARATOR) cwdText += PLATFORM_SEPARATOR;

    char out[KX_PATH_SIZE];
    ASSERT_TRUE(kxOSFullPath(out, "clips/a.mov", sizeof out));
    EXPECT_EQ(std::string(out), cwdText + "clips/a.mov");

    ASSERT_TRUE(kxOSFullPath(out, "/abs/a.mov", sizeof out));
    EXPECT_STREQ(out, "/abs/a.mov");
    // A path with a drive counts as absolute on every platform, so no working folder goes in front
    // of it.
    ASSERT_TRUE(kxOSFullPath(out, "C:\\abs\\a.mov", sizeof out));
    EXPECT_STREQ(out, "C:\\abs\\a.mov");
}

TEST(KxFullPath, FailsEmptyWhenItDoesNotFit) {
    char out[KX_PATH_SIZE];
    // Filled with 'x' and without a terminating zero, the buffer can only read as empty if the
    // failing call wrote to it. "/abs/a.mov" has ten characters and needs eleven bytes, so size 10
    // is just too small.
    memset(out, 'x', sizeof out);
    EXPECT_FALSE(kxOSFullPath(out, "/abs/a.mov", 10));
    EXPECT_STREQ(out, "");

    memset(out, 'x', sizeof out);
    std::string longPath = "/" + std::string(300, 'p');
    EXPECT_FALSE(kxOSFullPath(out, longPath.c_str(), sizeof out));
    EXPECT_STREQ(out, "");

    // The working folder plus the path are what must fit.
    std::string relative(258, 'r');
    EXPECT_FALSE(kxOSFullPath(out, relative.c_str(), sizeof out));
    EXPECT_STREQ(out, "");

    EXPECT_FALSE(kxOSFullPath(out, nullptr, sizeof out));
    EXPECT_STREQ(out, "");
    // An empty path is refused like a null one; it does not stand for the working folder.
    EXPECT_FALSE(kxOSFullPath(out, "", sizeof out));
}

TEST(KxFileTests, FilesAndFolders) {
    std::string file = testing_support::WriteFile(testing_support::TempPath("exists.txt"), "x");
    const std::string& dir = testing_support::TempDir();

    EXPECT_TRUE(kxOSFileExists(file.c_str()));
    EXPECT_FALSE(kxOSFileIsDir(file.c_str()));
    // Despite its name, this call is true for files only: a folder that exists gives false.
    EXPECT_FALSE(kxOSFileExists(dir.c_str()));
    EXPECT_TRUE(kxOSFileIsDir(dir.c_str()));

    std::string missing = testing_support::TempPath("missing.txt");
    EXPECT_FALSE(kxOSFileExists(missing.c_str()));
    EXPECT_FALSE(kxOSFileIsDir(missing.c_str()));
    EXPECT_FALSE(kxOSFileExists(nullptr));
    EXPECT_FALSE(kxOSFileIsDir(nullptr));
    EXPECT_FALSE(kxOSFileExists(""));
}

TEST(KxFixSeparators, BothBecomeThePlatformsOwn) {
    // An array, not a pointer to the literal, because the separators are changed in place.
    char path[] = "C:\\Media/Clips\\take1.mov";
    kxOSFixSeparators(path);
    EXPECT_EQ(path, PlatformSeparators("C:/Media/Clips/take1.mov"));
    kxOSFixSeparators(nullptr);
}

struct Entry {
    // The link must stay the first member: the walk below casts a KxLink pointer straight back to
    // its Entry, which holds only while both have the same address.
    KxLink link;
    int value;
};

TEST(KxList, AddWalkAndRemove) {
    KxList list;
    kx_ListInit(&list);
    EXPECT_EQ(kx_ListCount(&list), 0u);
    EXPECT_EQ(kx_ListHead(&list), nullptr);
    EXPECT_EQ(kx_ListRemoveTail(&list), nullptr);

    Entry entries[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    // The reference matters: a copy of the entry would be gone after its turn, leaving the list
    // with a dangling link.
    for (Entry& e : entries) kx_ListAddTail(&list, &e.link);
    EXPECT_EQ(kx_ListCount(&list), 3u);

    std::string walked;
    for (KxLink* link = kx_ListHead(&list); link; link = kx_ListNext(link))
        walked += std::to_string(reinterpret_cast<Entry*>(link)->value);
    EXPECT_EQ(walked, "123");

    EXPECT_EQ(kx_ListRemoveTail(&list), &entries[2].link);
    EXPECT_EQ(kx_ListCount(&list), 2u);
    // The new tail must lose its link to the removed entry, or a walk would run on into it.
    EXPECT_EQ(kx_ListNext(&entries[1].link), nullptr);

    // An entry added after a removal goes behind the new tail.
    kx_ListAddTail(&list, &entries[2].link);
    EXPECT_EQ(kx_ListNext(&entries[1].link), &entries[2].link);

    EXPECT_EQ(kx_ListRemoveTail(&list), &entries[2].link);
    EXPECT_EQ(kx_ListRemoveTail(&list), &entries[1].link);
    // The last entry has no predecessor, so removing it has to clear the head as well, as the
    // checks below confirm.
    EXPECT_EQ(kx_ListRemoveTail(&list), &entries[0].link);
    EXPECT_EQ(kx_ListRemoveTail(&list), nullptr);
    EXPECT_EQ(kx_ListCount(&list), 0u);
    EXPECT_EQ(kx_ListHead(&list), nullptr);

    // The list is usable again after emptying.
    kx_ListAddTail(&list, &entries[0].link);
    EXPECT_EQ(kx_ListHead(&list), &entries[0].link);
    EXPECT_EQ(kx_ListRemoveTail(&list), &entries[0].link);
    kx_ListClose(&list);
    EXPECT_EQ(kx_ListCount(&list), 0u);
}

TEST(KxAlloc, HeapBlocksAreZeroFilled) {
    auto* block = static_cast<unsigned char*>(kxHeapAlloc(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    kxHeapFree(block);
}

TEST(KxAlloc, CopyMemoryCopiesDestinationFirst) {
    char dst[6] = "xxxxx";
    kxOSCopyMemory(dst, "abc", 3);
    // The two remaining x show that exactly three bytes were copied and no terminating zero was
    // added.
    EXPECT_STREQ(dst, "abcxx");
}

// Allocates with alloc until it fails or limit calls were made; gives the failing call's
// number (1-based), 0 when none failed.
template <typename Alloc, typename Free> int FirstFailure(Alloc alloc, Free release, int limit) {
    for (int call = 1; call <= limit; ++call) {
        void* block = alloc();
        if (!block) return call;
        // Each block is released at once, so nothing leaks whichever call fails.
        release(block);
    }
    return 0;
}

TEST(KxAlloc, FailSwitchFailsTheNthAllocationOnce) {
    auto alloc = [] { return KxAlloc(16); };
    auto heapAlloc = [] { return kxHeapAlloc(16); };

    kxTestFailNthAlloc(1);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 1);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 0) << "the switch fires once per arming";

    kxTestFailNthAlloc(3);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 3);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 0);

    kxTestFailNthAlloc(2);
    // Without this second call the switch armed for 2 would make the run below give 2.
    kxTestFailNthAlloc(0);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 0) << "0 turns the switch off";

    // Each kind counts only its own allocations.
    kxTestFailNthHeapAlloc(2);
    // Five calls of the other kind pass while the heap switch is armed; the heap run below still
    // fails at 2, so none of them was counted.
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 0);
    EXPECT_EQ(FirstFailure(heapAlloc, kxHeapFree, 5), 2);
    EXPECT_EQ(FirstFailure(heapAlloc, kxHeapFree, 5), 0);

    // Both switches are armed together. If the heap call counted for both, the last run would fail
    // at 1 instead of 2. Both have fired by the end, so no armed switch is left for a later test.
    kxTestFailNthAlloc(2);
    kxTestFailNthHeapAlloc(1);
    EXPECT_EQ(FirstFailure(heapAlloc, kxHeapFree, 5), 1);
    EXPECT_EQ(FirstFailure(alloc, KxFree, 5), 2);
}

} // namespace
