#pragma once
// The view of one spread: a white content area centred in the view, the left
// and right page views in its two halves, the spine picture over the middle
// when drawn, and a drop shadow under the pages when asked. Its owner sets the
// scale (or a size for one page) and lays it out; the page views belong to
// their content controllers and are only held while shown here.

#include "platform/ui/UXView.h"

class UXImageView;

class FLPictureBookView : public UXView {
public:
    // The spine picture drawn over the middle of a spread.
    static constexpr const char* kSpineImageName = "PicturdEdorApine";
    static constexpr double kShadowOpacity = 0.35;
    static constexpr double kShadowOffsetPerScale = 2.8;
    static constexpr double kShadowRadiusPerScale = 8.5;

    static Ref<FLPictureBookView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLPictureBookView>(frame); }
    ~FLPictureBookView() override;

    // The size of a whole spread at scale 1: two pages side by side (the spine adds nothing).
    static GFSize actualSizeForContentSize_drawsSpine(GFSize contentSize, bool drawsSpine);
    GFSize actualSize() const { return actualSizeForContentSize_drawsSpine(_contentSize, _drawsSpine); }

    GFSize contentSize() const noexcept { return _contentSize; }
    void setContentSize(GFSize size);
    UXView* contentView() const noexcept { return _contentView.get(); }
    UXView* leftContentView() const noexcept { return _leftContentView.get(); }
    void setLeftContentView(UXView* view) { setSide(_leftContentView, view); }
    UXView* rightContentView() const noexcept { return _rightContentView.get(); }
    void setRightContentView(UXView* view) { setSide(_rightContentView, view); }
    UXImageView* gutter();
    double scale() const noexcept { return _scale; }
    void setScale(double scale) { _scale = scale; }
    bool drawsShadow() const noexcept { return _drawsShadow; }
    void setDrawsShadow(bool on) { _drawsShadow = on; }
    bool drawsSpine() const noexcept { return _drawsSpine; }
    void setDrawsSpine(bool on);
    GFSize idealSinglePageSize() const noexcept { return _idealSinglePageSize; }
    void setIdealSinglePageSize(GFSize size) { _idealSinglePageSize = size; }
    void _updateShadowPath();

    // The content area's frame for a view's bounds: the spread at the scale (or twice the ideal
    // single page), made integral and centred (tests call it without a view).
    static GFRect contentFrameFor(GFRect bounds, GFSize actualSize, double scale, GFSize idealSinglePageSize);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLPictureBookView() = default;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return actualSize(); }
    void setSide(Ref<UXView>& side, UXView* view);

    GFSize _contentSize{0, 0};
    Ref<UXView> _contentView;
    Ref<UXView> _leftContentView;
    Ref<UXView> _rightContentView;
    Ref<UXImageView> _gutter;
    double _scale = 1;
    bool _drawsShadow = false;
    bool _drawsSpine = false;
    GFSize _idealSinglePageSize{0, 0};
};
