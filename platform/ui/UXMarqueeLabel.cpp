/*
 * Scrolls a label's text sideways when it is switched on, running and too wide for the bounds. The
 * setters and each layout pass lead to updateScrolling, which either hides the moving layer or
 * builds a picture of the text and an endless animation for it. The label's own drawing and the
 * layer take turns: whichever shows the text, the other must not. _builtFor remembers what the
 * picture was made from, so that a layout pass with no change leaves the movement alone.
 */
#include "platform/ui/UXMarqueeLabel.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextLayout.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(UXMarqueeLabel);

void UXMarqueeLabel::setMarqueeEnabled(bool on) {
    if (on == _enabled) return;
    _enabled = on;
    updateScrolling(true);
}

void UXMarqueeLabel::setMarqueeRunning(bool on) {
    if (on == _running) return;
    _running = on;
    updateScrolling(true);
}

GFFloat UXMarqueeLabel::textWidth() const {
    if (text().empty()) return 0;
    return UXTextLayout::make(text(), font().get(), textColor().get(), 0, 1, UXLineBreakByClipping)->size().width;
}

// Text exactly as wide as the bounds fits, so it stands still.
bool UXMarqueeLabel::isScrolling() const { return _enabled && _running && textWidth() > bounds().size.width; }

// The next layout pass compares the keys and rebuilds if the text or its look has changed.
void UXMarqueeLabel::labelContentDidChange() { setNeedsLayout(); }

void UXMarqueeLabel::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXLabel>(), OB_SEL("layoutSubviews"));
    updateScrolling(false);
}

// While scrolling the moving layer shows the text; the label's own drawing would show it twice.
void UXMarqueeLabel::impl_drawTextInRect(GFRect rect) {
    if (_scrollLayer && !_scrollLayer->isHidden()) return;
    obSendSuper<void>(this, obClassOf<UXLabel>(), OB_SEL("drawTextInRect:"), rect);
}

// Joins what the picture and its place depend on. Something new that affects the drawing must be
// added here, or a layout pass will keep the old picture.
std::string UXMarqueeLabel::scrollKey() const {
    const GFRect b = bounds();
    return text() + '\n' + font()->fontName() + '\n' + std::to_string(font()->pointSize()) + '\n' +
           std::to_string(b.size.width) + 'x' + std::to_string(b.size.height) + '\n' +
           (textColor() ? textColor()->description() : std::string());
}

// With restart true the text starts again from its beginning; with false a running animation for
// the same key goes on undisturbed.
void UXMarqueeLabel::updateScrolling(bool restart) {
    const bool scrolling = isScrolling();
    if (!scrolling) {
        if (_scrollLayer && !_scrollLayer->isHidden()) {
            _scrollLayer->removeAllAnimations();
            _scrollLayer->setHidden(true);
            // The next start then finds no matching key and builds afresh.
            _builtFor.clear();
            setNeedsDisplay();
        }
        return;
    }
    const std::string key = scrollKey();
    // The animation is looked up too, since a layer that has lost it would stand still though the
    // key matches.
    if (!restart && key == _builtFor && _scrollLayer && _scrollLayer->animationForKey(scrollAnimationKey)) return;
    _builtFor = key;
    UXTransaction::begin();
    // Otherwise the changes to the layer's position, bounds and contents would be animated
    // themselves.
    UXTransaction::setDisableActions(true);
    if (!_scrollLayer) {
        _scrollLayer = UXLayer::make();
        // The moving layer is wider than the label and would show outside it.
        layer()->setMasksToBounds(true);
        layer()->addSublayer(_scrollLayer.get());
    }
    // The text twice, a gap between: moving by one text and gap shows the same picture again.
    const GFRect b = bounds();
    Ref<UXTextLayout> line = UXTextLayout::make(text(), font().get(), textColor().get(), 0, 1, UXLineBreakByClipping);
    // If the text is 120.3 wide and the gap were 20, width is 121, period 141 and the picture 262
    // wide. After a move of 141 the second copy stands where the first began, so the jump back
    // can't be seen.
    const GFFloat width = std::ceil(line->size().width), period = width + gap;
    const GFSize size{period + width, std::max<GFFloat>(line->size().height, 1)};
    const GFFloat scale = UXScreen::mainScreen()->scale();
    Ref<GFImage> picture = GFImage::makeByDrawing(size, scale, false, [&](GFContext& c) {
        line->drawInRect(c, {{0, 0}, line->size()}, UXTextAlignmentLeft);
        line->drawInRect(c, {{period, 0}, line->size()}, UXTextAlignmentLeft);
    });
    _scrollLayer->setContents(picture);
    _scrollLayer->setContentsScale(scale);
    // With the anchor at the top left corner, position.x is the layer's left edge, which the
    // animation moves from 0 to -period.
    _scrollLayer->setAnchorPoint({0, 0});
    _scrollLayer->setBounds({{0, 0}, size});
    _scrollLayer->setPosition({0, std::round((b.size.height - size.height) / 2)});
    _scrollLayer->setHidden(false);
    // One turn: rest at the start, then move one period at the steady pace; over and over.
    Ref<UXBasicAnimation> move = UXBasicAnimation::animationWithKeyPath("position.x");
    move->setFromValue(OBValue(0.0));
    move->setToValue(OBValue(-double(period)));
    move->setBeginTime(startDelay);
    move->setDuration(period / scrollRate);
    move->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    // Holds the from value while the begin time has not yet come, which is the rest at the start.
    move->setFillMode(std::string(UXFillModeBackwards));
    Ref<UXAnimationGroup> turn = UXAnimationGroup::animation();
    turn->setAnimations({move});
    // The group cuts off its animations at its own duration, so the rest must be counted in, or
    // the move would stop short of a full period.
    turn->setDuration(startDelay + move->duration());
    turn->setRepeatCount(HUGE_VALF);
    _scrollLayer->removeAllAnimations();
    _scrollLayer->addAnimation_forKey(turn.get(), std::string(scrollAnimationKey));
    UXTransaction::commit();
    // Makes the label draw again, now without its text, as impl_drawTextInRect returns early while
    // the layer is visible.
    setNeedsDisplay();
}

void UXMarqueeLabel::obRegister(OBRegistry& r) {
    r.def<UXMarqueeLabel, UXLabel>("UXMarqueeLabel")
        .property("marqueeEnabled", &UXMarqueeLabel::marqueeEnabled, &UXMarqueeLabel::setMarqueeEnabled)
        .property("marqueeRunning", &UXMarqueeLabel::marqueeRunning, &UXMarqueeLabel::setMarqueeRunning)
        .exposed("isScrolling", &UXMarqueeLabel::isScrolling)
        .dispatched("layoutSubviews", &UXMarqueeLabel::impl_layoutSubviews)
        .dispatched("drawTextInRect:", &UXMarqueeLabel::impl_drawTextInRect);
}
