#pragma once
// The view a spread curl runs in, laid over the spread: its two page views
// show what the turning leaf uncovers, and the curl's own pages are always
// inserted above them.

#include "platform/ui/UXView.h"

class FLPictureBookCurlPageView;
class UXImage;

class FLPictureBookCurlContainerView : public UXView {
public:
    FLPictureBookCurlContainerView();
    ~FLPictureBookCurlContainerView() override;
    static Ref<FLPictureBookCurlContainerView> make(GFRect frame) {
        return makeWithFrame<FLPictureBookCurlContainerView>(frame);
    }

    FLPictureBookCurlPageView* leftView() const noexcept { return _leftView.get(); }
    FLPictureBookCurlPageView* rightView() const noexcept { return _rightView.get(); }
    double scale() const noexcept { return _scale; }
    void setScale(double scale);
    bool drawsSpine() const noexcept { return _drawsSpine; }
    void setDrawsSpine(bool on);
    void setLeftImage(UXImage* image);
    void setRightImage(UXImage* image);
    // Back to idle: hidden, only the two page views, both emptied.
    void reset();

    // Inserting below the two page views would hide a curl page under them: indices count from above them.
    void insertSubview_atIndex(UXView* view, int64_t index);

    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void show(FLPictureBookCurlPageView* page, UXImage* image);

    Ref<FLPictureBookCurlPageView> _leftView, _rightView;
    double _scale = 1;
    bool _drawsSpine = false;
};
