/*
 * Shows a tall body as plain layers while its card moves, and lends the same content layer to a
 * real scroll view while it rests. Layout sizes the scroll layer, sets the content below the top
 * padding and lays the fades along the edges. The scroll layer's bounds origin is the record of
 * the offset: swapIntoView copies it to the scroll view, and swapOutOfView takes the reader's
 * offset back and slides an overshoot inside. The content layer is moved, not copied, so each swap
 * in needs its swap out. Layout must be done before swapping in.
 */
#include "HXInteractiveScrollLayer.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionScrollLayer.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(HXInteractiveScrollLayer);

namespace {
// The container's key for the scroll view it holds.
const char kScrollViewKey = 0;

// A missing image counts as 0 high, which collapses its fade and its scroll indicator inset to
// nothing.
double heightOf(const RVUImage* image) { return image ? image->size().height : 0; }

Ref<OBObject> picture(const Ref<RVUImage>& image) {
    return image ? Ref<OBObject>(image->GFImageForNaturalSize()) : nullptr;
}

Ref<UXImage> toolkitImage(const Ref<RVUImage>& image) {
    return image ? UXImage::imageWithGFImage(image->GFImageForNaturalSize()) : nullptr;
}
}  // namespace

Ref<HXInteractiveScrollLayer> HXInteractiveScrollLayer::make() {
    Ref<HXInteractiveScrollLayer> layer = adopt(new HXInteractiveScrollLayer());
    layer->_scrollLayer = RVDNoDefaultImplicitActionScrollLayer::make();
    layer->_topFadeLayer = RVDNoDefaultImplicitActionLayer::make();
    layer->_bottomFadeLayer = RVDNoDefaultImplicitActionLayer::make();
    // The order matters: the fades come after the scroll layer and so are drawn over the content.
    // They stay hidden until layout applies the show flag.
    layer->addSublayer(layer->_scrollLayer.get());
    layer->addSublayer(layer->_topFadeLayer.get());
    layer->addSublayer(layer->_bottomFadeLayer.get());
    layer->_topFadeLayer->setHidden(true);
    layer->_bottomFadeLayer->setHidden(true);
    return layer;
}

// Setting the layer already in place does nothing and keeps the offset. A different one starts
// from the top, and null leaves the scroll layer empty.
void HXInteractiveScrollLayer::setContentLayer(UXLayer* layer) {
    if (_contentLayer.get() == layer) return;
    if (_contentLayer) _contentLayer->removeFromSuperlayer();
    _contentLayer = Ref<UXLayer>(layer);
    _scrollLayer->scrollToPoint({0, 0});
    if (layer) _scrollLayer->addSublayer(layer);
    setNeedsLayout();
}

// Setters touch no frames themselves; they leave that to the next layout, so several changes in a
// row are applied in one pass.
void HXInteractiveScrollLayer::changed() { setNeedsLayout(); }

void HXInteractiveScrollLayer::setTopFadeImage(RVUImage* image) {
    if (_topFadeImage.get() == image) return;
    _topFadeImage = Ref<RVUImage>(image);
    changed();
}

void HXInteractiveScrollLayer::setBottomFadeImage(RVUImage* image) {
    if (_bottomFadeImage.get() == image) return;
    _bottomFadeImage = Ref<RVUImage>(image);
    changed();
}

void HXInteractiveScrollLayer::setShowFadeImages(bool show) {
    if (_showFadeImages == show) return;
    _showFadeImages = show;
    changed();
}

void HXInteractiveScrollLayer::setTopContentPadding(double padding) {
    if (_topContentPadding == padding) return;
    _topContentPadding = padding;
    changed();
}

void HXInteractiveScrollLayer::setBottomContentPadding(double padding) {
    if (_bottomContentPadding == padding) return;
    _bottomContentPadding = padding;
    changed();
}

// The colour goes to the scroll layer, not to this one. It is registered as "setBackgroundColor:",
// so callers through the runtime colour the scroll layer too.
void HXInteractiveScrollLayer::setScrollBackgroundColor(Ref<GFColor> color) { _scrollLayer->setBackgroundColor(std::move(color)); }

// Padding adds to the height alone: a 300 by 500 body with paddings of 10 and 20 gives 300 by 530.
// Without a body just the paddings remain.
GFSize HXInteractiveScrollLayer::contentSize() const {
    if (!_contentLayer) return {0, _topContentPadding + _bottomContentPadding};
    const GFSize s = _contentLayer->bounds().size;
    return {s.width, s.height + _topContentPadding + _bottomContentPadding};
}

// Lays out first because the scroll layer gets its size there; with a pending resize the answer
// would rest on the old size. Content that fits exactly does not scroll.
bool HXInteractiveScrollLayer::canScroll() {
    layoutIfNeeded();
    const GFSize content = contentSize();
    const GFSize shown = _scrollLayer->bounds().size;
    return content.width > shown.width || content.height > shown.height;
}

GFPoint HXInteractiveScrollLayer::contentOffset() const { return _scrollLayer->bounds().origin; }

void HXInteractiveScrollLayer::impl_layoutSublayers() {
    const GFRect b = bounds();
    // Read before the frame changes and put back with the new size, so that a layout pass does not
    // lose the reader's place.
    const GFPoint offset = contentOffset();
    _scrollLayer->setFrame({{0, 0}, b.size});
    _scrollLayer->setBounds({offset, b.size});
    // The content keeps its own size; layout only moves it below the top padding.
    if (_contentLayer) _contentLayer->setFrame({{0, _topContentPadding}, _contentLayer->bounds().size});
    const double topHeight = heightOf(_topFadeImage.get());
    const double bottomHeight = heightOf(_bottomFadeImage.get());
    _topFadeLayer->setContents(picture(_topFadeImage));
    _topFadeLayer->setFrame({{0, 0}, {b.size.width, topHeight}});
    _bottomFadeLayer->setContents(picture(_bottomFadeImage));
    // Measured up from the lower edge: in a layer 200 high, a fade image 16 high starts at 184.
    _bottomFadeLayer->setFrame({{0, b.size.height - bottomHeight}, {b.size.width, bottomHeight}});
    _topFadeLayer->setHidden(!_showFadeImages);
    _bottomFadeLayer->setHidden(!_showFadeImages);
}

// Builds a container in this layer's frame with the scroll view inside it, and the fades over that
// when shown. The content layer leaves the scroll layer for the view, so the drawn version has no
// body until swapOutOfView brings it back.
Ref<UXView> HXInteractiveScrollLayer::swapIntoView(const OBDictionary* options) {
    // The frames copied below are those of the sublayers, and before a layout they would still be
    // the old ones.
    if (needsLayout()) RVU_ASSERT_FAILURE("-[HXInteractiveScrollLayer swapIntoView:]", "layer must be laid out before swapping into a view");
    Ref<UXView> container = UXView::make(frame());
    Ref<UXScrollView> scroll = UXView::makeWithFrame<UXScrollView>(_scrollLayer->frame());
    scroll->setContentSize(contentSize());
    // A body that fits leaves the finger to the card: its scroll view takes no drags.
    scroll->setScrollEnabled(canScroll());
    // Keeps the scroll indicator clear of the strips at the top and bottom where the fades lie.
    scroll->setScrollIndicatorInsets({heightOf(_topFadeImage.get()), 0, heightOf(_bottomFadeImage.get()), 0});
    scroll->layer()->setBackgroundColor(_scrollLayer->backgroundColor());
    container->addSubview(scroll.get());
    const GFRect contentBounds = _contentLayer ? _contentLayer->bounds() : GFRectZero;
    // The padding moves from the layer to this view: the view starts at the padding and the layer
    // at 0 inside it, so the body stays where it was drawn.
    Ref<UXView> content = UXView::make({{0, _topContentPadding}, contentBounds.size});
    if (_contentLayer) {
        content->layer()->setSublayers({_contentLayer});
        _contentLayer->setFrame({{0, 0}, contentBounds.size});
    }
    scroll->addSubview(content.get());
    if (_showFadeImages) {
        // The fades go into the container, not into the scroll view, so they stay still while the
        // content moves under them.
        Ref<UXImageView> top = UXImageView::makeWithImage(toolkitImage(_topFadeImage));
        top->setFrame(_topFadeLayer->frame());
        Ref<UXImageView> bottom = UXImageView::makeWithImage(toolkitImage(_bottomFadeImage));
        bottom->setFrame(_bottomFadeLayer->frame());
        container->addSubview(top.get());
        container->addSubview(bottom.get());
    }
    // Starts the view where the layer was scrolled to, so the swap does not show as a jump.
    scroll->setContentOffset(contentOffset());
    // The key is the address of the constant; its value plays no part. The association lets
    // swapOutOfView find the scroll view when it is given just the container.
    obSetAssociatedObject(container.get(), &kScrollViewKey, OBValue(Ref<OBObject>(scroll)));
    // A caller can pass a block to get hold of the scroll view. It runs once, before the container
    // is returned; a missing entry or one of another type is passed over.
    if (options) {
        if (const OBValue* v = options->find(kScrollViewBlockKey))
            if (Ref<OBBlock> block = v->objectAs<OBBlock>())
                if (auto* fn = block->function<void(UXScrollView*)>()) (*fn)(scroll.get());
    }
    return container;
}

// Gives null for a null container, for one without an associated scroll view, and for an
// associated object of another type.
UXScrollView* HXInteractiveScrollLayer::scrollViewOfContainer(UXView* container) {
    if (!container) return nullptr;
    return dynamic_cast<UXScrollView*>(obGetAssociatedObject(container, &kScrollViewKey).object().get());
}

void HXInteractiveScrollLayer::swapOutOfView(UXView* view) {
    // The content is taken back before the scroll view is looked up, so it returns to this layer
    // even if the lookup fails. Its frame gets the top padding again, which the content view had
    // carried.
    if (_contentLayer) {
        _scrollLayer->addSublayer(_contentLayer.get());
        _contentLayer->setFrame({{0, _topContentPadding}, _contentLayer->bounds().size});
    }
    UXScrollView* scroll = scrollViewOfContainer(view);
    if (!scroll) {
        RVU_ASSERT_FAILURE("-[HXInteractiveScrollLayer swapOutOfView:]", "invalid nil value for '%s'", "scrollView");
        // With no offset to read, the scroll layer stays at the one it had.
        return;
    }
    scrollBackInside(scroll->contentOffset());
}

// Takes the reader's offset; one left past either end (a bounce) slides back inside, animated.
void HXInteractiveScrollLayer::scrollBackInside(GFPoint offset) {
    _scrollLayer->scrollToPoint(offset);
    // Short content has no room to scroll: its largest offset is 0, not negative.
    const double largest = std::max(0.0, contentSize().height - _scrollLayer->bounds().size.height);
    // Only the vertical offset is corrected. With content 500 high in a layer 200 high the largest
    // is 300: -30 becomes 0, 340 becomes 300, and 120 stays and needs no animation.
    GFPoint target = offset;
    if (offset.y < 0) target.y = 0;
    else if (offset.y > largest) target.y = largest;
    if (target.y == offset.y) return;
    Ref<UXBasicAnimation> scrollBack = UXBasicAnimation::animationWithKeyPath("bounds.origin");
    scrollBack->setFromValue(obBox(offset));
    scrollBack->setToValue(obBox(target));
    // The layer itself moves to the target at once and the animation just shows the way there.
    // Without this line the content would jump back to the overshoot when the animation ends.
    _scrollLayer->scrollToPoint(target);
    _scrollLayer->addAnimation_forKey(scrollBack.get(), "scrollBack");
}

void HXInteractiveScrollLayer::obRegister(OBRegistry& r) {
    using C = HXInteractiveScrollLayer;
    // The protocol is declared here, with both swap methods required, and the button layer adopts
    // it as well.
    r.protocol("HXLayerInteracting")
        .required<Ref<UXView>(const OBDictionary*)>("swapIntoView:")
        .required<void(UXView*)>("swapOutOfView:");
    r.def<C, RVDNoDefaultImplicitActionLayer>("HXInteractiveScrollLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .adopts("HXLayerInteracting")
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_scrollLayer", &C::_scrollLayer)
        .ivar("_contentLayer", &C::_contentLayer)
        .ivar("_topFadeLayer", &C::_topFadeLayer)
        .ivar("_bottomFadeLayer", &C::_bottomFadeLayer)
        .ivar("_topFadeImage", &C::_topFadeImage)
        .ivar("_bottomFadeImage", &C::_bottomFadeImage)
        .ivar("_showFadeImages", &C::_showFadeImages)
        .ivar("_topContentPadding", &C::_topContentPadding)
        .ivar("_bottomContentPadding", &C::_bottomContentPadding)
        .exposed("contentLayer", &C::contentLayer)
        .exposed("setContentLayer:", &C::setContentLayer)
        .exposed("topFadeImage", &C::topFadeImage)
        .exposed("bottomFadeImage", &C::bottomFadeImage)
        .exposed("showFadeImages", &C::showFadeImages)
        .exposed("topContentPadding", &C::topContentPadding)
        .exposed("bottomContentPadding", &C::bottomContentPadding)
        .exposed("setTopFadeImage:", &C::setTopFadeImage)
        .exposed("setBottomFadeImage:", &C::setBottomFadeImage)
        .exposed("setShowFadeImages:", &C::setShowFadeImages)
        .exposed("setTopContentPadding:", &C::setTopContentPadding)
        .exposed("setBottomContentPadding:", &C::setBottomContentPadding)
        .exposed("setBackgroundColor:", &C::setScrollBackgroundColor)
        .exposed("contentSize", &C::contentSize)
        .exposed("canScroll", &C::canScroll)
        .exposed("swapIntoView:", &C::swapIntoView)
        .exposed("swapOutOfView:", &C::swapOutOfView);
}
