#pragma once
// A view that keeps its content view placed over a source view elsewhere in
// the tree, following it: the content view takes the source's bounds in this
// view's coordinates, again whenever the source or a view above it moves or
// resizes, and whenever this view lays out. The source is held weakly; with
// no source (or none in the same tree) the content view stays where it is.
// Main thread only.

#include "platform/ui/UXView.h"

#include <vector>

class OBKeyValueObservation;

class UXPinningView : public UXView {
public:
    static Ref<UXPinningView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXPinningView>(frame); }
    UXPinningView() = default;
    ~UXPinningView() override;

    Ref<UXView> sourceView() const { return _sourceView.lock(); }
    void setSourceView(UXView* view);
    UXView* contentView() const noexcept { return _contentView.get(); }
    // Added as this view's subview (the one before is taken out).
    void setContentView(UXView* view);
    // Places the content view over the source now.
    void updatePinnedFrame();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void impl_didMoveToWindow();
    // Watches the source and every view above it, up to the root of its tree.
    void observeSourceChain();
    void forgetSourceChain();

    Weak<UXView> _sourceView;
    Ref<UXView> _contentView;
    std::vector<Weak<UXView>> _observedChain;
    std::vector<Ref<OBKeyValueObservation>> _observations;
};
