/*
 * These tests pin down which kind of book gets a scrubber and what state it is in. Each opens a
 * book through the shared fixture, forces a numbering pass where numbers matter, and reads the
 * result from the controller. The reflowable case runs twice, first paginated and then in flow.
 */
#include "HXDocumentViewController.h"

#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class HXDocumentViewControllerPageNumbersTest : public DocumentViewTest {};

}  // namespace

TEST_F(HXDocumentViewControllerPageNumbersTest, AReflowableBooksScrubberShowsOnePageOfOneWhilePaginating) {
    open({true, true, true});
    Ref<FLScrubberControl> scrubber(vc->scrubber());  // kept past teardown, which lets it go
    ASSERT_TRUE(scrubber);
    EXPECT_EQ(scrubber->superview(), vc->view());
    // The one-of-one numbers below hold only while pagination is unfinished, so this must be false
    // first.
    ASSERT_FALSE(vc->reflowablePaginationController()->paginationComplete());
    vc->p_updatePageNumberingForce(true);
    EXPECT_EQ(scrubber->pageCount(), 1);
    EXPECT_EQ(scrubber->pageNumber(), 1);
    EXPECT_FALSE(scrubber->isHidden());
    EXPECT_EQ(obSend<FLScrubberControl*>(vc.get(), OB_SEL("scrubber")), scrubber.get());
    // The flow presentation hides it; teardown takes it off the view.
    vc->teardown();
    EXPECT_FALSE(scrubber->superview());
    EXPECT_FALSE(vc->scrubber());
    // The setting has to be stored before the second open, which is expected to come up in flow.
    OBUserDefaults::standardUserDefaults()->setInteger(2, HXEpubLayoutDefaultsKey);
    open({true, true, true});
    ASSERT_TRUE(vc->inFlowMode());
    ASSERT_TRUE(vc->scrubber());
    EXPECT_TRUE(vc->scrubber()->isHidden());
    EXPECT_FALSE(vc->scrubber()->isEnabled());
}

TEST_F(HXDocumentViewControllerPageNumbersTest, AnAuthoredBookHasNoScrubberAndNoPageNumberViewsWithoutTheirClass) {
    open({false, true, true, {{3}}, kPageSize});
    EXPECT_FALSE(vc->scrubber());
    // The page-number views are drawn by another part of the reader, absent from this program.
    EXPECT_FALSE(vc->contentPageNumberView());
    EXPECT_FALSE(vc->navOverlayPageNumberView());
    // With both number views null the pass must still compute the number: first page, shown as 1.
    vc->p_updatePageNumberingForce(true);
    EXPECT_EQ(vc->displayedPageNumber(), 1u);
}
