#pragma once
// Holds a pop-over's background and content, each clipped: the outer clip view
// (background below, inner clip view above) takes the outline with its arrow
// as a mask; the inner clip view (the content) is masked by a pre-rendered image
// that fades the content out softly at its top and bottom. Masks are rebuilt
// whenever frame, bounds, paths or fades change, and when a view is added.

#include "platform/ui/UXView.h"

class OBRegistry;
class RVDBezierPath;

class RVWClipView : public UXView {
public:
    static Ref<RVWClipView> make(GFRect frame);
    ~RVWClipView() override;

    UXView* outerClipView() const noexcept { return _outerClipView.get(); }
    UXView* innerClipView() const noexcept { return _innerClipView.get(); }
    RVDBezierPath* outerPath() const noexcept { return _outerPath.get(); }
    RVDBezierPath* innerPath() const noexcept { return _innerPath.get(); }
    double maskGroupVerticalInset() const noexcept { return _maskGroupVerticalInset; }
    void setMaskGroupVerticalInset(double inset);
    GFEdgeInsets fadeSizes() const noexcept { return _fadeSizes; }
    bool needOuterMask() const;
    bool needInnerMask() const;

    // Fade sizes are rounded to whole points; the left and right ones are not used.
    void updateClipWithOuterPath_innerPath_fadeSizes(RVDBezierPath* outer, RVDBezierPath* inner, GFEdgeInsets fadeSizes);
    void addBackgroundView(UXView* view);  // below the content
    void addContentView(UXView* view);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVWClipView();

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_setBounds(GFRect bounds);
    void resetMasks();    // clears both masks and rebuilds them
    void rebuildMasks();  // makes the masks that are needed and missing
    void layOutClipViews();

    Ref<UXView> _outerClipView, _innerClipView;
    Ref<RVDBezierPath> _outerPath, _innerPath;
    double _maskGroupVerticalInset = 0;
    GFEdgeInsets _fadeSizes{};
};
