#pragma once
// One registration for previewing: a source view whose firm presses peek at a
// controller the delegate gives, shown in a preview window; pressing through
// commits it, lifting dismisses it. Its press recognizer sits on the source
// view. Peeking starts at half the maximum force and commits at nine tenths.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <vector>

class OBRegistry;
class UXGestureRecognizer;
class UXPreviewGestureRecognizer;
class UXPreviewPresentationController;
class UXView;
class UXViewController;

class UXPreviewingContext : public OBObject {
public:
    static constexpr GFFloat peekForceFraction = 0.5;
    static constexpr GFFloat commitForceFraction = 0.9;

    static Ref<UXPreviewingContext> make(UXViewController* owner, OBObject* delegate, UXView* sourceView);
    ~UXPreviewingContext() override;

    OBObject* delegate() const { return _delegate.lock().object.get(); }
    UXView* sourceView() const;
    // The part of the source view the preview rises from (the whole view unless the delegate sets it).
    GFRect sourceRect() const noexcept { return _sourceRect; }
    void setSourceRect(GFRect rect) { _sourceRect = rect; }
    UXGestureRecognizer* previewingGestureRecognizerForFailureRelationship() const;
    // While a preview shows.
    UXPreviewPresentationController* presentationController() const noexcept { return _presentation.get(); }
    UXViewController* previewedViewController() const;

    // The press's steps, from its recognizer (or a test). Peeking answers whether a preview shows.
    bool peekAtLocation(GFPoint locationInSourceView);
    void commit();
    void dismiss();
    // Runs one of the previewed controller's preview action items and dismisses.
    bool choosePreviewActionAtIndex(size_t index);
    // Takes the recognizer off the source view.
    void invalidate();

    static void obRegister(OBRegistry&);

private:
    UXPreviewingContext() = default;
    void finish(bool committing);

    Weak<UXViewController> _owner;
    OBWeakDelegate<UXViewControllerPreviewingDelegate> _delegate;
    Weak<UXView> _sourceView;
    GFRect _sourceRect{};
    Ref<UXPreviewGestureRecognizer> _recognizer;
    Ref<UXPreviewPresentationController> _presentation;
};
