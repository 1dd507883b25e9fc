#pragma once
// One highlight rectangle over text: an image view showing a rounded fill in
// the highlight type's colour, inside its content insets. The owner is the
// content that placed it (held weakly). Drawn at the content's current zoom
// scale so it stays sharp; lighten blending lets it sit over dark pages.

#include "platform/ui/UXImageView.h"

class FLTextHighlightView : public UXImageView {
public:
    FLTextHighlightView() = default;
    static Ref<FLTextHighlightView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLTextHighlightView>(frame); }

    int64_t highlightType() const noexcept { return _highlightType; }
    void setHighlightType(int64_t type);
    Ref<OBObject> owner() const { return _owner.lock(); }
    void setOwner(OBObject* owner) { _owner = Weak<OBObject>(owner); }
    GFFloat currentScale() const noexcept { return _currentScale; }
    void setCurrentScale(GFFloat scale);
    bool lightenBlend() const noexcept { return _lightenBlend; }
    void setLightenBlend(bool on);
    GFEdgeInsets contentInsets() const noexcept { return _contentInsets; }
    void setContentInsets(GFEdgeInsets insets);

    // The fill colour of a highlight type (yellow, green, blue, pink, purple; others yellow).
    static Ref<UXColor> colorForHighlightType(int64_t type);

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void redraw();

    int64_t _highlightType = 0;
    Weak<OBObject> _owner;
    GFFloat _currentScale = 1;
    bool _lightenBlend = false;
    GFEdgeInsets _contentInsets;
    GFSize _drawnSize{};
};
