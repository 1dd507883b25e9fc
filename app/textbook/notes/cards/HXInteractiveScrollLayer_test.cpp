#include "HXInteractiveScrollLayer.h"

#include "HXInteractiveButtonLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionScrollLayer.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"

namespace {

class HXInteractiveScrollLayerTest : public UXToolkitTest {
protected:
    Ref<HXInteractiveScrollLayer> area(double contentHeight, double padding = 0) {
        Ref<HXInteractiveScrollLayer> l = HXInteractiveScrollLayer::make();
        l->setFrame({{0, 0}, {300, 200}});
        content = UXLayer::make();
        content->setBounds({{0, 0}, {300, contentHeight}});
        l->setContentLayer(content.get());
        l->setBottomContentPadding(padding);
        l->layoutIfNeeded();
        return l;
    }
    static UXScrollView* scrollIn(UXView* container) {
        for (const Ref<UXView>& v : container->subviews())
            if (auto* s = dynamic_cast<UXScrollView*>(v.get())) return s;
        return nullptr;
    }
    Ref<UXLayer> content;
};

TEST_F(HXInteractiveScrollLayerTest, PaddingCountsAsContent) {
    struct Case { double height, padding; bool scrolls; };
    for (Case c : {Case{200, 0, false}, Case{201, 0, true}, Case{190, 11, true}}) EXPECT_EQ(area(c.height, c.padding)->canScroll(), c.scrolls) << c.height;
}

// The reader's offset survives the swap in and out; one left above the top goes back to 0.
TEST_F(HXInteractiveScrollLayerTest, SwappingKeepsTheReadersOffset) {
    Ref<HXInteractiveScrollLayer> l = area(600);
    Ref<UXView> view = l->swapIntoView(nullptr);
    UXScrollView* scroll = scrollIn(view.get());
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_EQ(scroll->contentSize(), (GFSize{300, 600}));
    scroll->setContentOffset({0, 120});
    l->swapOutOfView(view.get());
    EXPECT_EQ(l->contentOffset(), (GFPoint{0, 120}));
    EXPECT_EQ(content->superlayer(), l->scrollLayer()) << "the content is back in the layer";

    view = l->swapIntoView(nullptr);
    scroll = scrollIn(view.get());
    EXPECT_EQ(scroll->contentOffset(), (GFPoint{0, 120}));
    scroll->setContentOffset({0, -40});
    l->swapOutOfView(view.get());
    EXPECT_EQ(l->contentOffset(), (GFPoint{0, 0}));
    EXPECT_TRUE(l->scrollLayer()->animationForKey("scrollBack"));

    Ref<HXInteractiveScrollLayer> shortOne = area(100);
    Ref<UXView> fits = shortOne->swapIntoView(nullptr);
    EXPECT_FALSE(scrollIn(fits.get())->isScrollEnabled()) << "a body that fits takes no drags";
    OBAssertionCapture capture;
    shortOne->swapOutOfView(UXView::make().get());
    EXPECT_TRUE(capture.contains("scrollView"));
}

TEST_F(HXInteractiveScrollLayerTest, ButtonImagesRecomposeOnlyWhenAnInputChanges) {
    Ref<RVUImage> background = RVUImage::imageWithSize_drawnUsingBlock({40, 20}, [](GFContext&) {});
    Ref<HXInteractiveButtonLayer> button = HXInteractiveButtonLayer::make();
    button->setBounds({{0, 0}, {120, 35}});
    button->setScale(1);
    button->setNormalBackgroundImage(background.get());
    EXPECT_EQ(button->normalImage(), background.get()) << "without a title the background shows unchanged";
    button->setTitleFont(RVUFont::systemFontOfSize(14).get());
    button->setTitleColor(RVUColor::blackColor().get());
    button->setTitle("View All Cards");
    // Held, so a new image cannot take the old one's address.
    Ref<RVUImage> composed(button->normalImage());
    EXPECT_NE(composed.get(), background.get());
    button->setTitle("View All Cards");
    EXPECT_EQ(button->normalImage(), composed.get()) << "the same title keeps the image";
    button->setBounds({{0, 0}, {140, 35}});
    EXPECT_NE(button->normalImage(), composed.get()) << "new bounds recompose";
    EXPECT_EQ(button->normalImage()->size(), (GFSize{140, 35}));
}

}  // namespace
