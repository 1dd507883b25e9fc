#pragma once
// The expanded view of a textbook canvas's widgets. The document view is the host
// that presents a widget full screen; until a ux-render tree shows the document
// view itself, the tool's widget host presents through this small host of its own,
// as the document view does: one expanded view controller at a time, made for the
// widget's rep on the canvas, shown over the canvas's superview; a pinch holds one
// while the widget is lifted and presents it past the threshold (or drops it when
// the widget springs back); a close or a pinch-in on the expanded widget lets it go.

#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"
#include "platform/core/OBObject.h"

#include <functional>

class HXWVynExpandedViewController;
class OBRegistry;
class RVDInteractiveCanvasController;

class UXRenderExpandedHost : public OBObject, public HXWExpandedViewControllerDelegate {
public:
    // Made for a canvas (held weakly) and its book's document root.
    static Ref<UXRenderExpandedHost> make(RVDInteractiveCanvasController* icc, OBObject* documentRoot);
    ~UXRenderExpandedHost() override;

    // A widget's rep asks to be shown expanded (a press): nothing while one is held, or for a rep with no
    // animation controller (it cannot be carried there).
    void presentRep(OBObject* rep, std::function<void()> done);
    // A pinch lifted the rep: the expanded view is made and held, not shown.
    void holdRep(OBObject* rep);
    // The pinch passed the threshold: the held expanded view (made now when none is) is shown.
    void presentHeld(OBObject* rep, std::function<void()> done);
    // The pinch sprang back, or the expanded view closed: it goes.
    void dropHeld();
    // Whether the rep's info is the one shown expanded.
    bool isPresenting(OBObject* rep) const;

    // The expanded view's questions.
    OBObject* expandableRepForInfo(OBObject* info) override;
    void expandedViewController_handleHyperlinkWithURL(OBObject*, OBURL*) override {}
    void expandedViewControllerWantsDismiss(OBObject* controller) override;
    void expandedViewControllerWillPresent(OBObject*) override {}
    void expandedViewControllerDidPresent(OBObject*) override {}
    void expandedViewControllerWillBeginDismissing(OBObject*) override {}
    void expandedViewControllerWillDismiss(OBObject*) override {}
    void expandedViewControllerDidDismiss(OBObject* controller) override;
    void expandedViewControllerDidCancelDismiss(OBObject*) override {}
    bool inFlowMode() override { return false; }
    bool isUpdatingVisibleViewController() override { return false; }
    UXView* rootSuperview() override;  // the view that holds the canvas
    UXViewController* rootSuperviewController() override { return nullptr; }
    UXView* expandedWindowHostView() override { return rootSuperview(); }
    GFSize windowMinSize() override;
    bool isFreeTransformInProgress() override { return false; }

    static void obRegister(OBRegistry& r);

private:
    UXRenderExpandedHost() = default;
    Weak<RVDInteractiveCanvasController> _icc;
    Ref<OBObject> _documentRoot;
    Ref<HXWVynExpandedViewController> _expanded;
};
