#pragma once
// A scrolling area drawn as layers while its card moves, with fade images over its top and bottom edges;
// when the card rests on top of the deck it is swapped into a real scroll view the reader can scroll, and
// back when the card moves again, keeping the offset the reader left.

#include "HXLayerInteracting.h"

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

class RVDNoDefaultImplicitActionScrollLayer;
class RVUImage;
class UXScrollView;

class HXInteractiveScrollLayer : public RVDNoDefaultImplicitActionLayer, public HXLayerInteracting {
public:
    static constexpr const char* kScrollViewBlockKey = "scrollViewBlock";

    static Ref<HXInteractiveScrollLayer> make();

    UXLayer* contentLayer() const noexcept { return _contentLayer.get(); }
    // The new content is scrolled back to the top; the old one leaves.
    void setContentLayer(UXLayer* layer);
    RVDNoDefaultImplicitActionScrollLayer* scrollLayer() const noexcept { return _scrollLayer.get(); }
    RVUImage* topFadeImage() const noexcept { return _topFadeImage.get(); }
    void setTopFadeImage(RVUImage* image);
    RVUImage* bottomFadeImage() const noexcept { return _bottomFadeImage.get(); }
    void setBottomFadeImage(RVUImage* image);
    bool showFadeImages() const noexcept { return _showFadeImages; }
    void setShowFadeImages(bool show);
    double topContentPadding() const noexcept { return _topContentPadding; }
    void setTopContentPadding(double padding);
    double bottomContentPadding() const noexcept { return _bottomContentPadding; }
    void setBottomContentPadding(double padding);
    // "setBackgroundColor:": the scroll layer's background, not this layer's (the real scroll view takes it).
    void setScrollBackgroundColor(Ref<GFColor> color);

    GFSize contentSize() const;
    bool canScroll();
    GFPoint contentOffset() const;

    // The options may hold a block under "scrollViewBlock", called with the scroll view made.
    Ref<UXView> swapIntoView(const OBDictionary* options) override;
    // The scroll view a container from swapIntoView holds; null for any other view.
    static UXScrollView* scrollViewOfContainer(UXView* container);
    void swapOutOfView(UXView* view) override;

    static void obRegister(OBRegistry&);

protected:
    HXInteractiveScrollLayer() = default;
    void impl_layoutSublayers();

private:
    void changed();
    void scrollBackInside(GFPoint offset);

    Ref<RVDNoDefaultImplicitActionScrollLayer> _scrollLayer;
    Ref<UXLayer> _contentLayer;
    Ref<RVDNoDefaultImplicitActionLayer> _topFadeLayer;
    Ref<RVDNoDefaultImplicitActionLayer> _bottomFadeLayer;
    Ref<RVUImage> _topFadeImage;
    Ref<RVUImage> _bottomFadeImage;
    bool _showFadeImages = false;
    double _topContentPadding = 0;
    double _bottomContentPadding = 0;
};
