/*
 * Shows a library screen with chosen books and reads back what the bookshelf's category put on the
 * grid's cells. The tests add their books before show(), and take the shelf from the screen's top
 * controller after it. They follow the label through its parts, its length bound and a second
 * labelling, then send scrolls and see which swipes reach a recording delegate. The last one
 * checks the toolbar and content priorities, first on plain views with known frames and then on
 * the shelf itself.
 */
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/library/screen/FLLibraryScreenTesting.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class FLLibraryBookshelfViewControllerAccessibility : public FLLibraryScreenTest {
protected:
    void SetUp() override {
        FLLibraryScreenTest::SetUp();
        flaxInstallLibraryCategories();
    }
    // Null unless a bookshelf is on top, so it is of use only once show() has put one there.
    FLLibraryBookshelfViewController* shelf() { return dynamic_cast<FLLibraryBookshelfViewController*>(screen->topViewController()); }
    // What the shelf put (the cell's own category adds its state around it when spoken).
    std::string labelAt(int64_t index) {
        return obSend<std::string>(shelf()->gridView()->cellForIndex(index), obSel("accessibilityUserDefinedLabel"));
    }
};

}  // namespace

// Every visible cover says its title, author and kind (none for a series' folder); a title with a format
// directive is spoken as written.
TEST_F(FLLibraryBookshelfViewControllerAccessibility, ACoverSaysTitleAuthorAndKind) {
    struct Case {
        const char* id;
        OBDictionary fields;
        std::string label;
    };
    const std::string book = FLAXLocString("book.label"), pdf = FLAXLocString("pdf.label"), audio = FLAXLocString("audiobook.label");
    // With an empty kind text the labels expected below could not tell a spoken kind from a
    // missing one.
    ASSERT_FALSE(book.empty() || pdf.empty() || audio.empty());
    // The PDF has no author, so its kind must follow the title with a single comma. The
    // audiobook's title holds "%" and "%@", which would be altered if the title were used as a
    // format. The series has a content type and still expects no kind.
    const Case cases[] = {
        {"epub", {{"title", std::string("Emma")}, {"author", std::string("Jane Austen")}}, "Emma, Jane Austen, " + book},
        {"pdf", {{"title", std::string("Atlas")}, {"contentType", int16_t(3)}}, "Atlas, " + pdf},
        {"audio", {{"title", std::string("100% %@ Walden")}, {"author", std::string("Thoreau")}, {"contentType", int16_t(6)}},
         "100% %@ Walden, Thoreau, " + audio},
        {"series", {{"title", std::string("Saga")}, {"contentType", int16_t(5)}, {"seriesID", std::string("S9")}}, "Saga"},
    };
    std::vector<std::pair<std::string, OBDictionary>> books;
    for (const Case& c : cases) books.emplace_back(c.id, c.fields);
    addBooks(device.get(), books);
    show();
    ASSERT_TRUE(shelf());
    // The pointers lead into cases, which outlives the map. An unknown ID yields a null entry, and
    // the assertion in the loop catches it.
    std::map<std::string, const Case*> byID;
    for (const Case& c : cases) byID[c.id] = &c;
    const OBRange visible = shelf()->gridView()->rangeOfVisibleCells();
    std::set<std::string> seen;
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i) {
        // Matched by asset ID because the shelf chooses its own order, which need not be the order
        // the books were added in.
        const Case* c = byID[shelf()->bookAtIndex(i)->assetID()];
        ASSERT_TRUE(c);
        seen.insert(c->id);
        VXGridViewCell* cell = shelf()->gridView()->cellForIndex(int64_t(i));
        EXPECT_EQ(obSend<std::string>(cell, obSel("accessibilityUserDefinedLabel")), c->label) << c->id;
    }
    // The set holds each ID once, so 3 means that all three kinds were really on screen and
    // checked. The series is checked when visible but is not required to be.
    EXPECT_EQ(seen.count("epub") + seen.count("pdf") + seen.count("audio"), 3u);
}

// A title or author far longer than anything spoken is cut, each part on its own.
TEST_F(FLLibraryBookshelfViewControllerAccessibility, AnOverlongTitleIsBounded) {
    // Both texts are well over the 1024 characters that a single part may keep.
    addBooks(device.get(), {{"long", {{"title", std::string(5000, 'T')}, {"author", std::string(3000, 'A')}}}});
    show();
    const std::string label = obSend<std::string>(shelf()->gridView()->cellForIndex(0), obSel("accessibilityUserDefinedLabel"));
    // Three parts of at most 1024 characters and two joiners of two characters each: 3072 + 4 =
    // 3076.
    EXPECT_LE(label.size(), 3 * 1024u + 4);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // label begins with 1024 characters of the title.
    EXPECT_EQ(label.rfind(std::string(1024, 'T'), 0), 0u);
}

// Applying the information again labels every visible cover again, and only those.
TEST_F(FLLibraryBookshelfViewControllerAccessibility, EveryVisibleCoverIsLabelledAgain) {
    std::vector<std::pair<std::string, OBDictionary>> books;
    for (int i = 0; i < 30; ++i) books.emplace_back("b" + std::to_string(i), OBDictionary{});
    addBooks(device.get(), books);
    show();
    const OBRange visible = shelf()->gridView()->rangeOfVisibleCells();
    ASSERT_GT(visible.length, 0u);
    // Some books have to lie beyond the visible range, or the range would be no different from the
    // whole shelf.
    ASSERT_LT(visible.location + visible.length, 30u);
    // The labels from the first showing are wiped, so whatever is found afterwards comes from the
    // apply message sent next.
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i)
        FLAXSetLabel(shelf()->gridView()->cellForIndex(int64_t(i)), "");
    obSend<void>(shelf(), obSel("_flaxApplyAccessibilityInfo"));
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i)
        EXPECT_EQ(labelAt(int64_t(i)).rfind(shelf()->bookAtIndex(i)->title(), 0), 0u) << i;
}

// A scroll across turns the shelf and reports the page scroll; up and down are declined.
TEST_F(FLLibraryBookshelfViewControllerAccessibility, AScrollAcrossTurnsTheShelf) {
    addBooks(device.get(), {{"a", {}}});
    show();
    // Stands in as the shelf's delegate and notes the swipes it is told of, so the test sees them
    // arrive past the shelf's own handlers.
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    shelf()->setDelegate(host.get());
    struct Case {
        int64_t direction;
        bool taken;
        std::vector<std::string> swipes;
    };
    // Up and down must leave all three results untouched: not taken, no swipe and no page-scroll
    // notification.
    for (const Case& c : {Case{UXAccessibilityScrollDirectionRight, true, {"right"}}, Case{UXAccessibilityScrollDirectionLeft, true, {"left"}},
                          Case{UXAccessibilityScrollDirectionUp, false, {}}, Case{UXAccessibilityScrollDirectionDown, false, {}}}) {
        // The host is shared by all cases, so its list is emptied here, while the recorder starts
        // fresh with each one.
        host->swipes.clear();
        FLAXNotificationRecorder recorder;
        EXPECT_EQ(obSend<bool>(shelf(), obSel("accessibilityScroll:"), c.direction), c.taken) << c.direction;
        EXPECT_EQ(host->swipes, c.swipes) << c.direction;
        EXPECT_EQ(recorder.count(UXAccessibilityPageScrolledNotification), c.taken ? 1u : 0u) << c.direction;
    }
}

// Of a toolbar and its content, the one whose frame starts lower takes the higher priority only for the toolbar.
TEST_F(FLLibraryBookshelfViewControllerAccessibility, TheToolbarAndContentPrioritiesFollowTheirFrames) {
    struct Case {
        GFFloat toolbarY, contentY;
        int64_t toolbar, content;
    };
    // A toolbar starting at 20 above content at 0 gets 999 against 998. One starting at 0 with
    // content at 64 gets 998 against 999, and a tie at 10 falls the same way, so the toolbar must
    // start strictly lower to rank higher.
    for (const Case& c : {Case{20, 0, 999, 998}, Case{0, 64, 998, 999}, Case{10, 10, 998, 999}}) {
        Ref<UXView> toolbar = UXView::make({{0, c.toolbarY}, {100, 44}});
        Ref<UXView> content = UXView::make({{0, c.contentY}, {100, 400}});
        FLAXOrderToolbarAndContent(toolbar.get(), content.get());
        EXPECT_EQ(flaxSortPriority(toolbar.get()), c.toolbar);
        EXPECT_EQ(flaxSortPriority(content.get()), c.content);
    }
    addBooks(device.get(), {{"a", {}}});
    show();
    // The real frames depend on the layout, so it is only checked that showing the shelf gave both
    // views a priority.
    EXPECT_NE(flaxSortPriority(shelf()->toolbar()), 0);
    EXPECT_NE(flaxSortPriority(shelf()->gridView()), 0);
}
