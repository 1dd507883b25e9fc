#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"
#include "app/textbook/layout/reps/HXImageRep.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"

#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

// The page canvas's delegate: it hands a rep's question for a protocol to whoever conforms.
class TPageOwner : public OBObject {
public:
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

class HXWGalleryRepAccessibilityTest : public HXAXWidgetTest {
protected:
    void SetUp() override {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPageOwner, OBObject>("THXAXGalleryPageOwner")
                .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TPageOwner::conforming);
            return true;
        }();
        (void)once;
        HXAXWidgetTest::SetUp();
        makeCanvas(owner.get());
    }
    // A gallery filling the window, its stage the top 400 × 200; each item captioned "Photo n".
    HXWGalleryRep* show(size_t n, bool thumbnails) {
        std::vector<HXWTestGalleryItem> specs(n);
        for (size_t i = 0; i < n; ++i) specs[i].caption = "Photo " + std::to_string(i + 1);
        gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, specs, thumbnails, 10);
        icc->setInfosToDisplay({gallery});
        settle();
        return dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
    }
    HXWButtonControlRep* thumbnail(HXWGalleryRep* rep, uint64_t item) {
        HXWPagedCanvasController* strip = rep->thumbnailTrackCanvasController();
        if (!strip || !strip->interactiveCanvasController()) return nullptr;
        const auto& buttons = rep->galleryLayout()->thumbnailButtons();
        if (item >= buttons.size()) return nullptr;
        return dynamic_cast<HXWButtonControlRep*>(
            strip->interactiveCanvasController()->repForLayout(reinterpret_cast<RVDLayout*>(buttons[item].get())));
    }

    Ref<TPageOwner> owner = adopt(new TPageOwner());
    Ref<HXWGalleryInfo> gallery;
};

}  // namespace

TEST_F(HXWGalleryRepAccessibilityTest, FiveItemsShowingTheSecondNameTheirThumbnailsAndScrollStatusByNumber) {
    HXWGalleryRep* rep = show(5, true);
    ASSERT_NE(rep, nullptr);
    ask<void>(rep, "p_goToPage:", uint64_t(1));
    settle();
    EXPECT_EQ(ask<std::string>(rep, "hxaxScrollStatusStringForScrollView:", static_cast<OBObject*>(nullptr)), "item 2 of 5");
    EXPECT_TRUE(ask<bool>(rep, "hxaxShouldPreventPageScrolledNotificationForScrollView:", static_cast<OBObject*>(nullptr)));
    ASSERT_EQ(announced.size(), 1u) << "reaching a page is announced once, after it settles";
    EXPECT_EQ(announced[0], "item 2 of 5, a picture, Photo 2");
    struct { uint64_t item; std::string label; bool selected; } thumbnails[] = {
        {0, "item 1 of 5", false}, {1, "item 2 of 5", true}, {2, "item 3 of 5", false}, {4, "item 5 of 5", false}};
    for (const auto& t : thumbnails) {
        HXWButtonControlRep* button = thumbnail(rep, t.item);
        ASSERT_NE(button, nullptr) << t.item;
        EXPECT_EQ(UXAccessibility::label(button), t.label);
        EXPECT_EQ(bool(UXAccessibility::traits(button) & UXAccessibilityTraitSelected), t.selected) << t.item;
    }
    EXPECT_EQ(ask<std::string>(rep, "hxaxLabelForButtonControlRep:", static_cast<OBObject*>(nullptr)), "") << "no button, no label";
    EXPECT_FALSE(UXAccessibility::isElement(rep));
    EXPECT_EQ(UXAccessibility::label(rep), "Gallery");
    EXPECT_EQ(UXAccessibility::traits(rep), RVAccessibilityTraitTouchContainer);
    EXPECT_TRUE(ask<bool>(rep, "rvaxIsReadyToLoadChildren"));
}

TEST_F(HXWGalleryRepAccessibilityTest, AnItemReadsItsAlternateTextOnceWhenItIsTheCaption) {
    std::vector<HXWTestGalleryItem> specs(2);
    specs[0].caption = "a picture";  // the test items' alternate text
    specs[1].caption = "A heron";
    gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, specs, false, 10);
    gallery->adornmentInfo()->setTitle(nullptr);
    icc->setInfosToDisplay({gallery});
    settle();
    auto* rep = dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(ask<std::string>(rep, "hxaxCaptionForCurrentItem"), "a picture");
    EXPECT_EQ(UXAccessibility::label(rep), "gallery") << "a gallery without a title";
    ask<void>(rep, "p_goToPage:", uint64_t(1));
    settle();
    EXPECT_EQ(ask<std::string>(rep, "hxaxCaptionForCurrentItem"), "a picture, A heron");
    EXPECT_EQ(ask<uint64_t>(rep, "hxaxTotalItemCount"), 2u);
}

// The element list follows the page that came to rest a second after paging stops, not at once; a stage
// gone within that second rebuilds nothing.
TEST_F(HXWGalleryRepAccessibilityTest, TheStageRebuildsItsElementsASecondAfterPagingStops) {
    HXWGalleryRep* rep = show(3, false);
    ASSERT_NE(rep, nullptr);
    HXWPagedCanvasController* stage = rep->stageCanvasController();
    ASSERT_NE(stage, nullptr);
    Ref<OBObject> view = ask<Ref<OBObject>>(stage, "hxaxCanvasView");
    ASSERT_TRUE(view);
    (void)rvaxChildren(view.get());
    OBTestPump::runFor(0.5);
    layoutChanges = 0;
    ask<void>(stage, "interactiveCanvasControllerDidStopScrolling:", static_cast<OBObject*>(stage->interactiveCanvasController()));
    OBTestPump::runFor(0.9);
    const int soon = layoutChanges;  // what paging itself posts
    OBTestPump::runFor(0.5);
    EXPECT_EQ(layoutChanges, soon + 1) << "the canvas's elements were rebuilt about a second later, not at once";

    ask<void>(stage, "interactiveCanvasControllerDidStopScrolling:", static_cast<OBObject*>(stage->interactiveCanvasController()));
    Weak<OBObject> held(view);
    view = nullptr;
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_FALSE(held.lock()) << "the pending rebuild does not keep the stage's canvas view";
    OBTestPump::runFor(1.5);  // and finds nothing when it comes
}

// The reader walks from the page into the gallery's stage and strip: the item in view, then its thumbnails.
TEST_F(HXWGalleryRepAccessibilityTest, ThePageReadsIntoTheStageAndTheThumbnailStrip) {
    ASSERT_NE(show(3, true), nullptr);
    std::vector<std::string> labels;
    for (const Ref<OBObject>& e : UXAccessibility::elementsInReadingOrder(window.get()))
        if (dynamic_cast<HXWButtonControlRep*>(e.get()) || dynamic_cast<HXImageRep*>(e.get())) labels.push_back(UXAccessibility::label(e.get()));
    EXPECT_EQ(labels, (std::vector<std::string>{"a picture, Photo 1", "item 1 of 3", "item 2 of 3", "item 3 of 3"}))
        << "the stage's picture reads its item's description";
}
