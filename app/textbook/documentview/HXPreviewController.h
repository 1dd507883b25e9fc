#pragma once
// The firm-press preview of a textbook canvas: a press on a highlight with a
// note peeks at the note's full-screen editor, a press on a link at the web
// page (web links) or at the linked place of the book (through the delegate's
// view-controller provider); pressing through opens what was peeked at. A link
// that cannot be previewed gives the failure haptic; plain text gives nothing.
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

class HXInteractiveCanvasController;
class OBRegistry;
class OBURL;
class RVWPVynCanvasViewController;
class UXView;

// Asked by name: "modelViewControllerProviderForPreviewController:" (an object that may answer
// "previewViewControllerForModelLink:willPulse:") and "followModelLinkForPreviewController:modelLink:".
inline constexpr const char* HXPreviewControllerDelegateProtocol = "HXPreviewControllerDelegate";

class HXPreviewController : public OBObject, public UXViewControllerPreviewingDelegate {
public:
    static Ref<HXPreviewController> makeWithInteractiveCanvasController_canvasViewController_hostView(
        HXInteractiveCanvasController* icc, RVWPVynCanvasViewController* cvc, UXView* hostView);
    ~HXPreviewController() override;

    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    // Cancel a highlight gesture or a link tap under way beneath the finger.
    void _resetHighlightGestures();
    void _resetHyperlinkGestures();

    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    bool willPulse() const noexcept { return _willPulse; }
    void setWillPulse(bool on) { _willPulse = on; }
    HXInteractiveCanvasController* icc() const noexcept { return _icc.get(); }
    void setIcc(HXInteractiveCanvasController* icc);
    RVWPVynCanvasViewController* cvc() const noexcept { return _cvc.get(); }
    void setCvc(RVWPVynCanvasViewController* cvc);
    UXView* hostView() const noexcept { return _hostView.get(); }
    void setHostView(UXView* view);

    // Whether the link's address is the application's to open rather than the book's.
    static bool shouldApplicationHandleURL(OBURL* url);

    static void obRegister(OBRegistry&);

private:
    HXPreviewController() = default;
    Ref<UXViewController> notePreview(UXPreviewingContext* context, OBObject* rep, OBObject* highlights, OBObject* annotation);
    Ref<UXViewController> linkPreview(UXPreviewingContext* context, GFPoint unscaled);
    Ref<UXViewController> linkPreviewFor(OBURL* url, OBObject* link);
    // A rectangle of the rep's natural space in the host view's.
    GFRect hostRectFromNatural(OBObject* rep, GFRect natural) const;
    void setSourceRect(UXPreviewingContext* context, UXViewController* preview, GFRect rect);

    bool _willPulse = false;
    Weak<OBObject> _delegate;
    Ref<HXInteractiveCanvasController> _icc;
    Ref<RVWPVynCanvasViewController> _cvc;
    Ref<UXView> _hostView;
};
