/*
 * Checks the anchors of element ids in two ways: by reading a small document through the real
 * readers, and by setting up an open anchor by hand and ending it after the text has grown.
 */
#include "app/import/textbook/PFQWReferenceAnchor.h"

#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/model/HXModelStorageAnchor.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::PlacedRead;

TEST(PFQWReferenceAnchor, ADrawableWithAnIdAnchorsWhereItStarts) {
    // The text abc fills positions 0 to 2, so the image starts at 3; the d after it must not
    // lengthen the anchor.
    PlacedRead read("<p>abc<img id=\"fig\"/>d</p><p id=\"empty\"></p>", 1, {});
    const auto& anchors = read.state->storageAnchorsForAnchorID();
    ASSERT_TRUE(anchors.count("fig"));
    EXPECT_EQ(anchors.at("fig")->range().location, 3u);
    EXPECT_EQ(anchors.at("fig")->range().length, 0u);
    EXPECT_FALSE(anchors.at("fig")->storageUID().empty());
}

TEST(PFQWReferenceAnchor, AnOpenAnchorTakesTheTextReadSinceItBegan) {
    struct Case {
        uint64_t start, grownTo;
        OBRange range;
    };
    // Growth from 10 to 25 gives length 15; without growth the anchor keeps length 0.
    const Case cases[] = {{10, 25, {10, 15}}, {10, 10, {10, 0}}};
    for (const Case& c : cases) {
        PlacedRead read("<p>x</p>", 1, {});
        PFQWContentState* state = read.state.get();
        state->setFlowAsCurrent();
        RVWPStorage* storage = read.flowText();
        // Replacing the whole text makes the storage exactly c.start characters long, so the
        // anchor begins at its end.
        storage->replaceCharactersInRange_withString(storage->range(), std::string(c.start, 'a'));
        Ref<PFXHtmlEntryMediaState> layout = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, nullptr);
        layout->setOverriddenStorage(Ref<RVWPStorage>(storage));
        // Uses the same storage id, location and zero length that the end call compares; a
        // difference in one would leave the range unchanged.
        state->setStorageAnchor_forAnchorId(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
                                                nullptr, state->uniqueIdForInfo(storage), {c.start, 0}),
                                            "run");
        state->setReferenceAnchorStart_forEntryOrientation(c.start, layout.get());
        state->setCurrentReferenceAnchor_forEntryOrientation("run", layout.get());
        // The text has to grow after the start is noted, because the end call measures up to the
        // current length.
        storage->appendString(std::string(c.grownTo - c.start, 'b'));
        PFQWReferenceAnchor::endCurrentReferenceAnchorForEntryOrientation_contentState(layout.get(), state);
        const OBRange range = state->storageAnchorsForAnchorID().at("run")->range();
        EXPECT_EQ(range.location, c.range.location);
        EXPECT_EQ(range.length, c.range.length);
        EXPECT_EQ(state->currentReferenceAnchorForEntryOrientation(layout.get()), "") << "closed";
    }
}

}  // namespace
