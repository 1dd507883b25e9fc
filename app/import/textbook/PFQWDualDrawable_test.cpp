/*
 * The tests cover how a dual drawable decides whether to import in the current layout. The
 * decision is checked as a plain table of placement modes, then through the reader stack, where a
 * drawable without a placement is imported after a report. The last test reads a table and an SVG
 * drawing from a whole document and expects the same result in the paginated and the flow text.
 */
#include "app/import/textbook/PFQWDualDrawable.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"

#include "platform/core/OBRuntime.h"

#include "app/textbook/model/HXTableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

// Modes 2, 3 and 7 have no case of their own and fall to the default, imported in both layouts.
// Mode 4 gives no value, which is not the same as false: the caller then looks further up the
// stack.
TEST(PFQWDualDrawable, LayoutsByPlacement) {
    struct Case {
        int64_t mode;
        std::optional<bool> paginated, flow;
    } cases[] = {
        {0, false, false}, {1, true, false}, {2, true, true}, {3, true, true},
        {4, std::nullopt, std::nullopt}, {5, false, true}, {6, false, true}, {7, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PFQWDualDrawable::importsPlacementMode(c.mode, true), c.paginated) << c.mode;
        EXPECT_EQ(PFQWDualDrawable::importsPlacementMode(c.mode, false), c.flow) << c.mode;
    }
}

TEST(PFQWDualDrawable, ADrawableWithoutAPlacementIsImportedAfterAReport) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    auto state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                        hx_newNodeBodyWithContext(context.get(), false),
                                                        pfxtest::MemoryArchive::make({{"c.xhtml", "<p/>"}}), "c.xhtml");
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "img", BAD_CAST "", nullptr);
    // With no entry there is nothing to walk, so the default answer, import, is returned without a
    // report.
    EXPECT_TRUE(PFQWDualDrawable::shouldImportInCurrentLayoutWithStackEntry(nullptr, state.get()));
    // The generic block reader under this dual drawable supplies no placement, which leads to the
    // reporting branch. The reader must be on the stack before its start is mapped, because the
    // search begins at the state's current entry.
    Ref<PFXElementReader> reader = PFQWDualDrawableOf<PFXBlock>::make();
    state->pushReader_elementInfo_cfiPath(reader, info.get(), "4/2");
    // Created before the call so that it is in place when the report is made.
    OBAssertionCapture capture;
    EXPECT_TRUE(reader->mapStartElementWithState(state.get()));
    EXPECT_TRUE(capture.contains("drawableMapper"));
}

TEST(PFQWDualDrawable, TablesAndSvgDrawingsAreReadByTheirReadersInBothLayouts) {
    OBAssertionCapture capture;
    pfqwtest::ContentRead read(
        "<p>a</p><table><tr><td><p>b</p></td><th><p>c</p></th></tr></table>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>Not body text</title><g><rect width=\"5\" height=\"5\"/></g></svg>"
        "<p>d</p>");
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
        // The indices are a 0, ¶ 1, table 2, drawing 3, ¶ 4, d 5. Cell text and the SVG title must
        // not show up in the body text; table and drawing take one character each.
        EXPECT_EQ(pfxtest::shownText(storage), "a¶\uFFFC\uFFFC¶d");
        auto* table = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(2).get());
        auto* info = table ? dynamic_cast<HXTableInfo*>(table->drawable().get()) : nullptr;
        ASSERT_TRUE(info);
        EXPECT_EQ(info->tableModel()->numberOfRows(), 1u);
        // The td and the th each count as a column of the single row.
        EXPECT_EQ(info->tableModel()->numberOfColumns(), 2u);
        auto* drawing = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(3).get());
        EXPECT_TRUE(drawing && dynamic_cast<RVDDrawableInfo*>(drawing->drawable().get()));
    }
    EXPECT_TRUE(capture.reports().empty()) << "each body's sheet has the table styles";
}

}  // namespace
