// The scrollable canvas on the textbook's own classes (its inner canvas controller and the link preview), which
// stand above the canvas library and meet it here.
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"

#include "app/textbook/documentview/HXPreviewController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasViewController.h"
#include "app/textbook/widgets/popup/HXWScrollableInteractiveCanvasController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The owner of a scrollable canvas; the linking one also gives a preview provider and follows links.
class TOwner : public OBObject {
public:
    // Taller than the 200 by 100 frames used below, so the canvas has something to scroll.
    GFSize canvasSize(OBObject*) { return {200, 600}; }
    GFEdgeInsets contentInsets(OBObject*) { return {}; }
};

class TLinkingOwner : public TOwner {
public:
    // An empty object is enough, since the test compares only its identity.
    Ref<OBObject> provider = adopt(new OBObject());
    // Plain pointers that keep nothing alive; the test holds the link itself while it compares
    // them.
    std::vector<OBObject*> followed;
    OBObject* previewProvider(OBObject*) { return provider.get(); }
    void follow(OBObject*, OBObject* link) { followed.push_back(link); }
};

void registerOnce() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // Exposes just the size and the insets. The preview selectors are left out on purpose,
        // which makes this the owner that cannot answer them.
        r.def<TOwner, OBObject>("THXWScrollablePreviewOwner")
            .exposed("sizeOfCanvasForScrollableCanvasController:", &TOwner::canvasSize)
            .exposed("contentInsetsForScrollableCanvasController:", &TOwner::contentInsets);
        // Registered with TOwner as its base, so it adds the two preview answers to the size and
        // insets it inherits.
        r.def<TLinkingOwner, TOwner>("THXWScrollableLinkingOwner")
            .exposed("modelViewControllerProviderForScrollableCanvasController:", &TLinkingOwner::previewProvider)
            .exposed("scrollableCanvasController:followModelLink:", &TLinkingOwner::follow);
        return true;
    }();
    (void)once;
}

class HXWScrollableCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({400, 400});
    }
    // Works without a document root, as nothing here needs one. The owner is set before any view
    // or layer is made, because the canvas asks it for its size and insets.
    Ref<HXWScrollableCanvasController> make(OBObject* delegate) {
        Ref<HXWScrollableCanvasController> c = HXWScrollableCanvasController::makeWithDocumentRoot(nullptr);
        c->setDelegate(delegate);
        return c;
    }
    Ref<UXWindow> window;
};

}  // namespace

// Views bring the link preview, registered with the canvas view controller for the canvas view; it goes with them.
TEST_F(HXWScrollableCanvasControllerTest, ViewsRegisterTheLinkPreviewAndTakeItAway) {
    Ref<TOwner> owner = adopt(new TOwner());
    Ref<HXWScrollableCanvasController> c = make(owner.get());
    // Starts in layer mode on purpose: the same controller is then asked for views, which covers
    // the change from one mode to the other.
    ASSERT_TRUE(c->createLayerHostIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    EXPECT_FALSE(c->previewController()) << "layer mode has no views to press";
    ASSERT_TRUE(c->createViewIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    window->addSubview(c->mainView());
    OBTestPump::drain();

    // The cast also shows that the inner canvas controller is the textbook's class and not a more
    // general one.
    auto* icc = dynamic_cast<HXWScrollableInteractiveCanvasController*>(c->interactiveCanvasController());
    ASSERT_TRUE(icc) << "the canvas controller of layer mode, kept";
    auto* preview = dynamic_cast<HXPreviewController*>(c->previewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->icc(), icc);
    EXPECT_EQ(preview->cvc(), c->canvasViewController());
    EXPECT_EQ(preview->hostView(), static_cast<UXView*>(icc->canvasView()));
    EXPECT_EQ(preview->delegate(), c.get());

    // A reference of the test's own, so the view controller can still be asked for its previews
    // after teardownView.
    Ref<HXWScrollableCanvasViewController> cvc(c->canvasViewController());
    UXPreviewingContext* context = c->previewContext();
    ASSERT_TRUE(context);
    // Asserted before front is read, which an empty list would not allow; it also rules out a
    // second registration from the change of mode.
    ASSERT_EQ(cvc->previewingContexts().size(), 1u);
    EXPECT_EQ(cvc->previewingContexts().front().get(), context);
    EXPECT_EQ(context->delegate(), static_cast<OBObject*>(preview));
    EXPECT_EQ(context->sourceView(), static_cast<UXView*>(icc->canvasView()));

    // Views go first and the controller after them. The checks in between show that taking the
    // views down is enough to remove the preview.
    c->teardownView();
    EXPECT_TRUE(cvc->previewingContexts().empty()) << "a torn-down canvas view controller keeps no preview";
    EXPECT_FALSE(c->previewController());
    EXPECT_FALSE(c->previewContext());
    c->teardownController();
}

// The preview's questions go to the owner's optional answers: none without them.
TEST_F(HXWScrollableCanvasControllerTest, ThePreviewAsksTheOwnerForItsProviderAndToFollowALink) {
    Ref<TOwner> plain = adopt(new TOwner());
    Ref<TLinkingOwner> linking = adopt(new TLinkingOwner());
    Ref<OBObject> link = adopt(new OBObject());
    // The same calls run on both owners, so the only difference is whether the owner answers the
    // optional selectors.
    for (OBObject* owner : {static_cast<OBObject*>(plain.get()), static_cast<OBObject*>(linking.get())}) {
        Ref<HXWScrollableCanvasController> c = make(owner);
        ASSERT_TRUE(c->createViewIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
        OBObject* preview = c->previewController();
        ASSERT_TRUE(preview);
        // Sends what the preview controller would send its delegate, so no press has to be staged.
        const OBObject* provider = obSend<OBObject*>(c.get(), obSel("modelViewControllerProviderForPreviewController:"), preview);
        // With the plain owner this send must pass without effect; with the linking one it must
        // arrive once, with the same link object.
        obSend<void>(c.get(), obSel("followModelLinkForPreviewController:modelLink:"), preview, link.get());
        if (owner == linking.get()) {
            EXPECT_EQ(provider, linking->provider.get());
            EXPECT_EQ(linking->followed, (std::vector<OBObject*>{link.get()}));
        } else {
            EXPECT_FALSE(provider);
        }
        c->teardownView();
        c->teardownController();
    }
}

// Released in view mode, the preview registration goes with it.
TEST_F(HXWScrollableCanvasControllerTest, ReleasedItUnregistersThePreview) {
    // Declared before the canvas, so the owner is still there when the canvas is released.
    Ref<TOwner> owner = adopt(new TOwner());
    Ref<HXWScrollableCanvasController> c = make(owner.get());
    ASSERT_TRUE(c->createViewIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    // Without this reference the view controller could go together with the canvas, and there
    // would be no list left to check.
    Ref<HXWScrollableCanvasViewController> cvc(c->canvasViewController());
    ASSERT_EQ(cvc->previewingContexts().size(), 1u);
    // Neither teardown method is called first, so the release alone has to undo the registration.
    c = nullptr;
    EXPECT_TRUE(cvc->previewingContexts().empty());
}
