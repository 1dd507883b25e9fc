/*
 * Builds and lays out one face of a note card: a white sheet with border and shadow, a scrolling
 * body, four labels and a colour bar. The factory makes all the fixed layers once, and the setters
 * rely on them being there. Most setters store a value and mark the face for layout, and the
 * layout pass places everything from the layout context's measures, mirrored for right-to-left.
 * Colours and display attributes are applied at once, outside layout. The body is owned here but
 * shown through the scroll area, which may have lent it to a real scroll view.
 */
#include "HXNoteCardContentLayer.h"

#include "HXInteractiveScrollLayer.h"
#include "HXNoteCardBodyLayer.h"
#include "HXNoteCardLayoutContext.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(HXNoteCardContentLayer);

namespace {

Ref<GFColor> labelGrey() { return GFColor::makeRGB(142 / 255.0, 142 / 255.0, 147 / 255.0, 1); }
Ref<GFColor> flipBlue(double alpha) { return GFColor::makeRGB(0, 122 / 255.0, 1, alpha); }

bool isRightToLeft() {
    return UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
}

// Falls back to 1 where there is no main screen.
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->scale() : 1;
}

// Describes only the change between two colours; the caller still has to set the final colour on
// the layer itself.
Ref<UXBasicAnimation> colourAnimation(const char* keyPath, const Ref<GFColor>& from, const Ref<GFColor>& to, double duration) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(to));
    a->setDuration(duration);
    return a;
}
}  // namespace

Ref<HXNoteCardContentLayer> HXNoteCardContentLayer::makeFrontContentLayer() { return makeFace(); }
Ref<HXNoteCardContentLayer> HXNoteCardContentLayer::makeBackContentLayer() { return makeFace(); }

// The order of calls is the stacking order: background, border, scroll area, labels, then the bar
// on top.
Ref<HXNoteCardContentLayer> HXNoteCardContentLayer::makeFace() {
    Ref<HXNoteCardContentLayer> face = adopt(new HXNoteCardContentLayer());
    face->setFrame({{0, 0}, HXNoteCardLayoutContext::kDesignSize});
    face->p_setupBackgroundLayer();
    face->p_setupBorderLayer();
    face->_bodyScrollLayer = HXInteractiveScrollLayer::make();
    face->addSublayer(face->_bodyScrollLayer.get());
    face->_titleLabel = face->makeLabel(labelGrey());
    face->_pageNumberLabel = face->makeLabel(labelGrey());
    face->_cardNumberLabel = face->makeLabel(labelGrey());
    face->_flipLabel = face->makeLabel(flipBlue(1));
    face->_flipLabel->setText(HXLocalizedString("Flip Card"));
    face->_colorBarLayer = RVDNoDefaultImplicitActionLayer::make();
    face->addSublayer(face->_colorBarLayer.get());
    return face;
}

void HXNoteCardContentLayer::p_setupBackgroundLayer() {
    // A second call would add another background above the first and lose the reference to the old
    // one, so it is refused.
    if (_backgroundLayer) {
        RVU_ASSERT_FAILURE("-[HXNoteCardContentLayer p_setupBackgroundLayer]", "expected nil value for '%s'", "_backgroundLayer");
        return;
    }
    _backgroundLayer = RVDNoDefaultImplicitActionLayer::make();
    _backgroundLayer->setBackgroundColor(GFColor::white());
    _backgroundLayer->setShadowColor(GFColor::black());
    addSublayer(_backgroundLayer.get());
}

void HXNoteCardContentLayer::p_setupBorderLayer() {
    if (_borderLayer) {
        RVU_ASSERT_FAILURE("-[HXNoteCardContentLayer p_setupBorderLayer]", "expected nil value for '%s'", "_borderLayer");
        return;
    }
    _borderLayer = RVDNoDefaultImplicitActionLayer::make();
    _borderLayer->setBorderWidth(1);
    // The same faint alpha borderColorForScale gives at scale 1, so a face looks right before any
    // scale is set.
    _borderLayer->setBorderColor(GFColor::makeGray(0, 0.012));
    addSublayer(_borderLayer.get());
}

Ref<HXMultiLineLabel> HXNoteCardContentLayer::makeLabel(Ref<GFColor> color) {
    Ref<HXMultiLineLabel> label = HXMultiLineLabel::make();
    label->setAlignment(4);
    // With the anchor in the top left corner, a label's position is that corner whatever its size.
    label->setAnchorPoint({0, 0});
    label->setFont(RVUFont::systemFontOfSize(21).get());
    label->setTextColor(RVUColor::colorWithGFColor(color).get());
    label->setContentsScale(screenScale());
    addSublayer(label.get());
    return label;
}

// A null context is passed on to the body, but the shadow and the labels keep the values of the
// last one; layout then uses a default context's measures.
void HXNoteCardContentLayer::setLayoutContext(HXNoteCardLayoutContext* context) {
    if (_layoutContext.get() == context) return;
    _layoutContext = Ref<HXNoteCardLayoutContext>(context);
    if (_bodyLayer) _bodyLayer->setLayoutContext(context);
    if (context) {
        _backgroundLayer->setShadowOpacity(float(context->noteCardShadowOpacity()));
        applyShadowForScale();
        const double textScale = context->textScale();
        for (HXMultiLineLabel* label : {_titleLabel.get(), _pageNumberLabel.get(), _flipLabel.get(), _cardNumberLabel.get()})
            label->setScale(textScale);
    }
    setNeedsLayout();
}

// The shadow depends on both the context and the contents scale, so a change of either ends up
// here. Until a context is set there is nothing to apply.
void HXNoteCardContentLayer::applyShadowForScale() {
    if (!_layoutContext) return;
    _backgroundLayer->setShadowOffset(_layoutContext->noteCardShadowOffsetForScreenScale(contentsScale()));
    _backgroundLayer->setShadowRadius(_layoutContext->noteCardShadowRadiusForScreenScale(contentsScale()));
}

Ref<GFColor> HXNoteCardContentLayer::borderColorForScale() const {
    // The border gets thinner as the scale rises, and the higher alpha makes up for it: at scale 2
    // it is half a point wide at 0.05.
    return GFColor::makeGray(0, contentsScale() > 1 ? 0.05 : 0.012);
}

void HXNoteCardContentLayer::setContentsScale(GFFloat scale) {
    // The base must store the scale first, because the border colour and the shadow below read it
    // back through contentsScale().
    UXLayer::setContentsScale(scale);
    // One device pixel: 1 point at scale 1, 0.5 at scale 2. A scale of 0 or less gives 1 and
    // avoids the division.
    _borderLayer->setBorderWidth(scale > 0 ? 1 / scale : 1);
    // A face whose attributes hide the border has a clear one, which must not be coloured in by a
    // change of scale.
    if (_displayAttributes.drawBorder) _borderLayer->setBorderColor(borderColorForScale());
    applyShadowForScale();
    setNeedsLayout();
}

void HXNoteCardContentLayer::setBodyLayer(HXNoteCardBodyLayer* body) {
    if (_bodyLayer.get() == body) return;
    _bodyLayer = Ref<HXNoteCardBodyLayer>(body);
    // The body gets its context before it enters the scroll area, so its first layout there
    // already has the right measures.
    if (body) body->setLayoutContext(_layoutContext.get());
    // A null body empties the scroll area.
    _bodyScrollLayer->setContentLayer(body);
    setNeedsLayout();
}

void HXNoteCardContentLayer::setTitle(std::string title) {
    _titleLabel->setText(std::move(title));
    setNeedsLayout();
}

void HXNoteCardContentLayer::setCardNumberString(std::string text) {
    _cardNumberLabel->setText(std::move(text));
    setNeedsLayout();
}

void HXNoteCardContentLayer::setPageNumber(const std::string& pageNumber) {
    _pageNumberLabel->setText(obStringWithFormat(HXLocalizedString("page %@"), pageNumber));
    setNeedsLayout();
}

void HXNoteCardContentLayer::setColorBarColor(Ref<GFColor> color) { _colorBarLayer->setBackgroundColor(std::move(color)); }

void HXNoteCardContentLayer::setShowFlipGlyph(bool show) { _flipLabel->setHidden(!show); }

// Empties the face for another card but keeps its layers, layout context and display attributes.
// The flip label stays hidden until it is shown again, directly or by the next display attributes.
void HXNoteCardContentLayer::clearContents() {
    setBodyLayer(nullptr);
    _titleLabel->setText({});
    _pageNumberLabel->setText({});
    _cardNumberLabel->setText({});
    setShowFlipGlyph(false);
    setColorBarColor(nullptr);
    setNeedsLayout();
}

// Resets the state of the body and leaves it in place, unlike clearContents, which removes it.
void HXNoteCardContentLayer::reset() {
    if (_bodyLayer) _bodyLayer->reset();
}

void HXNoteCardContentLayer::recolourPageNumber() {
    Ref<GFColor> c = labelGrey();
    // Pressed counts only while hovered: hovering alone gives a darker grey, both give
    // half-transparent blue, and a press that has left the label falls back to the normal grey.
    if (_pageNumberHovered) c = _pageNumberPressed ? flipBlue(0.5) : GFColor::makeGray(float(128 / 255.0), 1);
    _pageNumberLabel->setTextColor(RVUColor::colorWithGFColor(c).get());
}

void HXNoteCardContentLayer::recolourFlipLabel() {
    // The pressed state alone decides the colour here; hovering leaves it as it is.
    _flipLabel->setTextColor(RVUColor::colorWithGFColor(flipBlue(_flipAffordancePressed ? 0.5 : 1)).get());
}

void HXNoteCardContentLayer::setPageNumberHovered(bool on) {
    _pageNumberHovered = on;
    recolourPageNumber();
}

void HXNoteCardContentLayer::setPageNumberPressed(bool on) {
    _pageNumberPressed = on;
    recolourPageNumber();
}

void HXNoteCardContentLayer::setFlipAffordanceHovered(bool on) {
    _flipAffordanceHovered = on;
    recolourFlipLabel();
}

void HXNoteCardContentLayer::setFlipAffordancePressed(bool on) {
    _flipAffordancePressed = on;
    recolourFlipLabel();
}

GFRect HXNoteCardContentLayer::pageNumberLabelFrame() {
    // Text setters only mark the face for layout, so without this the frame could still be that of
    // the previous text.
    layoutIfNeeded();
    return _pageNumberLabel->frame();
}

GFRect HXNoteCardContentLayer::flipGlyphFrame() {
    layoutIfNeeded();
    return _flipLabel->frame();
}

std::vector<Ref<UXLayer>> HXNoteCardContentLayer::interactiveLayers() {
    layoutIfNeeded();
    // The scroll area always comes first, followed by whatever the body offers, if there is a
    // body.
    std::vector<Ref<UXLayer>> out{_bodyScrollLayer};
    if (_bodyLayer)
        for (Ref<UXLayer>& l : _bodyLayer->interactiveLayers()) out.push_back(std::move(l));
    return out;
}

void HXNoteCardContentLayer::setDisplayAttributes_animated_duration(const HXNoteCardDisplayAttributes& a, bool animated,
                                                                    double duration) {
    if (!_backgroundLayer) RVU_ASSERT_FAILURE("-[HXNoteCardContentLayer setDisplayAttributes:animated:duration:]", "invalid nil value for '%s'", "_backgroundLayer");
    if (!_borderLayer) RVU_ASSERT_FAILURE("-[HXNoteCardContentLayer setDisplayAttributes:animated:duration:]", "invalid nil value for '%s'", "_borderLayer");
    if (!_backgroundLayer || !_borderLayer) return;
    Ref<GFColor> background = GFColor::white();
    if (a.darkenBackground) background = GFColor::makeGray(0.6549019607843137, 1);
    // Tested last, so with both flags set the background is the 0.85 grey.
    if (a.useDarkerBackground) background = GFColor::makeGray(0.85, 1);
    setShowFlipGlyph(a.drawFlipGlyph);
    Ref<GFColor> border = a.drawBorder ? borderColorForScale() : GFColor::clear();
    Ref<GFColor> shadow = a.drawShadow ? GFColor::black() : GFColor::clear();
    // The animations take the layers' present colours as their start, so they have to be made
    // before the new colours are set below.
    if (animated) {
        Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
        group->setAnimations({colourAnimation("backgroundColor", _backgroundLayer->backgroundColor(), background, duration),
                              colourAnimation("shadowColor", _backgroundLayer->shadowColor(), shadow, duration)});
        group->setDuration(duration);
        _backgroundLayer->addAnimation_forKey(group.get(), "displayAttributes");
        Ref<UXBasicAnimation> borderAnimation = colourAnimation("borderColor", _borderLayer->borderColor(), border, duration);
        _borderLayer->addAnimation_forKey(borderAnimation.get(), "displayAttributes");
    }
    // Set with or without animation, so the layers already hold the final colours when an
    // animation ends.
    _backgroundLayer->setBackgroundColor(background);
    _borderLayer->setBorderColor(border);
    _backgroundLayer->setShadowColor(shadow);
    // Kept because setContentsScale later needs to know whether a border is drawn.
    _displayAttributes = a;
}

void HXNoteCardContentLayer::impl_layoutSublayers() {
    const GFRect b = bounds();
    const double W = b.size.width, H = b.size.height;
    const bool rtl = isRightToLeft();
    // A face without a context is laid out with a default one, so the measures below need no null
    // checks.
    Ref<HXNoteCardLayoutContext> ctx = _layoutContext ? _layoutContext : HXNoteCardLayoutContext::make();
    _borderLayer->setFrame(b);
    const double bw = _borderLayer->borderWidth();
    // The background sits inside the border on all four sides: with a border of 0.5 it is 1 point
    // narrower and lower than the face.
    _backgroundLayer->setFrame({{b.origin.x + bw, b.origin.y + bw}, {W - 2 * bw, H - 2 * bw}});
    // The path is in the background's own space, so it is taken after the background has its new
    // frame.
    _backgroundLayer->setShadowPath(GFPath::makeWithRect(_backgroundLayer->bounds()));

    const double bodyW = ctx->noteCardBodyWidth(), bodyH = ctx->noteCardBodyHeight();
    GFRect scroll{{ctx->noteCardBodyLeftMargin(), ctx->noteCardBodyTopMargin()}, {bodyW, bodyH}};
    // Centring ignores the margins: a body 700 wide on a face 800 wide starts at 50.
    if (_bodyLayer && _bodyLayer->shouldForceCentered()) scroll = {{(W - bodyW) / 2, (H - bodyH) / 2}, {bodyW, bodyH}};
    _bodyScrollLayer->setFrame(RVDRoundedRectToNearestForScale(scroll, 1));
    if (_bodyLayer) {
        // The body first takes the size of the visible area, which sizeToFit then proposes to it;
        // a long text may come out taller than the area, and that is what scrolls.
        _bodyLayer->setFrame(_bodyScrollLayer->bounds());
        _bodyLayer->sizeToFit();
    }

    const double left = ctx->noteCardLeftMargin(), right = ctx->noteCardRightMargin();
    const double header = ctx->noteCardHeaderBaselineOffset(), footer = ctx->noteCardFooterBaselineOffset();
    // Measured before the title, whose room depends on the width of the page number.
    _pageNumberLabel->resizeToFitTightly();
    const GFSize page = _pageNumberLabel->bounds().size;
    // Taking the ascent off puts the first baseline on the header line: with the header at 60 and
    // an ascent of 20 the label starts at 40. The other labels are placed the same way.
    _pageNumberLabel->setFrame(RVDRoundedRect({{rtl ? right : W - page.width - right, header - _pageNumberLabel->firstLineAscent()}, page}));

    _titleLabel->resizeToFitTightly();
    GFSize title = _titleLabel->bounds().size;
    // On a face 800 wide with a page number of 80, margins of 40 and padding of 20, the title gets
    // at most 620. The lower limit of 0 keeps a very wide page number from making it negative.
    title.width = std::max(0.0, std::min(title.width, W - page.width - left - right - ctx->noteCardSectionTitlePaddingToPageNumber()));
    _titleLabel->setFrame(RVDRoundedRect({{rtl ? W - title.width - left : left, header - _titleLabel->firstLineAscent()}, title}));

    _cardNumberLabel->resizeToFitTightly();
    const GFSize number = _cardNumberLabel->bounds().size;
    // The footer is measured up from the bottom edge. This label and the flip label both use the
    // left margin, on opposite sides.
    _cardNumberLabel->setFrame(RVDRoundedRect({{rtl ? W - number.width - left : left, H - footer - _cardNumberLabel->firstLineAscent()}, number}));

    _flipLabel->resizeToFitTightly();
    const GFSize flip = _flipLabel->bounds().size;
    _flipLabel->setFrame(RVDRoundedRect({{rtl ? left : W - flip.width - left, H - footer - _flipLabel->firstLineAscent()}, flip}));

    // The bar runs beside the part of the body's content the scroll area shows.
    // Measured through the scroll area rather than converted: while the card rests, its body lives in a
    // real scroll view outside this layer tree.
    const GFRect S = _bodyScrollLayer->frame();
    // Without a body the bar runs beside the whole scroll area, less the padding at its bottom.
    GFRect C = S;
    if (_bodyLayer) {
        const GFRect content = _bodyLayer->contentFrame();
        const GFPoint offset = _bodyScrollLayer->contentOffset();
        // With the area at 100, top padding of 10 and an offset of 120, content that starts at 0
        // in the body starts at -10 on the face.
        C = {{S.origin.x + content.origin.x - offset.x, S.origin.y + _bodyScrollLayer->topContentPadding() + content.origin.y - offset.y},
             content.size};
    }
    // The bar is cut to what can be seen: content from -10 to 590 in an area from 100 to 500, with
    // a bottom padding of 8, gives a bar from 100 to 492.
    const double top = std::max(GFRectGetMinY(C), GFRectGetMinY(S));
    const double bottom = std::min(GFRectGetMaxY(C), GFRectGetMaxY(S) - ctx->noteCardColorBarPaddingFromScrollBottom());
    const double barWidth = ctx->noteCardColorBarWidth();
    // Content scrolled wholly out of the area would give a negative height, so the bar shrinks to
    // 0 instead.
    _colorBarLayer->setFrame({{rtl ? W - barWidth - left : left, top}, {barWidth, std::max(0.0, bottom - top)}});
}

void HXNoteCardContentLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardContentLayer;
    // Making the class by name goes through the same factory, so such a face has all the layers
    // its setters use.
    r.def<C, RVDNoDefaultImplicitActionLayer>("HXNoteCardContentLayer")
        .factory([] { return Ref<OBObject>(C::makeFrontContentLayer()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_backgroundLayer", &C::_backgroundLayer)
        .ivar("_borderLayer", &C::_borderLayer)
        .ivar("_bodyLayer", &C::_bodyLayer)
        .ivar("_bodyScrollLayer", &C::_bodyScrollLayer)
        .ivar("_colorBarLayer", &C::_colorBarLayer)
        .ivar("_titleLabel", &C::_titleLabel)
        .ivar("_pageNumberLabel", &C::_pageNumberLabel)
        .ivar("_flipLabel", &C::_flipLabel)
        .ivar("_cardNumberLabel", &C::_cardNumberLabel)
        .ivar("_layoutContext", &C::_layoutContext)
        .exposed("hasBody", &C::hasBody)
        .exposed("clearContents", &C::clearContents)
        .exposed("reset", &C::reset)
        .property("pageNumberHovered", &C::pageNumberHovered, &C::setPageNumberHovered)
        .property("pageNumberPressed", &C::pageNumberPressed, &C::setPageNumberPressed)
        .property("flipAffordanceHovered", &C::flipAffordanceHovered, &C::setFlipAffordanceHovered)
        .property("flipAffordancePressed", &C::flipAffordancePressed, &C::setFlipAffordancePressed)
        .exposed("pageNumberLabelFrame", &C::pageNumberLabelFrame)
        .exposed("flipGlyphFrame", &C::flipGlyphFrame);
}
