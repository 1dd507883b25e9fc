/*
 * Checks the two gates a read-aloud clip passes before it plays: where its sound may come from and
 * which begin and end times are accepted. The first test builds a real folder tree with links on
 * disk, since the answers depend on which files exist and where links lead; the second is a plain
 * table of numbers.
 */
#include "app/reader/shell/readaloud/FLReadAloudAudio.h"

#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

TEST(FLReadAloudAudio, AudioComesFromInsideTheBookOrTheWebOnly) {
    OBTemporaryDeviceRoot root;
    const std::string book = root.makeFolder("/book");
    const std::string outside = root.makeFolder("/elsewhere");
    fs::create_directories(book + "/OEBPS/audio");
    std::ofstream(book + "/OEBPS/audio/a.mp3") << "x";
    std::ofstream(outside + "/secret.mp3") << "x";
    // A folder link inside the book that leads out of it: the path looks harmless as text, so only
    // resolving links can refuse it.
    fs::create_directory_symlink(outside, book + "/OEBPS/out");
    // The target is relative, so it resolves beside the link and stays in the book.
    fs::create_symlink("a.mp3", book + "/OEBPS/audio/alias.mp3");

    struct Row { std::string href; bool allowed; };
    const Row rows[] = {
        {"OEBPS/audio/a.mp3", true},
        {"OEBPS/audio/alias.mp3", true},  // a link that stays inside
        {book + "/OEBPS/audio/a.mp3", true},
        {"http://example.org/a.mp3", true},
        {"HTTPS://example.org/a.mp3", true},
        {"OEBPS/../OEBPS/audio/a.mp3", false},
        {"../elsewhere/secret.mp3", false},
        {outside + "/secret.mp3", false},
        {"OEBPS/out/secret.mp3", false},  // a link out
        {"OEBPS/audio/missing.mp3", false},
        {"OEBPS/audio", false},
        {"file://" + book + "/OEBPS/audio/a.mp3", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/a.mp3", false},
        {"", false},
    };
    for (const Row& row : rows) {
        std::string refusal;
        Ref<OBURL> url = FLReadAloudAudio::urlForHref(book, row.href, &refusal);
        EXPECT_EQ(url != nullptr, row.allowed) << row.href << ": " << refusal;
        // A refusal must also give its reason, which callers put in their log.
        if (!row.allowed) {
            EXPECT_FALSE(refusal.empty()) << row.href;
        }
    }
    // The reason is optional: callers may pass null.
    Ref<OBURL> file = FLReadAloudAudio::urlForHref(book, "OEBPS/audio/a.mp3", nullptr);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFileURL());
    // The expected path is canonical because the temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(file->path(), fs::canonical(book).string() + "/OEBPS/audio/a.mp3");
    EXPECT_FALSE(FLReadAloudAudio::urlForHref("", "OEBPS/audio/a.mp3", nullptr)) << "a book without a folder";
}

TEST(FLReadAloudAudio, OnlyClipsWithSaneTimesPlay) {
    // NaN compares false with everything, so an ordering check alone would not catch it.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Row { double begin, end; bool playable; };
    const Row rows[] = {
        {0, 0, true},     // the whole audio
        {2.5, 0, true},   // to the audio's end
        {0, 2.5, true},
        {2.5, 5, true},
        {5, 2.5, false},  // ends before it begins
        {2.5, 2.5, false},
        {-1, 2, false},
        {0, -1, false},
        {nan, 1, false},
        {0, nan, false},
        {inf, 0, false},
        {0, inf, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FLReadAloudAudio::isPlayableClip(row.begin, row.end), row.playable) << row.begin << " " << row.end;
}
