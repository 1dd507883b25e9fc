/*
 * Checks segments against a media library that the fixture fills with books, and the repair of
 * chapter titles on its own. Most tests add a book, wrap its part in a media item and walk a table
 * of cases, naming the failing case in the message. Expected times are in milliseconds, the
 * segment's time scale.
 */
#include "DXAudiobookChapterSegment.h"

#include "DXAudiobookTesting.h"
#include "OBMediaLibraryChapter+UTF8.h"

#include "platform/core/OBURL.h"
#include "platform/media/OBMediaQuery.h"

#include <cmath>

namespace {

using Segments = DXAudiobookLibraryFixture;

Ref<OBMediaItem> itemOf(DXAudiobookLibraryFixture& f, int64_t pid) { return OBMediaItem::make(f.part(pid)); }

// The custom title drops the album, while the segment's own title stays the part's full name.
// "Book" and "Book, " leave nothing after trimming, so both come back whole, the comma and space
// included.
TEST_F(Segments, AWholePartIsTitledByItsNameAfterTheAlbum) {
    struct Case {
        std::string part, expected;
    } cases[] = {{"Book - Part One", "Part One"}, {"Book", "Book"}, {"Other", "Other"}, {"Book, ", "Book, "}};
    for (const auto& c : cases) {
        const auto pids = addBook("Book", {{c.part, 600}});
        ASSERT_EQ(pids.size(), 1u);
        Ref<OBMediaItem> item = itemOf(*this, pids[0]);
        Ref<DXAudiobookChapterSegment> s = DXAudiobookChapterSegment::makeWithMediaItem(item);
        ASSERT_TRUE(s);
        EXPECT_EQ(DXAudiobookChapterSegment::customChapterSegmentTitle(1, item.get(), std::nullopt), c.expected) << c.part;
        EXPECT_EQ(s->title(), c.part);
        EXPECT_EQ(s->assetTimeRange(), (OBMediaTimeRange{OBMediaTime::make(0, 1000), OBMediaTime::make(600000, 1000)}));
        EXPECT_EQ(s->type(), 0);
        EXPECT_TRUE(s->hasUrl());
        // Each case adds the same album again, so its part is removed before the next one.
        store->removeItems(pids, nullptr);
    }
    EXPECT_FALSE(DXAudiobookChapterSegment::makeWithMediaItem(nullptr));
}

// "Prologue" does not begin with the album and is returned alone, without the part's name. "Book"
// has nothing left after the album, so only the part's remainder shows.
TEST_F(Segments, ChapterTitlesJoinThePartNameWhenBothBeginWithTheAlbum) {
    const auto pids = addBook("Book", {{"Book - Part 1", 600}});
    Ref<OBMediaItem> item = itemOf(*this, pids[0]);
    struct Case {
        std::string chapter, expected;
    } cases[] = {{"Book - Opening", "Part 1: Opening"}, {"Prologue", "Prologue"}, {"Book", "Part 1"}};
    for (const auto& c : cases)
        EXPECT_EQ(DXAudiobookChapterSegment::customChapterSegmentTitle(1, item.get(), titleChapter(c.chapter, 0, 10)), c.expected)
            << c.chapter;
    // The reverse case: the part's name is the album itself, so only the chapter's remainder is
    // left.
    const auto plain = addBook("Novel", {{"Novel", 600}});
    EXPECT_EQ(DXAudiobookChapterSegment::customChapterSegmentTitle(1, itemOf(*this, plain[0]).get(), titleChapter("Novel - One", 0, 1)),
              "One");
}

// An infinite length counts as 0 and does not mean "to the end of the part". The row 500, 200 is
// cut to 100 s by the 600 s part, and 700, 50 lands on the part's end with no length. The last row
// shows truncation, not rounding.
TEST_F(Segments, OutsideTimesCountAsZeroAndAChapterEndsWithItsPart) {
    const auto pids = addBook("Book", {{"Part", 600}});
    Ref<OBMediaItem> item = itemOf(*this, pids[0]);
    struct Case {
        double start, duration;
        int64_t expectedStart, expectedDuration;  // milliseconds
    } cases[] = {{10, 20, 10000, 20000},      {-5, 20, 0, 20000},       {NAN, 30, 0, 30000},  {10, -1, 10000, 0},
                 {10, INFINITY, 10000, 0},    {500, 200, 500000, 100000}, {700, 50, 600000, 0}, {1.0005, 2.0009, 1000, 2000}};
    for (const auto& c : cases) {
        Ref<DXAudiobookChapterSegment> s =
            DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(item, titleChapter("C", c.start, c.duration));
        EXPECT_EQ(s->assetTimeRange().start.value, c.expectedStart) << c.start << " " << c.duration;
        EXPECT_EQ(s->assetTimeRange().duration.value, c.expectedDuration) << c.start << " " << c.duration;
        EXPECT_EQ(s->assetTimeRange().start.timescale, 1000);
    }
    Ref<DXAudiobookChapterSegment> s = DXAudiobookChapterSegment::makeWithMediaItem(item);
    // None of these may move the segment, so its start is still 0 afterwards.
    for (double t : {0.0, -3.0, double(NAN), double(INFINITY)}) s->setChapterStartTime(t);
    EXPECT_EQ(s->mediaTimeRange().start.value, 0);
    s->setChapterStartTime(12.3456);
    // Rounded up from 12345.6; the length still comes from the asset range.
    EXPECT_EQ(s->mediaTimeRange().start.value, 12346);
    EXPECT_EQ(s->mediaTimeRange().duration.value, 600000);
}

// A location climbing out of the Media folders yields no URL, but the segment is still made and
// only reports that it has none.
TEST_F(Segments, APartFileOnlyAsTheMediaLayerResolvesIt) {
    const auto pids = addBook("Book", {{"Escaping", 60, {}, "../../../Library/secret.m4b"}});
    Ref<OBMediaItem> item = itemOf(*this, pids[0]);
    EXPECT_FALSE(DXAudiobookChapterSegment::mediaItemURL(item.get()));
    EXPECT_FALSE(DXAudiobookChapterSegment::makeWithMediaItem(item)->hasUrl());
    const auto good = addBook("Good", {{"Good", 60}});
    Ref<OBURL> url = DXAudiobookChapterSegment::mediaItemURL(itemOf(*this, good[0]).get());
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->isFileURL());
}

TEST_F(Segments, ChapterKindsMapToTypes) {
    const auto pids = addBook("Book", {{"Part", 600}});
    Ref<OBMediaItem> item = itemOf(*this, pids[0]);
    struct Case {
        int64_t kind;
        int32_t type, metadataType;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 3}, {3, 1, 2}, {4, 1, 4}, {9, 1, 0}};
    // Every chapter carries the title "C", yet only kind 1 passes it on to the segment. Kind 9
    // stands for values the code does not know.
    for (const auto& c : cases) {
        OBMediaLibraryStore::Chapter chapter = titleChapter("C", 0, 1);
        chapter.kind = c.kind;
        Ref<DXAudiobookChapterSegment> s = DXAudiobookChapterSegment::makeWithMediaItem_andMediaChapter(item, chapter);
        EXPECT_EQ(s->type(), c.type) << c.kind;
        EXPECT_EQ(s->metadataType(), c.metadataType) << c.kind;
        EXPECT_EQ(s->title().empty(), c.kind != 1) << c.kind;
    }
}

// The two bytes of "é" in UTF-8, C3 A9, are "√" and "©" in the Roman code page. Mapping those
// characters back to bytes and reading them as UTF-8 restores the letter. A lone "é" maps to the
// single byte 8E, which cannot start a UTF-8 character, so there is no title at all.
TEST(DXUTF8Title, RepairsTitlesStoredThroughTheRomanCodePage) {
    struct Case {
        std::string stored;
        std::optional<std::string> repaired;
    } cases[] = {
        {"Caf\xE2\x88\x9A\xC2\xA9", "Caf\xC3\xA9"},  // "Café" read as code page 10000: "Caf√©"
        {"Plain title", "Plain title"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // no place in the code page: kept
        {"\xC3\xA9", std::nullopt},                                 // "é" alone: one byte that is no UTF-8
    };
    for (const auto& c : cases) {
        OBMediaLibraryStore::Chapter chapter;
        chapter.title = c.stored;
        EXPECT_EQ(DXUTF8Title(chapter), c.repaired) << c.stored;
    }
}

}  // namespace
