/*
 * Typesets a single line lazily and shows it through a sublayer that is moved rather than redrawn.
 * Setters for text, font, size and colour drop the typeset line, while the alignment setters leave
 * it alone; both ask for layout. The layout pass then makes the line if there is none, fits the
 * render layer around it and translates that layer to the aligned baseline. Drawing happens later,
 * when the render layer calls back to the label as its delegate. The make function is the way in,
 * because most of this relies on the render layer it creates.
 */
#include "app/textbook/widgets/canvas/HXWLabelLayer.h"

#include "platform/core/OBValue.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXTransform3D.h"

#include <cmath>

OB_REGISTERS(HXWLabelLayer);

namespace {
// A size from a book style: none that cannot be drawn, none beyond what a page could hold.
GFFloat drawableFontSize(GFFloat size) {
    // Refused sizes become 0 before setFontSize compares them. A stored NaN would never equal
    // itself, so each repeated call would drop the line again.
    if (!std::isfinite(size) || size <= 0) return 0;
    return std::min(size, HXWLabelLayer::kMaximumFontSize);
}
}  // namespace

Ref<HXWLabelLayer> HXWLabelLayer::make() {
    Ref<HXWLabelLayer> layer = adopt(new HXWLabelLayer());
    // Until this has run _renderLayer is null, and setContentsScale and the layout pass use it
    // unchecked.
    layer->setUp();
    return layer;
}

void HXWLabelLayer::setUp() {
    _renderLayer = UXLayer::make();
    _renderLayer->setDelegate(this);
    // With the anchor at the top left, position places the corner of the bounds. Layout can then
    // give position and bounds the same origin, so that the render layer's own (0, 0), the
    // baseline, falls on the label's (0, 0) before the translation.
    _renderLayer->setAnchorPoint({0, 0});
    addSublayer(_renderLayer.get());
}

void HXWLabelLayer::dropLine() {
    // A null line is what tells the next layout pass to typeset again.
    _line = nullptr;
    setNeedsLayout();
}

void HXWLabelLayer::setHorizontalAlignment(int32_t alignment) {
    if (alignment == _horizontalAlignment) return;
    _horizontalAlignment = alignment;
    setNeedsLayout();
}

void HXWLabelLayer::setVerticalAlignment(int32_t alignment) {
    if (alignment == _verticalAlignment) return;
    _verticalAlignment = alignment;
    setNeedsLayout();
}

void HXWLabelLayer::setVerticalAlignmentRule(int32_t rule) {
    if (rule == _verticalAlignmentRule) return;
    _verticalAlignmentRule = rule;
    setNeedsLayout();
}

void HXWLabelLayer::setString(const std::string& string) {
    if (string == _string) return;
    _string = string;
    dropLine();
}

void HXWLabelLayer::setFontName(const std::string& name) {
    if (name == _fontName) return;
    _fontName = name;
    dropLine();
}

void HXWLabelLayer::setFontSize(GFFloat size) {
    // Held before the comparison: 5000 followed by 8000 is 1000 both times, so the second call
    // changes nothing.
    size = drawableFontSize(size);
    if (size == _fontSize) return;
    _fontSize = size;
    dropLine();
}

void HXWLabelLayer::setTextColor(GFColor* color) {
    // Compared by identity, so an equal colour in another object still causes a new line.
    if (color == _textColor.get()) return;
    _textColor = Ref<GFColor>(color);
    dropLine();
}

void HXWLabelLayer::setContentsScale(GFFloat scale) {
    UXLayer::setContentsScale(scale);
    if (_renderLayer->contentsScale() == scale) return;
    _renderLayer->setContentsScale(scale);
    _renderLayer->setNeedsDisplay();
}

// The baseline's place from the layer's top left, rounded to whole points.
GFPoint HXWLabelLayer::lineOffset() const {
    if (!_line) return {0, 0};
    const GFSize size = bounds().size;
    const GFFloat flush = _horizontalAlignment == 1 ? 0.5 : _horizontalAlignment == 2 ? 1 : 0;
    const GFFloat a = _line->ascent(), d = _line->descent(), h = size.height;
    const bool whole = _verticalAlignmentRule == 0;
    GFFloat y = 0;
    switch (_verticalAlignment) {
    case 0: y = a; break;
    // With height 60, ascent 18 and descent 6, the whole line gives 30 - 12 + 18 = 36, and the
    // ascent alone 30 - 9 + 18 = 39.
    case 1: y = h * 0.5 - (whole ? a + d : a) * 0.5 + a; break;
    case 2: y = whole ? h - d : h; break;
    default: break;
    }
    return {std::round(_line->penOffsetForFlush(flush, size.width)), std::round(y)};
}

void HXWLabelLayer::impl_layoutSublayers() {
    if (!_line && !_string.empty() && _fontSize > 0) {
        // A font that cannot be made leaves the line null. The render layer then gets an empty
        // rectangle, and the next layout pass tries again.
        if (Ref<GFFont> font = GFFont::makeWithName(_fontName, _fontSize)) {
            OBDictionary attributes;
            attributes.set(std::string(GFFontAttributeName), OBValue(font));
            if (_textColor) attributes.set(std::string(GFForegroundColorAttributeName), OBValue(_textColor));
            _line = GFLine::makeWithAttributedString(*GFAttributedString::make(_string, attributes));
        }
        // The render layer covers the line, from its ascent (up) to its descent, at the baseline.
        const GFRect r = _line ? GFRectIntegral(_line->typographicRect()) : GFRectZero;
        // The typographic rectangle has y going up, the layer has it going down. A line from -6 to
        // 18 around its baseline becomes one from -18 to 6.
        const GFRect flipped{{r.origin.x, -(r.origin.y + r.size.height)}, r.size};
        _renderLayer->setBounds(flipped);
        _renderLayer->setPosition(flipped.origin);
        _renderLayer->setNeedsDisplay();
    }
    // An alignment change reaches only this step, since the line is still there.
    const GFPoint at = lineOffset();
    _renderLayer->setTransform(UXTransform3DMakeTranslation(at.x, at.y, 0));
}

void HXWLabelLayer::impl_drawInContext(GFContext*) {
    RVU_ASSERT_FAILURE("-[HXWLabelLayer drawInContext:]", "all rendering should happen in the render layer");
}

void HXWLabelLayer::drawLayer_inContext(UXLayer* layer, GFContext* context) {
    if (layer != _renderLayer.get()) {
        RVU_ASSERT_FAILURE("-[HXWLabelLayer drawLayer:inContext:]", "unknown layer");
        return;
    }
    if (!_line || !context) return;
    context->saveGState();
    // Glyphs are drawn with y up, so they are flipped to stand upright in the layer.
    context->setTextMatrix(GFAffineTransformMakeScale(1, -1));
    context->setTextPosition(0, 0);
    _line->draw(*context);
    context->restoreGState();
}

Ref<OBObject> HXWLabelLayer::actionForLayer_forKey(UXLayer* layer, const std::string&) {
    if (layer != _renderLayer.get()) RVU_ASSERT_FAILURE("-[HXWLabelLayer actionForLayer:forKey:]", "unknown layer");
    // As in Core Animation, a null action ends the search for an implicit animation, so the line
    // jumps to its new place.
    return Ref<OBObject>(UXLayer::nullAction());
}

void HXWLabelLayer::obRegister(OBRegistry& r) {
    using C = HXWLabelLayer;
    r.def<C, UXLayer>("HXWLabelLayer")
        .factory([] { return Ref<OBObject>(HXWLabelLayer::make()); })
        .exposed("string", &C::string)
        .exposed("setString:", &C::setString)
        .exposed("fontName", &C::fontName)
        .exposed("setFontName:", &C::setFontName)
        .exposed("fontSize", &C::fontSize)
        .exposed("setFontSize:", &C::setFontSize)
        .exposed("horizontalAlignment", &C::horizontalAlignment)
        .exposed("setHorizontalAlignment:", &C::setHorizontalAlignment)
        .exposed("verticalAlignment", &C::verticalAlignment)
        .exposed("setVerticalAlignment:", &C::setVerticalAlignment)
        .exposed("verticalAlignmentRule", &C::verticalAlignmentRule)
        .exposed("setVerticalAlignmentRule:", &C::setVerticalAlignmentRule)
        .exposed("renderLayer", &C::renderLayer)
        .exposed("drawLayer:inContext:", &C::drawLayer_inContext)
        .exposed("actionForLayer:forKey:", &C::actionForLayer_forKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .dispatched("drawInContext:", &C::impl_drawInContext);
}
