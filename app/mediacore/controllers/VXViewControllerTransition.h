#pragma once
// A transition that swaps two child controllers of a kit view controller:
// the outgoing and incoming views (or snapshots of them) in the container, the
// appearance calls in order, and the incoming view left in the parent's view.
// A plain one is not animated; its subclasses are.

#include "app/mediacore/controllers/VXTransition.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTransform3D.h"

class VXViewControllerTransition : public VXTransition {
public:
    VXViewControllerTransition() : VXViewControllerTransition(true) {}
    static Ref<VXViewControllerTransition> make() { return adopt(new VXViewControllerTransition()); }

    UXViewController* fromViewController() const noexcept { return _fromViewController.get(); }
    void setFromViewController(UXViewController* controller) { _fromViewController = Ref(controller); }
    UXViewController* toViewController() const noexcept { return _toViewController.get(); }
    void setToViewController(UXViewController* controller) { _toViewController = Ref(controller); }
    // Image views of the controllers' views, made on first use; none for a view of no size.
    UXImageView* fromViewSnapshot();
    UXImageView* toViewSnapshot();
    // The snapshots when snapshots are used, else the controllers' views.
    UXView* fromView();
    UXView* toView();

    // The container's bounds.
    GFRect fillBoundsTargetRect();
    // The transform scaled from the source rectangle to the target one.
    UXTransform3D fillBoundsScaleTransformFromTransform_sourceRect(const UXTransform3D& transform, GFRect source);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    // Subclasses keep the stored wish to animate; only the plain class starts without it.
    explicit VXViewControllerTransition(bool plain);

    Ref<VXTransition> impl_copy() const;
    void impl_beginTransition();
    void impl_prepareTransition();
    void impl_cleanupTransition();
    void impl_performNonAnimatedTransition();
    void impl_transitionDidEnd();
    VXTransitionRole impl_roleForViewController(UXViewController* controller);
    void impl_setReverse(bool on);

private:
    void p_setFrame_onViewController(GFRect frame, UXViewController* controller);
    void loadToView();
    void beginAppearanceTransition();
    void endAppearanceTransition();
    // The appearance calls run only while the parent's view is in a window.
    bool parentViewInWindow() const;
    Ref<UXImageView> makeSnapshot(UXViewController* controller) const;

    Ref<UXViewController> _fromViewController;
    Ref<UXViewController> _toViewController;
    Ref<UXImageView> _fromViewSnapshot;
    Ref<UXImageView> _toViewSnapshot;
};
