/*
 * Drives a history through a fake reader that is its delegate: the reader says where it is, and a
 * jump moves it to the given spot, so a chain of steps behaves as in a real book. The tests set
 * the reader's place first, because a step records it over the current spot before moving. Most
 * results are compared as a list of page numbers plus the cursor. They cover pushing, merging, the
 * limit, blanks around an outgoing jump, and the stored form, including damaged ones.
 */
#include "HXPageSpotHistory.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where the reader is, as the document navigator tells the history, and the jumps it was asked for.
class TReader : public OBObject, public HXPageSpotHistoryDelegate {
public:
    // With no place set the page is not found, which makes the history skip its recording.
    uint64_t currentAbsolutePageIndex() override { return here ? here->pageIndex() : OBNotFound; }
    Ref<HXPageLocation> currentBookspotLocation() override { return here ? here : HXPageLocation::makeWithAbsolutePageIndex(OBNotFound); }
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touch, bool minor) override {
        jumps.push_back(location ? location->pageIndex() : OBNotFound);
        EXPECT_FALSE(touch) << "a history step leaves the history as it is";
        EXPECT_TRUE(minor);
        // A copy keeps the reader's place apart from the object in the stack. Moving here on a
        // jump means that the next step records the spot the reader was just sent to, which leaves
        // that spot as it was.
        if (location) here = location->copy();
        // This answer comes back as the result of the step, so the tests can assert on
        // gotoPrevBookspot itself.
        return true;
    }
    // Null stands for a reader whose place is not known.
    Ref<HXPageLocation> here;
    std::vector<uint64_t> jumps;
};

void registerReader() {
    // The static runs the registration once per process, though SetUp calls this before each test.
    static bool once = [] {
        OBRegistry::shared().def<TReader, OBObject>("THXPageSpotHistoryReader");
        return true;
    }();
    (void)once;
}

Ref<HXPageLocation> page(uint64_t index) { return HXPageLocation::makeWithAbsolutePageIndex(index); }

// Has a range and a storage, so a page past the first is made without a report; differing storages
// make differing spots on one page.
Ref<HXPageLocation> spot(uint64_t index, const char* storage, uint64_t at) {
    return HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(index, {at, 1}, storage, "node");
}

// Reduces spots to their pages, so two spots on page 9 in different storages both show as 9, and a
// blank shows as not found.
std::vector<uint64_t> pages(const HXPageSpotHistory& history) {
    std::vector<uint64_t> out;
    for (const Ref<HXPageLocation>& s : history.stack()) out.push_back(s->pageIndex());
    return out;
}

// Builds the stored array alone, so a test can pair it with any cursor, or with none.
OBValue storedStack(std::vector<uint64_t> indexes) {
    OBArray stack;
    for (uint64_t i : indexes) stack.push_back(OBValue(page(i)->dictionaryRepresentation()));
    return OBValue(stack);
}

class HXPageSpotHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerReader();
        // The history refers to its delegate weakly, so the fixture's own Ref is what keeps the
        // reader alive.
        history->setDelegate(reader.get());
    }
    Ref<HXPageSpotHistory> history = HXPageSpotHistory::make();
    Ref<TReader> reader = adopt(new TReader());
};

}  // namespace

TEST_F(HXPageSpotHistoryTest, ANewHistoryHoldsPageZeroWithTheDefaultRules) {
    EXPECT_EQ(pages(*history), std::vector<uint64_t>{0});
    EXPECT_EQ(history->cursorIndex(), 0u);
    EXPECT_EQ(history->stackLimit(), 20u);
    EXPECT_TRUE(history->rejectDuplicates());
    EXPECT_TRUE(history->seekDistinctSpots());
    EXPECT_FALSE(history->clearUpperStackOnMinorPaging());
    EXPECT_FALSE(history->hasPrevBookspot());
    EXPECT_FALSE(history->hasNextBookspot());
    EXPECT_FALSE(history->gotoPrevBookspot());
    // The failed step gave up before reaching the delegate, so no jump was asked for.
    EXPECT_TRUE(reader->jumps.empty());
    EXPECT_FALSE(history->gotoBookspot_minor(nullptr, false)) << "no spot, no move";

    // By name, as the book view and the stepper reach it.
    Ref<OBObject> made = obClassNamed("HXPageSpotHistory")->makeInstance();
    // An instance made by name has its one default spot as well, not the empty stack of a bare
    // constructor.
    EXPECT_EQ(obSend<std::vector<Ref<HXPageLocation>>>(made.get(), obSel("stack")).size(), 1u);
    EXPECT_EQ(HXPageSpotHistory::pageIndexFromBookspot(HXPageSpotHistory::bookspotWithPageIndex(7).get()), 7u);
    EXPECT_EQ(HXPageSpotHistory::pageIndexFromBookspot(history.get()), OBNotFound) << "no location";
}

// Follows one stack through pushes, two steps back, a major move in the middle and minor moves, so
// each part starts from the stack the one before left.
TEST_F(HXPageSpotHistoryTest, PushesMergeEqualSpotsAndAMajorMoveDropsWhatLiesAbove) {
    history->gotoBookspot_minor(page(3).get(), false);
    history->gotoBookspot_minor(page(3).get(), false);
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{0, 3})) << "the same place twice is one spot";
    history->gotoBookspot_minor(page(8).get(), false);
    history->gotoBookspot_minor(spot(9, "s", 1).get(), false);
    history->gotoBookspot_minor(spot(9, "t", 1).get(), false);
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{0, 3, 8, 9, 9})) << "another storage on the page is another spot";

    // Back to the 8, then a major move to a spot equal to it: nothing added, everything above dropped.
    reader->here = spot(9, "t", 1);
    ASSERT_TRUE(history->gotoPrevBookspot());
    ASSERT_TRUE(history->gotoPrevBookspot());
    EXPECT_EQ(reader->jumps, (std::vector<uint64_t>{9, 8}));
    EXPECT_EQ(history->cursorIndex(), 2u);
    // The cursor is on index 2 of five spots. The two spots of page 9 are cut first, then the push
    // finds page 8 equal to the current spot and adds nothing.
    history->gotoBookspot_minor(page(8).get(), false);
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{0, 3, 8}));
    EXPECT_FALSE(history->hasNextBookspot());

    // A minor move overwrites the spot at the cursor; only when asked does it drop the upper spots.
    history->gotoBookspot_minor(page(1).get(), false);
    // The stack is now 0, 3, 8, 1 with the cursor on the 1. Stepping back puts it on the 8, which
    // the minor move to page 5 overwrites while the 1 above stays.
    reader->here = page(1);
    history->gotoPrevBookspot();
    history->gotoBookspot_minor(page(5).get(), true);
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{0, 3, 5, 1}));
    history->setClearUpperStackOnMinorPaging(true);
    // With the flag set, the same kind of move turns the 5 into 6 and also drops the 1 above it.
    history->gotoBookspotPageIndex_minor(6, true);
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{0, 3, 6}));
}

TEST_F(HXPageSpotHistoryTest, TwentySpotsAtMostTheOldestGoesFirst) {
    // Pages 10 to 190 join page 0, which makes exactly 20 spots. The pages differ, so none merge.
    for (uint64_t i = 1; i < 20; ++i) history->gotoBookspotPageIndex_minor(i * 10, false);
    ASSERT_EQ(history->stack().size(), 20u);
    EXPECT_EQ(history->cursorIndex(), 19u);
    // The push makes 21 spots and moves the cursor to 20; dropping page 0 brings both back by one.
    history->gotoBookspotPageIndex_minor(1000, false);
    ASSERT_EQ(history->stack().size(), 20u);
    EXPECT_EQ(history->stack().front()->pageIndex(), 10u) << "page 0, the oldest, was dropped";
    EXPECT_EQ(history->stack().back()->pageIndex(), 1000u);
    EXPECT_EQ(history->cursorIndex(), 19u) << "on the new spot";

    history->setStackLimit(0);  // no limit
    // A limit of 0 turns trimming off, so the five pushes add up to 25 spots.
    for (uint64_t i = 0; i < 5; ++i) history->gotoBookspotPageIndex_minor(2000 + i, false);
    EXPECT_EQ(history->stack().size(), 25u);
}

TEST_F(HXPageSpotHistoryTest, EqualNeighboursMergeIntoTheCursorsSpot) {
    // Stored as [2, 7, 7] with the cursor on the top 7; stepping back one at a time lands on the lower 7.
    history->resetWithDictionaryRepresentation(OBValue(OBDictionary{{"stack", storedStack({2, 7, 7})}, {"cursor", OBValue(2)}}));
    // Set after the reset, which turns distinct seeking on again. With it on, the step would pass
    // the lower 7 and go to the 2.
    history->setSeekDistinctSpots(false);
    reader->here = page(7);
    // The step moves the cursor from 2 to 1. The merge then finds indexes 1 and 2 equal with the
    // cursor on the lower one, so the upper one is removed and the cursor needs no shift.
    ASSERT_TRUE(history->gotoPrevBookspot());
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{2, 7})) << "the upper one goes";
    EXPECT_EQ(history->cursorIndex(), 1u) << "the cursor stays";
    EXPECT_EQ(reader->jumps, std::vector<uint64_t>{7});
}

TEST_F(HXPageSpotHistoryTest, AnOutgoingJumpLeavesABlankThatTheLandingFillsIn) {
    std::vector<OBDictionary> posted;
    // Filtered by this history as the posting object, so notifications of other histories are not
    // counted.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXNavigationHistoryDidChangeNotification, history.get(), nullptr,
        [&](OBNotification* n) { posted.push_back(n->userInfo()); });
    reader->here = spot(5, "s", 40);
    // The recording turns page 0 into the spot on page 5. As that is no blank, the new blank is
    // pushed above it and the posted move is major.
    history->recordOutgoingMajorNavigationJumpSuppressingToolbar(true);
    ASSERT_EQ(history->stack().size(), 2u);
    EXPECT_EQ(history->stack()[0]->storageUID(), "s") << "where the reader left from";
    EXPECT_EQ(history->stack()[1]->pageIndex(), OBNotFound) << "the blank";
    EXPECT_EQ(history->cursorIndex(), 1u);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0]["minor"].boolValue());
    EXPECT_TRUE(posted[0]["suppressToolbar"].boolValue());
    EXPECT_EQ(HXPageSpotHistory::pageIndexFromBookspot(posted[0]["pageLocation"].object().get()), OBNotFound);

    // A second jump before any landing keeps the one blank.
    reader->here = nullptr;
    history->recordOutgoingMajorNavigationJump();
    EXPECT_EQ(history->stack().size(), 2u);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(posted[1]["minor"].boolValue());

    // Back: the blank becomes the landing place, then the reader goes to where it left from.
    reader->here = page(30);
    // The reader's landing is not recorded yet, but a blank at the cursor with a spot below it
    // already allows a step back.
    EXPECT_TRUE(history->hasPrevBookspot());
    // Page 30 fills the blank at index 1, then the cursor goes down to index 0 and the jump is to
    // page 5.
    ASSERT_TRUE(history->gotoPrevBookspot());
    EXPECT_EQ(pages(*history), (std::vector<uint64_t>{5, 30}));
    EXPECT_EQ(history->cursorIndex(), 0u);
    EXPECT_EQ(reader->jumps, std::vector<uint64_t>{5});
    EXPECT_EQ(history->nextBookspot()->pageIndex(), 30u);
    // The jump back put the reader on page 5, so this step records that place at index 0 before it
    // moves up to page 30.
    ASSERT_TRUE(history->gotoNextBookspot());
    EXPECT_EQ(reader->jumps, (std::vector<uint64_t>{5, 30}));
    // The block refers to the local vector, so the observer has to go before the vector does.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(HXPageSpotHistoryTest, ImmediateStepsLookPastABlankOnlyForThePreviousSpot) {
    history->gotoBookspotPageIndex_minor(4, false);
    // A major move to the not-found page pushes a blank, which gives 0, 4, blank with the cursor
    // on 2.
    history->gotoBookspotPageIndex_minor(OBNotFound, false);
    history->setSeekDistinctSpots(false);
    EXPECT_TRUE(history->hasPrevBookspot());
    // The blank takes the cursor's index from 2 to 1 for the lookup, and the spot before that is
    // index 0.
    EXPECT_EQ(history->prevBookspot()->pageIndex(), 0u) << "behind the blank's own place";
    history->setSeekDistinctSpots(true);
    EXPECT_EQ(history->prevBookspot()->pageIndex(), 4u) << "a distinct step goes to the spot below the blank";
}

TEST_F(HXPageSpotHistoryTest, StoredHistoriesAreReadWithinTheLimitAndWrongTypesReadAsAbsent) {
    // A null argument leaves its key out, so a row can test a missing key as well as a value of
    // the wrong type.
    const auto dict = [](OBValue stack, OBValue cursor) {
        OBDictionary d;
        if (!stack.isNull()) d.set("stack", stack);
        if (!cursor.isNull()) d.set("cursor", cursor);
        return OBValue(d);
    };
    std::vector<uint64_t> thirty;
    for (uint64_t i = 0; i < 30; ++i) thirty.push_back(100 + i);
    // Pages run from 100 to 129, so the first list is 110 to 129 and the second 103 to 122, both
    // 20 long.
    const std::vector<uint64_t> last20(thirty.end() - 20, thirty.end()), from3(thirty.begin() + 3, thirty.begin() + 23);
    // The rows with a bad part expect the default stack. The rows with a cursor out of range keep
    // their spots and expect the last index, as -1 is read as a large unsigned number and then
    // cut.
    const struct {
        const char* name;
        OBValue stored;
        std::vector<uint64_t> pages;
        uint64_t cursor;
        const char* report;  // "" for none
    } cases[] = {
        {"one spot", dict(storedStack({12}), OBValue(0)), {12}, 0, ""},
        {"none", OBValue(), {0}, 0, ""},
        {"no cursor", dict(storedStack({12}), OBValue()), {0}, 0, "missing cursor index in page history serialization"},
        {"no stack", dict(OBValue(), OBValue(0)), {0}, 0, "missing stack in page history serialization"},
        {"a string for the stack", dict(OBValue("12"), OBValue(0)), {0}, 0, "missing stack in page history serialization"},
        {"a string for the cursor", dict(storedStack({12}), OBValue("0")), {0}, 0, "missing cursor index in page history serialization"},
        {"not a dictionary", OBValue("history"), {0}, 0, "missing stack in page history serialization"},
        {"an empty stack", dict(OBValue(OBArray{}), OBValue(0)), {0}, 0, "Page history must have at least one cursor"},
        {"a cursor past the stack", dict(storedStack({1, 2, 3}), OBValue(99)), {1, 2, 3}, 2, ""},
        {"a negative cursor", dict(storedStack({1, 2, 3}), OBValue(-1)), {1, 2, 3}, 2, ""},
        {"thirty spots, the cursor on the last", dict(storedStack(thirty), OBValue(29)), last20, 19, ""},
        {"thirty spots, the cursor far back", dict(storedStack(thirty), OBValue(3)), from3, 0, ""},
        {"a spot that is no dictionary", dict(OBValue(OBArray{OBValue(7), OBValue(page(2)->dictionaryRepresentation())}), OBValue(1)),
         {OBNotFound, 2}, 1, ""},
    };
    for (const auto& c : cases) {
        OBAssertionCapture capture;
        history->setSeekDistinctSpots(false);
        // Changed before the reset so that the checks below prove it is put back. If the old limit
        // of 3 were still in force, the rows of thirty spots would keep 3 and not 20.
        history->setStackLimit(3);
        history->resetWithDictionaryRepresentation(c.stored);
        EXPECT_EQ(pages(*history), c.pages) << c.name;
        EXPECT_EQ(history->cursorIndex(), c.cursor) << c.name;
        EXPECT_EQ(history->stackLimit(), 20u) << c.name;
        EXPECT_TRUE(history->seekDistinctSpots()) << c.name;
        // An empty text means that no report at all may appear. A row with a text asks for that
        // one and allows others, as the string in place of a dictionary has its cursor reported
        // too.
        if (*c.report) EXPECT_TRUE(capture.contains(c.report)) << c.name;
        else EXPECT_TRUE(capture.reports().empty()) << c.name;
    }
}

TEST_F(HXPageSpotHistoryTest, TheDictionaryFormRoundTrips) {
    history->gotoBookspot_minor(spot(5, "body", 3).get(), false);
    history->gotoBookspotPageIndex_minor(8, false);
    reader->here = page(8);
    // Leaves the cursor in the middle, at 1 of three spots, so a restored cursor cannot be
    // mistaken for the default 0 or for the last index.
    history->gotoPrevBookspot();
    const OBDictionary form = history->dictionaryRepresentation();
    EXPECT_EQ(form["cursor"].unsignedLongLongValue(), 1u);
    ASSERT_EQ(form["stack"].count(), 3u);
    EXPECT_EQ(form["stack"][1]["storage"].string(), "body");

    Ref<HXPageSpotHistory> restored = HXPageSpotHistory::make();
    // Sent by selector with a boxed argument, so the registered name is covered along with the
    // reading.
    obSendBoxed(restored.get(), obSel("resetWithDictionaryRepresentation:"), {OBValue(form)});
    ASSERT_EQ(restored->stack().size(), 3u);
    EXPECT_EQ(restored->cursorIndex(), 1u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(restored->stack()[i]->isEqual(history->stack()[i].get())) << i;
    EXPECT_EQ(restored->stack()[1]->range().location, 3u);
    // Checked apart from the loop, as equality does not cover the node.
    EXPECT_EQ(restored->stack()[1]->contentNodeGUID(), "node");
}
