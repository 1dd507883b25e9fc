#pragma once
// The outer scroll view of the scroll layouts: one wrapper per document in its
// container view, each the viewport's size and holding the document's web view.
// A finger's scrolling goes to the web view under the viewport's edge until that
// web view reaches its end, and only then moves the strip on, so the documents
// read as one continuous strip. The strip is 10,000 points long and recentred
// when the offset strays a quarter of it from the middle; the scrolling
// controller marks the book's ends with negative insets.

#include "platform/ui/UXScrollView.h"

#include <vector>

class UXWebView;
class FLContinuousWebScrollView;

// "continuousWebScrollViewDidLayout:" after every layout, to the scroll view's delegate when it answers.
class FLContinuousWebScrollViewDelegate {
public:
    virtual ~FLContinuousWebScrollViewDelegate() = default;
    virtual void continuousWebScrollViewDidLayout(FLContinuousWebScrollView* scrollView) = 0;
};

class FLContinuousWebScrollView : public UXScrollView {
public:
    static constexpr double stripLength = 10000;
    static constexpr double snapSeconds = 0.2;
    enum : int64_t { OrientationHorizontal = 0, OrientationVertical = 1 };

    FLContinuousWebScrollView() = default;
    static Ref<FLContinuousWebScrollView> makeWithFrame_orientation(GFRect frame, int64_t orientation);
    void initWithFrame_orientation(GFRect frame, int64_t orientation);

    int64_t orientation() const noexcept { return _orientation; }
    bool isVertical() const noexcept { return _orientation == OrientationVertical; }
    UXView* containerView() const noexcept { return _containerView.get(); }
    // The web views of the wrappers in container order: each wrapper's last subview's first subview.
    std::vector<UXWebView*> webViews() const;

    // The inner offset a web view takes for an outer offset, and what it takes of the outer movement.
    GFPoint _offsetForWebview_fromOffset_absorbed(UXWebView* webView, GFPoint outer, GFFloat* absorbed) const;
    // Sets every web view's inner offset and answers the outer offset less what they took.
    GFPoint _scrollWebViews();
    // Moves the subviews, the offset and the non-zero insets back to the strip's middle.
    void _recenterIfNecessary();
    // Exactly one web view in the viewport, and it is paginated.
    bool needsToSnapToPage() const;
    // Every web view's inner offset to its nearest whole page, over 0.2 s; the delegate hears the end.
    void snapToPage();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void impl_setFrame(GFRect frame);
    void resetContentSize();
    void tellDelegateDidLayout();

    int64_t _orientation = OrientationVertical;
    Ref<UXView> _containerView;
};
