/*
 * Drives the process-wide font registry with real font files copied into a throwaway book folder.
 * The tests fill the folder, register fonts from it, then read back the loaded families, the log
 * or the captured assertions. The registry outlives a single test, so the fixture works in a group
 * name of its own and unloads it afterwards. Between them the tests cover the folder scan, the
 * path and size checks, and paused background loading together with the limit on a group.
 */
#include "RVWPLoadableFonts.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBLog.h"
#include "platform/draw/GFPangoFontEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fonts must be installed here: copy_file throws when the source is missing, so the tests then
// fail rather than skip.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu";

// A book's folder in /tmp with a "Fonts" folder inside, gone after the test.
class RVWPLoadableFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/rvwp-fonts-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        book = pattern;
        fonts = book + "/Fonts";
        fs::create_directory(fonts);
        // The serial gives the tests of one process different groups, so fonts accepted in one
        // test don't count towards another's limit.
        group = "book-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    }
    void TearDown() override {
        // This also runs after a failed ASSERT has left the test body early, so a failing test
        // doesn't leave its group in the registry.
        RVWPLoadableFonts::sharedInstance()->unloadGroup(group);
        fs::remove_all(book);
    }
    void copyFont(const std::string& name, const std::string& as) { fs::copy_file(std::string(kDejaVu) + "/" + name, fonts + "/" + as); }
    RVWPLoadableFonts* registry() { return RVWPLoadableFonts::sharedInstance(); }

    std::string book, fonts, group;
    static inline int serial = 0;
};

TEST_F(RVWPLoadableFontsTest, AFolderWithAGoodFontADamagedOneAndALinkOutLoadsTheGoodOneOnly) {
    copyFont("DejaVuSans.ttf", "Good.ttf");
    // Damaged: the first bytes of a real font, cut off.
    OBData head = *OBData::dataWithContentsOfFile(std::string(kDejaVu) + "/DejaVuSerif.ttf");
    // The path, kind and size of this file are all acceptable, so it is counted at registration
    // and fails only when the engine is given its 300 bytes.
    ASSERT_TRUE(OBData(head.bytes(), 300).writeToFile_atomically(fonts + "/Damaged.ttf", false));
    fs::create_symlink(std::string(kDejaVu) + "/DejaVuSansMono.ttf", fonts + "/Escape.ttf");  // leads out
    // The extension matches but the entry is a directory, so the scan can't go by the name alone.
    fs::create_directory(fonts + "/Folder.otf");
    ASSERT_TRUE(OBData::fromString("not a font").writeToFile_atomically(fonts + "/ReadMe.txt", false));

    // The capture starts before the call because loading at once logs the engine's refusal during
    // registration.
    OBLogCapture log;
    // Of the five entries, the text file has the wrong extension, the directory is not a regular
    // file and the link resolves outside the folder, which leaves two.
    EXPECT_EQ(registry()->registerFontsInFolder_group_loadInBackground(fonts, group, false), 2u);  // good and damaged
    EXPECT_EQ(registry()->loadedFamiliesInGroup(group), std::vector<std::string>{"Good"});
    EXPECT_TRUE(log.contains("Damaged.ttf for Damaged was refused by the font engine"));
    EXPECT_TRUE(log.contains("Escape.ttf refused"));

    std::optional<GFFontFace> face = registry()->faceForFamilyName_group("Good", group);
    ASSERT_TRUE(face);
    // The family "Good" comes from the file name, while this name comes from the font data, so it
    // shows which file was really loaded.
    EXPECT_EQ(face->postScriptName, "DejaVuSans");
    Ref<GFFont> font = GFFont::makeWithFace(*face, 12, *registry()->fontEngineForGroup(group));
    EXPECT_GT(font->ascent(), 0);
    // Another book's engine knows nothing of it.
    EXPECT_FALSE(registry()->faceForFamilyName_group("Good", group + "-other"));
    registry()->unloadGroup(group + "-other");
}

TEST_F(RVWPLoadableFontsTest, PathsOutOfTheFolderAndOversizedFilesAreRefusedUnread) {
    copyFont("DejaVuSans-Bold.ttf", "Bold.ttf");
    // A sparse file past the engine's limit: refused by its size, never read.
    {
        int fd = ::open((fonts + "/Huge.ttf").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Only the length is set, one byte past the limit, so the boundary is tested without
        // writing that much data.
        ASSERT_EQ(::ftruncate(fd, off_t(GFPangoFontEngine::kMaximumFontDataLength) + 1), 0);
        ::close(fd);
    }
    // The relative target is resolved from the link's own folder, so the real path is
    // Fonts/Bold.ttf.
    fs::create_symlink("Bold.ttf", fonts + "/Inside.ttf");  // a link that stays inside is a file of the folder
    OBLogCapture log;
    struct Row {
        std::string path;
        bool accepted;
    };
    // In the passwd row, three steps up from Fonts reach the root and the fourth stays there, so
    // the path names an existing file outside the folder.
    const Row rows[] = {
        {fonts + "/Bold.ttf", true},
        {fonts + "/Inside.ttf", true},
        {fonts + "/../Fonts/Bold.ttf", true},
        {fonts + "/../../../../etc/passwd", false},
        {fonts + "/Huge.ttf", false},
        {fonts + "/Missing.ttf", false},
        {fonts, false},
        {std::string(kDejaVu) + "/DejaVuSerif.ttf", false},
    };
    // The counter moves on for refused rows too: the three accepted rows come first and become F0
    // to F2, and the refused ones use up F3 to F7.
    int n = 0;
    for (const Row& row : rows)
        EXPECT_EQ(registry()->registerFontWithFamilyName_path_inFolder_group_loadInBackground("F" + std::to_string(n++), row.path, fonts,
                                                                                            group, false),
                  row.accepted)
            << row.path;
    EXPECT_EQ(registry()->loadedFamiliesInGroup(group), (std::vector<std::string>{"F0", "F1", "F2"}));
    // The path is the one accepted in the first row, so the empty family name alone causes this
    // refusal.
    EXPECT_FALSE(registry()->registerFontWithFamilyName_path_inFolder_group_loadInBackground("", fonts + "/Bold.ttf", fonts, group, false));
}

TEST_F(RVWPLoadableFontsTest, BackgroundLoadingWaitsWhilePausedAndTheGroupIsBounded) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) copyFont(name, name);
    // Pausing comes before registering; otherwise a load could finish before the check that
    // nothing is loaded yet.
    registry()->pauseBackgroundLoading();
    EXPECT_EQ(registry()->registerFontsInFolder_group_loadInBackground(fonts, group, true), 3u);
    EXPECT_TRUE(registry()->loadedFamiliesInGroup(group).empty());
    {
        OBAssertionCapture capture;
        // The call has to return, because the resume that would let the queue run is made later by
        // this same thread.
        registry()->waitUntilBackgroundLoadingIsDone();  // would never end
        EXPECT_TRUE(capture.contains("waiting while loading is paused"));
    }
    registry()->resumeBackgroundLoading();
    registry()->waitUntilBackgroundLoadingIsDone();
    // The families come back in string order, not in the order they were copied: "DejaVuSans" is a
    // prefix of "DejaVuSansMono", and 'M' sorts before 'S'.
    EXPECT_EQ(registry()->loadedFamiliesInGroup(group),
              (std::vector<std::string>{"DejaVuSans", "DejaVuSansMono", "DejaVuSerif"}));
    {
        OBAssertionCapture capture;
        // The one pause so far has been matched already, so this resume is one too many.
        registry()->resumeBackgroundLoading();
        EXPECT_TRUE(capture.contains("resumed without a matching pause"));
    }

    // At most a bounded number a group, whatever the folder holds (unloaded before they load).
    OBLogCapture log;
    registry()->pauseBackgroundLoading();
    // Three fonts were accepted above, so counting from 3 adds 61 and reaches 64 exactly. Loading
    // is paused, so the limit must count accepted fonts, not loaded ones.
    for (size_t i = 3; i < RVWPLoadableFonts::kMaximumFontsPerGroup; ++i)
        ASSERT_TRUE(registry()->registerFontWithFamilyName_path_inFolder_group_loadInBackground(
            "again" + std::to_string(i), fonts + "/DejaVuSans.ttf", fonts, group, true));
    EXPECT_FALSE(registry()->registerFontWithFamilyName_path_inFolder_group_loadInBackground("one too many", fonts + "/DejaVuSans.ttf",
                                                                                            fonts, group, true));
    EXPECT_TRUE(log.contains("holds its 64 fonts already"));
    // The group goes while its loads are still held back, so the final check shows that loads
    // running after the resume don't bring its families back.
    registry()->unloadGroup(group);
    registry()->resumeBackgroundLoading();
    registry()->waitUntilBackgroundLoadingIsDone();
    EXPECT_TRUE(registry()->loadedFamiliesInGroup(group).empty());
}

}  // namespace
