/*
 * Stands in for the document view so that a test can drive a real expanded view controller. The
 * fixture makes the host and points it at the view and view controller of its own canvas; pageRep
 * and expanded are left for the test to fill in. Presentation notices go into one list in the
 * order they arrive, so a test can check both which steps ran and in what sequence. The class must
 * be registered before the host is asked anything by selector, and the expanded controller must be
 * torn down before the canvas below it.
 */
#pragma once
// Test support: a page canvas that carries out presses (hxwtest::PressingCanvasTest) with the document view's
// widget host as far as the real expanded view asks it, for widgets' tests of their expanded half.

#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBRegistry.h"

#include <string>
#include <vector>

namespace hxwtest {

// The document view's widget host: the page rep the expanded view opens from, where it shows, and every notice
// written down in order.
class TExpandedHost : public OBObject, public HXWExpandedViewControllerDelegate {
public:
    // The info is ignored: whatever is asked for, the answer is pageRep, which is null until a
    // test sets it.
    OBObject* expandableRepForInfo(OBObject*) override { return pageRep; }
    void expandedViewController_handleHyperlinkWithURL(OBObject*, OBURL*) override {}
    void expandedViewControllerWantsDismiss(OBObject*) override { notices.push_back("wantsDismiss"); }
    void expandedViewControllerWillPresent(OBObject*) override { notices.push_back("willPresent"); }
    void expandedViewControllerDidPresent(OBObject*) override { notices.push_back("didPresent"); }
    void expandedViewControllerWillBeginDismissing(OBObject*) override { notices.push_back("willBeginDismissing"); }
    void expandedViewControllerWillDismiss(OBObject*) override { notices.push_back("willDismiss"); }
    void expandedViewControllerDidDismiss(OBObject*) override { notices.push_back("didDismiss"); }
    void expandedViewControllerDidCancelDismiss(OBObject*) override { notices.push_back("didCancelDismiss"); }
    bool inFlowMode() override { return false; }
    bool isUpdatingVisibleViewController() override { return false; }
    UXView* rootSuperview() override { return superview; }
    UXViewController* rootSuperviewController() override { return parent; }
    UXView* expandedWindowHostView() override { return superview; }
    GFSize windowMinSize() override { return {0, 0}; }
    bool isFreeTransformInProgress() override { return false; }
    OBObject* pageRep = nullptr;
    // The view and its controller are plain pointers borrowed from the fixture's vc and are not
    // kept alive by the host.
    UXView* superview = nullptr;
    UXViewController* parent = nullptr;
    std::vector<std::string> notices;
    static void registerOnce() {
        // The static's initializer runs on the first call alone, so SetUp can call this for each
        // test without defining the class again.
        static const bool once = [] {
            using C = TExpandedHost;
            // Each selector string is tied to its member here, so a renamed member or selector has
            // to be changed in this list as well.
            OBRegistry::shared()
                .def<C, OBObject>("THXWExpandedHost")
                .adopts(HXWExpandedViewControllerDelegateProtocol)
                .exposed("expandableRepForInfo:", &C::expandableRepForInfo)
                .exposed("expandedViewControllerWillPresent:", &C::expandedViewControllerWillPresent)
                .exposed("expandedViewControllerDidPresent:", &C::expandedViewControllerDidPresent)
                .exposed("expandedViewControllerWillBeginDismissing:", &C::expandedViewControllerWillBeginDismissing)
                .exposed("expandedViewControllerWillDismiss:", &C::expandedViewControllerWillDismiss)
                .exposed("expandedViewControllerDidDismiss:", &C::expandedViewControllerDidDismiss)
                .exposed("expandedViewControllerDidCancelDismiss:", &C::expandedViewControllerDidCancelDismiss)
                .exposed("inFlowMode", &C::inFlowMode)
                .exposed("rootSuperview", &C::rootSuperview)
                .exposed("rootSuperviewController", &C::rootSuperviewController)
                .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress);
            return true;
        }();
        (void)once;
    }
};

class ExpandedHostCanvasTest : public PressingCanvasTest {
protected:
    void SetUp() override {
        TExpandedHost::registerOnce();
        // The base set-up comes first because vc is read just below for the superview and the
        // parent.
        PressingCanvasTest::SetUp();
        host = adopt(new TExpandedHost());
        host->superview = vc->view();
        host->parent = vc.get();
    }
    void TearDown() override {
        // A test may have torn the controller down itself, and wasTornDown keeps that from
        // happening twice. This runs before the base tear-down, while the canvas is still there.
        if (expanded && !expanded->wasTornDown()) expanded->teardown();
        expanded = nullptr;
        PressingCanvasTest::TearDown();
    }

    Ref<TExpandedHost> host;
    Ref<HXWVynExpandedViewController> expanded;
};

}  // namespace hxwtest
