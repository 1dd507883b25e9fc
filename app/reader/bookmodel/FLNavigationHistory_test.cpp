/*
 * Checks the history's cursor rules and the page records of a history entry. The first test runs a
 * table of steps against one shared history and compares the whole visible state after each step,
 * so a row's expected values depend on the rows before it. The second checks which page and key
 * pairs an entry accepts.
 */
#include "app/reader/bookmodel/FLNavigationHistory.h"

#include "app/reader/bookmodel/FLPageLocation.h"

#include <gtest/gtest.h>

namespace {

Ref<FLHistoryEntity> entry(int64_t ordinal) { return FLHistoryEntity::makeWithLocation(FLLocation::makeWithOrdinal(ordinal)); }

// The entries made here have ordinals from 0 up, which leaves -1 free to mean no entry.
int64_t ordinalOf(const Ref<FLHistoryEntity>& e) { return e ? e->location()->ordinal() : -1; }

std::vector<int64_t> ordinals(const FLNavigationHistory& h) {
    std::vector<int64_t> out;
    for (auto& e : h.allObjects()) out.push_back(ordinalOf(e));
    return out;
}

}  // namespace

TEST(FLNavigationHistory, FollowsTheCursorThroughAddsMovesAndTruncation) {
    auto h = FLNavigationHistory::make();
    // The effect of one step: act runs first, then the other fields are compared with the history.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int64_t> stack;
        int64_t cursor;
        bool top;
        int64_t previous, current, next;  // ordinals, -1 for none
    };
    // Rows may not be reordered or removed alone. The INT64_MAX row starts at cursor 2, where
    // adding before clamping would overflow; the truncate row starts at cursor 1 of {0, 7} and so
    // drops 7, the current entry.
    const Step steps[] = {
        {"empty", [] {}, {}, 0, true, -1, -1, -1},
        {"add 0", [&] { h->add(entry(0)); }, {0}, 1, true, 0, -1, -1},
        {"add 1", [&] { h->add(entry(1)); }, {0, 1}, 2, true, 1, -1, -1},
        {"add 2", [&] { h->add(entry(2)); }, {0, 1, 2}, 3, true, 2, -1, -1},
        {"back", [&] { h->moveCursor(-1); }, {0, 1, 2}, 2, false, 1, 2, -1},
        {"back", [&] { h->moveCursor(-1); }, {0, 1, 2}, 1, false, 0, 1, 2},
        {"back", [&] { h->moveCursor(-1); }, {0, 1, 2}, 0, false, -1, 0, 1},
        {"back past the bottom", [&] { h->moveCursor(-5); }, {0, 1, 2}, 0, false, -1, 0, 1},
        {"ahead", [&] { h->moveCursor(1); }, {0, 1, 2}, 1, false, 0, 1, 2},
        // Adding below the top drops the entries from the cursor up first.
        {"add 7 below the top", [&] { h->add(entry(7)); }, {0, 7}, 2, true, 7, -1, -1},
        {"ahead past the top", [&] { h->moveCursor(INT64_MAX); }, {0, 7}, 2, true, 7, -1, -1},
        {"back", [&] { h->moveCursor(-1); }, {0, 7}, 1, false, 0, 7, -1},
        {"truncate", [&] { h->truncateHistory(); }, {0}, 1, true, 0, -1, -1},
        {"truncate at the top", [&] { h->truncateHistory(); }, {0}, 1, true, 0, -1, -1},
        {"add nothing", [&] { h->add(nullptr); }, {0}, 1, true, 0, -1, -1},
    };
    for (const Step& s : steps) {
        // Names the step in a failure message; several rows are called "back", so the values
        // reported help to tell them apart.
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(ordinals(*h), s.stack);
        EXPECT_EQ(h->cursor(), s.cursor);
        EXPECT_EQ(h->isAtTopOfStack(), s.top);
        EXPECT_EQ(ordinalOf(h->previousEntity()), s.previous);
        EXPECT_EQ(ordinalOf(h->currentEntity()), s.current);
        EXPECT_EQ(ordinalOf(h->nextEntity()), s.next);
    }
}

TEST(FLHistoryEntity, RecordsPagesOnlyForRealPagesAndKeys) {
    auto e = FLHistoryEntity::makeWithLocation(FLPageLocation::makeWithOrdinal_andOffset(1, 2));
    // A key with no page recorded answers FLNotFound, not 0.
    EXPECT_EQ(e->pageForLookupKey("portrait"), FLNotFound);
    e->setPage_forLookupKey(12, "portrait");
    struct Ignored {
        int64_t page;
        const char* key;
    };
    // None of these calls may replace the 12 recorded above: FLNotFound, 0 and -3 are not real
    // pages.
    for (const Ignored& i : {Ignored{FLNotFound, "portrait"}, Ignored{0, "portrait"}, Ignored{-3, "portrait"},
                             Ignored{5, ""}})
        e->setPage_forLookupKey(i.page, i.key);
    EXPECT_EQ(e->pageForLookupKey("portrait"), 12);
    EXPECT_EQ(e->pageForLookupKey(""), FLNotFound);
    // Page 1 is accepted where 0 was not, and each key keeps its own page, so "portrait" still
    // answers 12.
    e->setPage_forLookupKey(1, "landscape");
    EXPECT_EQ(e->pageForLookupKey("landscape"), 1);
    EXPECT_EQ(e->pageForLookupKey("portrait"), 12);
    e->setPageTitle("xiv");
    EXPECT_EQ(e->pageTitle(), "xiv");
}
