/*
 * Checks that a chunk info answers for the box it was made from and gets a flow body layout, and
 * that the page controller maps body indexes and character positions to the right chunk. Each test
 * builds its own FlowBook.
 */
#include "HXFlowBodyChunkInfo.h"

#include "HXFlowBodyLayout.h"
#include "HXFlowTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

#include <gtest/gtest.h>

using hxflowtest::FlowBook;

TEST(HXFlowBodyChunkInfo, AnswersForItsBodyBoxAndIsLaidOutAsAFlowBody) {
    FlowBook book;
    HXModelBodyTextInfo* box = book.page->modelBodyInfos().front().get();
    box->setAutosizes(true);
    Ref<HXFlowBodyChunkInfo> chunk = HXFlowBodyChunkInfo::makeWithBodyInfo(box);
    EXPECT_EQ(chunk->bodyInfo(), box);
    EXPECT_EQ(chunk->bodyStorage().get(), book.storage.get());
    EXPECT_EQ(chunk->context(), box->context());
    EXPECT_EQ(chunk->geometry()->boundsBeforeRotation(), box->geometry()->boundsBeforeRotation());
    EXPECT_TRUE(chunk->autosizes());
    // Changed after the chunk was made, so only a read through to the box can answer false.
    box->setAutosizes(false);
    EXPECT_FALSE(obSend<bool>(chunk.get(), obSel("autosizes")));
    Ref<RVDLayout> layout = RVDLayout::newLayoutForInfo(chunk.get());
    ASSERT_TRUE(obCast<HXFlowBodyLayout>(layout));
    EXPECT_EQ(layout->info(), chunk.get());
}

TEST(HXFlowBodyChunkInfo, TheControllerFindsTheChunkOfACharacter) {
    FlowBook book;
    book.controller->prepareForLayout();
    const std::vector<HXFlowPageController::BodyHint> hints = book.controller->bodyHints();
    ASSERT_EQ(hints.size(), 3u);
    for (size_t i = 0; i < hints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(book.controller->i_infoForBodyIndex(i), hints[i].info.get());
        EXPECT_EQ(book.controller->bodyInfoForCharIndex_forceLayout(hints[i].textRange.location, false), hints[i].info.get());
        // The range's end is exclusive, so its last character is end() - 1; checking both edges
        // catches a lookup that is off by one at a chunk border.
        EXPECT_EQ(book.controller->bodyInfoForCharIndex_forceLayout(hints[i].textRange.end() - 1, false), hints[i].info.get());
    }
    EXPECT_EQ(book.controller->bodyInfoForCharIndex_forceLayout(book.storage->length(), false), nullptr);
    OBAssertionCapture capture;
    // Three chunks have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(book.controller->i_infoForBodyIndex(3), nullptr);
    EXPECT_TRUE(capture.contains("no info for this body index"));
}
