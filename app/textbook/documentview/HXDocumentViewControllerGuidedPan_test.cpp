/*
 * Sends a document view controller the guided pan's messages by selector and checks the toolbar,
 * the page indexes and the page fades that follow. Small recording objects, registered with the
 * runtime so that selectors reach them, take the place of the toolbar, the page displacement and
 * the pan's targets. Each test opens a book of given chapter lengths and then drives the
 * controller from begin, through any animation, to end. The last test covers a controller that has
 * no guided pan controller, where a plain drag must still scroll the canvas.
 */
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

#include <algorithm>
#include <functional>

using namespace hxdocumentviewtest;

namespace {

// Keeps the animated flag of each hide request in order, so one comparison checks both how many
// requests came and what they asked for.
class TToolbar : public OBObject {
public:
    void hideToolbarAnimated(bool animated) { hides.push_back(animated); }
    std::vector<bool> hides;
};

// The page-view displacement (the navigation's, absent here) as the guided pan fades the pages: each fade with
// the page indexes it was handed.
class TFadingDisplacement : public OBObject {
public:
    struct Fade {
        double progress, delay, duration;
        int64_t page;
        std::vector<int64_t> pages;
    };
    std::vector<Fade> fades;
    // The enumerator is run inside the call because its callback writes to the local record. A
    // null enumerator leaves the page list empty.
    void animate(double progress, double delay, double duration, int64_t page, HXPageViewEnumerator enumerator) {
        Fade fade{progress, delay, duration, page, {}};
        if (enumerator) enumerator([&](OBObject*, int64_t index) { fade.pages.push_back(index); });
        fades.push_back(std::move(fade));
    }
};

// A guided pan target: a page (kind 0) or a column (kind 1).
class TPanTarget : public OBObject {
public:
    // The defaults describe the first page; a test overwrites both fields before handing the
    // target to the controller.
    int32_t kind = 0;
    int64_t page = 0;
    int32_t guidedPanTargetKind() { return kind; }
    int64_t guidedPanRelativePageIndexWithController(OBObject*) { return page; }
};

class HXDocumentViewControllerGuidedPanTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // SetUp runs for each test but the classes need registering once per process, so the work
        // sits in the initializer of a static local.
        static bool once = [] {
            OBRegistry::shared().def<TToolbar, OBObject>("THXGuidedPanToolbar").exposed("hideToolbarAnimated:", &TToolbar::hideToolbarAnimated);
            OBRegistry::shared()
                .def<TFadingDisplacement, OBObject>("THXGuidedPanDisplacement")
                .exposed("animateOpacityAndDisplaymentProgess:delay:duration:initialPageIndex:enumerator:", &TFadingDisplacement::animate);
            OBRegistry::shared()
                .def<TPanTarget, OBObject>("THXGuidedPanTarget")
                .exposed("guidedPanTargetKind", &TPanTarget::guidedPanTargetKind)
                .exposed("guidedPanRelativePageIndexWithController:", &TPanTarget::guidedPanRelativePageIndexWithController);
            return true;
        }();
        (void)once;
    }
    // Collects the page layouts by walking the layout tree from the root, parents before children.
    // The walk goes on below a page layout too, so nesting does not hide one.
    std::vector<HXPageLayout*> pageLayouts() const {
        std::vector<HXPageLayout*> pages;
        // A std::function, since the lambda has to call itself by name.
        std::function<void(RVDAbstractLayout*)> find = [&](RVDAbstractLayout* layout) {
            if (auto* page = dynamic_cast<HXPageLayout*>(layout)) pages.push_back(page);
            for (const Ref<RVDAbstractLayout>& child : layout->children()) find(child.get());
        };
        find(vc->interactiveCanvasController()->canvas()->layoutController()->rootLayout());
        return pages;
    }
    // The fixture holds its own reference, as the controller is handed a plain pointer.
    Ref<TToolbar> toolbar = adopt(new TToolbar());
};

}  // namespace

TEST_F(HXDocumentViewControllerGuidedPanTest, GuidedPanHidesTheToolbarAndFindsPagesInTheCurrentUnit) {
    // Two chapters of two and three pages: the second chapter begins at absolute page 2, which is
    // the number subtracted further down.
    open({false, true, false, {{2}, {3}}, kPageSize});
    vc->setToolbarDelegate(toolbar.get());
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    EXPECT_DOUBLE_EQ(obSend<double>(vc.get(), OB_SEL("guidedPanFillScreenViewScale")), vc->fitHeightViewScale());
    const GFSize page = obSend<GFSize>(vc.get(), OB_SEL("guidedPanUnscaledPageSize"));
    EXPECT_TRUE(GFSizeEqualToSize(page, vc->p_currentPageSize()));

    obSend<void>(vc.get(), OB_SEL("guidedPanWillBegin"));
    EXPECT_TRUE(vc->inGuidedPan());
    // Comparing the whole list demands exactly one request, and that one animated.
    EXPECT_EQ(toolbar->hides, std::vector<bool>{true});
    obSend<void>(vc.get(), OB_SEL("guidedPanDidEnd"));
    EXPECT_FALSE(vc->inGuidedPan());

    // Page indexes are the current unit's: the second chapter's pages count from 0.
    vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(1), 0, false);
    commit();
    // The layouts of the new unit have to exist before the tree is walked.
    icc->layoutIfNeeded();
    std::vector<HXPageLayout*> pages = pageLayouts();
    // With no pages the loop would pass without checking anything.
    ASSERT_FALSE(pages.empty());
    for (HXPageLayout* layout : pages) {
        auto* info = dynamic_cast<HXModelPageInfo*>(layout->info());
        ASSERT_TRUE(info);
        // For example, absolute page 3 is the second page of this chapter and must come back as 1.
        EXPECT_EQ(vc->guidedPanPageIndexForLayout(layout), info->absolutePageIndex() - 2);
    }
    EXPECT_EQ(vc->guidedPanPageIndexForLayout(nullptr), OBNotFound);
}

// With the pages displaced, a guided pan shows every page as it begins and, on its way to a page, fades the others
// out over the animation's later part: the later half, or the last four fifths coming from a column.
TEST_F(HXDocumentViewControllerGuidedPanTest, OnItsWayToAPageTheGuidedPanFadesTheOtherPages) {
    // One chapter of three pages, so the relative indexes run from 0 to 2. The page size is chosen
    // so that displacement is allowed, which the next line confirms before the rest relies on it.
    open({false, true, false, {{3}}, {300, 700}});
    ASSERT_TRUE(vc->p_allowsPageDisplacement());
    Ref<TFadingDisplacement> displacement = adopt(new TFadingDisplacement());
    // Set before the pan begins, or the fade sent at the beginning would go unrecorded.
    vc->setPageViewDisplacement(displacement);
    obSend<void>(vc.get(), OB_SEL("guidedPanWillBegin"));
    ASSERT_EQ(displacement->fades.size(), 1u);
    // This refers into the vector, so it may be used only until the loop below clears the list.
    const TFadingDisplacement::Fade& shown = displacement->fades[0];
    EXPECT_EQ(shown.progress, 0);
    EXPECT_EQ(shown.delay, 0);
    EXPECT_DOUBLE_EQ(shown.duration, 0.15);
    EXPECT_EQ(shown.page, int64_t(vc->currentRelativePageIndex()));
    EXPECT_FALSE(shown.pages.empty());

    auto target = [](int32_t kind, int64_t page) {
        Ref<TPanTarget> made = adopt(new TPanTarget());
        made->kind = kind, made->page = page;
        return made;
    };
    Ref<TPanTarget> column = target(1, 0), first = target(0, 0), last = target(0, 2);
    const OBSel willAnimate = obSel("guidedPanWillAnimateFrom:to:duration:");
    // The animation lasts 1.0 in each case, so the expected delay and duration read as fractions
    // of it: coming from a column, 0.2 of waiting plus 0.8 of fading fills the whole.
    struct Case {
        OBObject *from, *to;
        bool fades;
        double delay, duration;
    } cases[] = {{column.get(), last.get(), true, 0.2, 0.8},
                 {first.get(), last.get(), true, 0.5, 0.5},
                 {nullptr, last.get(), true, 0.5, 0.5},
                 {last.get(), column.get(), false, 0, 0}};
    for (const Case& c : cases) {
        // Emptied for each case, so the count below belongs to this animation alone.
        displacement->fades.clear();
        obSend<void>(vc.get(), willAnimate, c.from, c.to, 1.0);
        ASSERT_EQ(displacement->fades.size(), c.fades ? 1u : 0u);
        if (!c.fades) continue;
        const TFadingDisplacement::Fade& fade = displacement->fades[0];
        EXPECT_EQ(fade.progress, 1);
        EXPECT_DOUBLE_EQ(fade.delay, c.delay);
        EXPECT_DOUBLE_EQ(fade.duration, c.duration);
        EXPECT_EQ(fade.page, 2);
        EXPECT_EQ(std::count(fade.pages.begin(), fade.pages.end(), 2), 0) << "the page it goes to stays";
        EXPECT_FALSE(fade.pages.empty());
    }
    obSend<void>(vc.get(), OB_SEL("guidedPanDidEnd"));
}

TEST_F(HXDocumentViewControllerGuidedPanTest, WithoutAGuidedPanControllerNoDragIsGuided) {
    open({false, true, false, {{3}}, kPageSize});
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    // The guided pan and reveal-TOC controllers are other parts of the reader's, absent from this program.
    EXPECT_FALSE(vc->guidedPanController());
    EXPECT_FALSE(vc->revealTOCPanController());
    // Vertical, horizontal and no movement at all.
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
    // Five moves of 20 to the left, 100 in all, with y unchanged so that the drag is purely
    // sideways.
    for (int step = 1; step <= 5; ++step) {
        driver->wait(0.02);
        driver->touchMove(finger, {from.x - 20 * step, from.y});
    }
    // Read while the finger is still down, so the change comes from the drag itself and not from
    // scrolling after release.
    EXPECT_NE(vc->canvasScrollView()->contentOffset().x, before);
    driver->touchUp(finger);
}
