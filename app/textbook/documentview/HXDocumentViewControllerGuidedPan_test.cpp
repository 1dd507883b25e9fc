#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/ui/UXGestureRecognizer.h"

#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hxdocumentviewtest;

namespace {

class TToolbar : public OBObject {
public:
    void hideToolbarAnimated(bool animated) { hides.push_back(animated); }
    std::vector<bool> hides;
};

class HXDocumentViewControllerGuidedPanTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        static bool once = [] {
            OBRegistry::shared().def<TToolbar, OBObject>("THXGuidedPanToolbar").exposed("hideToolbarAnimated:", &TToolbar::hideToolbarAnimated);
            return true;
        }();
        (void)once;
    }
    std::vector<HXPageLayout*> pageLayouts() const {
        std::vector<HXPageLayout*> pages;
        std::function<void(RVDAbstractLayout*)> find = [&](RVDAbstractLayout* layout) {
            if (auto* page = dynamic_cast<HXPageLayout*>(layout)) pages.push_back(page);
            for (const Ref<RVDAbstractLayout>& child : layout->children()) find(child.get());
        };
        find(vc->interactiveCanvasController()->canvas()->layoutController()->rootLayout());
        return pages;
    }
    Ref<TToolbar> toolbar = adopt(new TToolbar());
};

}  // namespace

TEST_F(HXDocumentViewControllerGuidedPanTest, GuidedPanHidesTheToolbarAndFindsPagesInTheCurrentUnit) {
    open({false, true, false, {{2}, {3}}, kPageSize});
    vc->setToolbarDelegate(toolbar.get());
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    EXPECT_DOUBLE_EQ(obSend<double>(vc.get(), OB_SEL("guidedPanFillScreenViewScale")), vc->fitHeightViewScale());
    const GFSize page = obSend<GFSize>(vc.get(), OB_SEL("guidedPanUnscaledPageSize"));
    EXPECT_TRUE(GFSizeEqualToSize(page, vc->p_currentPageSize()));

    obSend<void>(vc.get(), OB_SEL("guidedPanWillBegin"));
    EXPECT_TRUE(vc->inGuidedPan());
    EXPECT_EQ(toolbar->hides, std::vector<bool>{true});
    obSend<void>(vc.get(), OB_SEL("guidedPanDidEnd"));
    EXPECT_FALSE(vc->inGuidedPan());

    // Page indexes are the current unit's: the second chapter's pages count from 0.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 0, false);
    commit();
    icc->layoutIfNeeded();
    std::vector<HXPageLayout*> pages = pageLayouts();
    ASSERT_FALSE(pages.empty());
    for (HXPageLayout* layout : pages) {
        auto* info = dynamic_cast<HXModelPageInfo*>(layout->info());
        ASSERT_TRUE(info);
        EXPECT_EQ(vc->guidedPanPageIndexForLayout(layout), info->absolutePageIndex() - 2);
    }
    EXPECT_EQ(vc->guidedPanPageIndexForLayout(nullptr), OBNotFound);
}

TEST_F(HXDocumentViewControllerGuidedPanTest, WithoutAGuidedPanControllerNoDragIsGuided) {
    open({false, true, false, {{3}}, kPageSize});
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    // The guided pan and reveal-TOC controllers are other parts of the reader's, absent from this program.
    EXPECT_FALSE(vc->guidedPanController());
    EXPECT_FALSE(vc->revealTOCPanController());
    for (GFPoint direction : {GFPoint{0, 1}, GFPoint{1, 0}, GFPoint{0, 0}}) {
        EXPECT_FALSE(vc->panGuideForInteractiveCanvasController_withMovementDirection(icc, direction));
        EXPECT_FALSE(obSend<bool>(vc.get(), OB_SEL("interactiveCanvasControllerShouldUseGuidedPan:withMovementDirection:"),
                                  static_cast<OBObject*>(icc), direction));
    }
    // A zoom to a column ends editing and leaves the canvas's own drags alone: a sideways drag scrolls it.
    vc->interactiveCanvasController_didZoomToColumn_ofRep(icc, nullptr, nullptr);
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    const double before = vc->canvasScrollView()->contentOffset().x;
    const GFPoint from{window->bounds().size.width / 2, window->bounds().size.height / 2};
    const size_t finger = driver->touchDown(from);
    for (int step = 1; step <= 5; ++step) {
        driver->wait(0.02);
        driver->touchMove(finger, {from.x - 20 * step, from.y});
    }
    EXPECT_NE(vc->canvasScrollView()->contentOffset().x, before);
    driver->touchUp(finger);
}
