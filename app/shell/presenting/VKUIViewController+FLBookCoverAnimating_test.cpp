// The store's product page as the cover animation source, asked by name as the main flow asks it: with a
// lockup the cover flies from its artwork, which hides under the flying cover and shows again after; a
// page without one answers the zero frame and no image, and preparing or finishing changes nothing.

#include "app/shell/presenting/VKUIViewController+FLBookCoverAnimating.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIImageView.h"
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

namespace {

class VKUIViewControllerFLBookCoverAnimatingTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> root = UXViewController::make();

    // A store page (never fetched: its address answers nothing) placed 64 points down the window.
    Ref<VKUIViewController> page(bool withLockup) {
        OBDictionary document{{"url", OBValue("https://127.0.0.1:1/store/product-page?id=1001")}};
        if (withLockup) document.set("lockup", OBValue(OBDictionary{{"title", OBValue("The Keeper")}}));
        Ref<VKUIViewController> p = VKUIViewController::initWithDocument(document);
        window->setRootViewController(root.get());
        root->addChildViewController(p.get());
        p->view()->setFrame({{0, 64}, {768, 960}});
        root->view()->addSubview(p->view());
        p->view()->layoutIfNeeded();
        return p;
    }
    static OBValue ask(OBObject* page, const char* selector, const OBArray& args = {}) { return obSendBoxed(page, obSel(selector), args); }
    static Ref<UXImage> plainImage() {
        UXGraphicsBeginImageContextWithOptions({100, 150}, true, 1);
        Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
        UXGraphicsEndImageContext();
        return image;
    }
};

}  // namespace

TEST_F(VKUIViewControllerFLBookCoverAnimatingTest, ThePageIsHostAndSourceWhateverTheItem) {
    Ref<VKUIViewController> p = page(false);
    EXPECT_TRUE(obConformsToProtocol(p.get(), "BCCoverAnimatingHost"));
    EXPECT_TRUE(obConformsToProtocol(p.get(), "BCCoverAnimatingSource"));
    EXPECT_EQ(ask(p.get(), "coverAnimationHostSourceForItem:", {OBValue(Ref<OBObject>(root))}).object().get(), p.get());
    EXPECT_TRUE(ask(p.get(), "coverAnimationHostIsFullyVisible:", {OBValue()}).boolValue());
    ask(p.get(), "coverAnimationHostScrollToMakeVisible:", {OBValue()});
    EXPECT_FALSE(ask(p.get(), "coverAnimationSourceUseLargeCover").boolValue());
    EXPECT_FALSE(obRespondsToSelector(p.get(), obSel("coverAnimationHostTopViewsToFadeOut")));
    EXPECT_FALSE(obRespondsToSelector(p.get(), obSel("coverAnimationHostBackgroundTransitionView")));
}

TEST_F(VKUIViewControllerFLBookCoverAnimatingTest, WithAndWithoutALockup) {
    struct Case {
        bool lockup;
        GFRect frame;
        bool image;
    };
    const Case cases[] = {{true, {{16, 64 + 16}, {100, 150}}, true}, {false, GFRectZero, false}};
    for (const Case& c : cases) {
        Ref<VKUIViewController> p = page(c.lockup);
        Ref<UXImage> artwork = plainImage();
        if (VKUIProductLockupCollectionViewCell* cell = p->productLockupCell()) cell->artworkView()->setImage(artwork);
        UXImageView* view = fl_artworkImageView(p.get());
        ASSERT_EQ(view != nullptr, c.lockup);
        EXPECT_EQ(ask(p.get(), "_artworkImageView").object().get(), view);
        EXPECT_EQ(obUnbox<GFRect>(ask(p.get(), "coverAnimationSourceFrame")), c.frame) << c.lockup;
        EXPECT_EQ(ask(p.get(), "coverAnimationSourceImage").object().get(), c.image ? artwork.get() : nullptr);

        // The artwork hides under the flying cover and is back once the transition is over.
        ask(p.get(), "coverAnimationSourcePrepare");
        EXPECT_EQ(view && view->isHidden(), c.lockup);
        ask(p.get(), "coverAnimationSourceFinalize");
        EXPECT_FALSE(view && view->isHidden());
        p->view()->removeFromSuperview();
        p->removeFromParentViewController();
    }
}
