/*
 * Keeps a rounded bubble with a short text centred over a value's place along the view, using a
 * shape layer and a text layer. Setting a title or a new value asks for a layout; that pass
 * measures the title, shapes the bubble to it, raises both layers and places them. The placing
 * reads the shape layer's bounds, so the shape has to be sized first. The text size is cached
 * behind a valid flag, which the title and font setters clear. Colours, font and title live in the
 * layers and are read back from them.
 */
#include "DXHUDTrack.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTextLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXHUDTrack);

namespace {

constexpr GFFloat kSystemFontSize = 17;

Ref<UXColor> toolkitColor(const Ref<GFColor>& color) { return color ? UXColor::colorWithGFColor(color) : nullptr; }
Ref<GFColor> drawingColor(UXColor* color) { return color ? color->gfColor() : nullptr; }

}  // namespace

DXHUDTrack::DXHUDTrack() = default;
DXHUDTrack::~DXHUDTrack() = default;

void DXHUDTrack::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view hears this once more: its layers are made the first time only.
    if (!_textLayer) _setupCommon();
}

void DXHUDTrack::_setupCommon() {
    _maximumValue = 1;
    setBackgroundColor(UXColor::clearColor());
    setOpaque(false);
    _quoteShapeLayer = UXShapeLayer::make();
    _quoteShapeLayer->setFillColor(GFColor::makeGray(0, 0.9));
    _quoteShapeLayer->setOpaque(false);
    _textLayer = UXTextLayer::make();
    _textLayer->setFontSize(kSystemFontSize);
    _textLayer->setOpaque(false);
    _textLayer->setContentsScale(UXScreen::mainScreen()->scale());
    _horizontalMargin = 15;
    _verticalHeight = 36;
    _cornerRadius = 8;
    putLayersOnTop();
    _updateBubblePosition();
}

// --- Passed through to the layers ----------------------------------------------------------------

OBValue DXHUDTrack::title() const { return _textLayer ? _textLayer->string() : OBValue(); }

void DXHUDTrack::setTitle(OBValue title) {
    const OBValue current = this->title();
    if (!current.isNull() && current == title) return;
    // The copy keeps a mutable string that the caller edits later from changing the title with no
    // new measuring or layout.
    if (Ref<GFAttributedString> attributed = title.objectAs<GFAttributedString>()) title = OBValue(attributed->copy());
    if (_textLayer) _textLayer->setString(std::move(title));
    _invalidateTextSize();
    setNeedsLayout();
}

// The layer may hold a font object of either kind or just a name, so the font is rebuilt from the
// name found and the layer's separate font size. An unknown name falls back to the system font at
// that same size.
Ref<UXFont> DXHUDTrack::font() const {
    const GFFloat size = _textLayer ? _textLayer->fontSize() : kSystemFontSize;
    const OBValue held = _textLayer ? _textLayer->font() : OBValue();
    std::string name;
    if (Ref<UXFont> font = held.objectAs<UXFont>()) name = font->fontName();
    else if (Ref<GFFont> gf = held.objectAs<GFFont>()) name = gf->name();
    else if (held.isString()) name = held.string();
    else name = UXFont::systemFontOfSize(kSystemFontSize)->fontName();
    Ref<UXFont> font = UXFont::fontWithName_size(name, size);
    return font ? font : UXFont::systemFontOfSize(size);
}

// Name and size are handed to the layer separately. A null font clears the name but leaves the
// size, so after a 20 point font a null one reads back as the system font at 20 points.
void DXHUDTrack::setFont(UXFont* font) {
    if (_textLayer) {
        _textLayer->setFont(font ? OBValue(font->fontName()) : OBValue());
        if (font) _textLayer->setFontSize(font->pointSize());
    }
    _invalidateTextSize();
}

Ref<UXColor> DXHUDTrack::textColor() const { return _textLayer ? toolkitColor(_textLayer->foregroundColor()) : nullptr; }
void DXHUDTrack::setTextColor(UXColor* color) {
    if (_textLayer) _textLayer->setForegroundColor(drawingColor(color));
}

Ref<UXColor> DXHUDTrack::shapeColor() const { return _quoteShapeLayer ? toolkitColor(_quoteShapeLayer->fillColor()) : nullptr; }
void DXHUDTrack::setShapeColor(UXColor* color) {
    if (_quoteShapeLayer) _quoteShapeLayer->setFillColor(drawingColor(color));
}

// Only the reference changes here. The new layer gets its path, frame and place among the
// sublayers at the next layout, and the caller has to ask for that.
void DXHUDTrack::setQuoteShapeLayer(Ref<UXShapeLayer> layer) { _quoteShapeLayer = std::move(layer); }
void DXHUDTrack::setTextLayer(Ref<UXTextLayer> layer) { _textLayer = std::move(layer); }

void DXHUDTrack::setValue(float value) {
    // NaN differs from itself, so without the second test setting an unknown value again and again
    // would ask for a layout each time.
    if (value == _value || (std::isnan(value) && std::isnan(_value))) return;
    _value = value;
    setNeedsLayout();
}

// --- The text's size -----------------------------------------------------------------------------

OBDictionary DXHUDTrack::_synthesizedTextAttributes() const {
    Ref<UXFont> font = this->font();
    if (!font) font = UXFont::systemFontOfSize(kSystemFontSize);
    Ref<UXColor> color = textColor();
    OBDictionary attributes;
    attributes.set(std::string(GFFontAttributeName), OBValue(font->gfFont()));
    attributes.set(std::string(GFForegroundColorAttributeName), OBValue(color ? color->gfColor() : GFColor::white()));
    return attributes;
}

// An attributed title carries its own fonts and is measured with them; a plain one takes the
// layer's font through _synthesizedTextAttributes.
GFSize DXHUDTrack::measure(const OBValue& title) const {
    if (Ref<GFAttributedString> attributed = title.objectAs<GFAttributedString>())
        return UXBoundingRectWithSize(*attributed, {0, 0}, 0).size;
    const std::string text = title.isString() ? title.string() : title.stringValue();
    return UXBoundingRectWithSize(text, {0, 0}, 0, _synthesizedTextAttributes()).size;
}

// Holds the unrounded size. Text written straight into textLayer() leaves the flag set, so the old
// size is returned until the flag is cleared.
GFSize DXHUDTrack::textSize() {
    if (!_textSizeValid) {
        _textSize = measure(title());
        _textSizeValid = true;
    }
    return _textSize;
}

// --- The bubble ----------------------------------------------------------------------------------

Ref<GFPath> DXHUDTrack::_newPathForHUDWithTextSize_tailX(GFSize textSize, double) const {
    // The height is fixed, so a larger font widens the bubble but does not make it higher. A text
    // 50 points wide with margins of 15 gives 80 by 36.
    const GFRect r{{0, 0}, {textSize.width + 2 * _horizontalMargin, _verticalHeight}};
    return GFPath::makeWithRoundedRect(r, _cornerRadius, _cornerRadius);
}

void DXHUDTrack::impl_layoutSubviews() {
    DXHUDTrack::withoutActions([&] {
        const OBValue t = title().isNull() ? OBValue("") : title();
        const GFSize measured = measure(t);
        // Rounds up so that a text 41.3 points wide gets 42 and is not cut short.
        const GFSize text{std::ceil(measured.width), std::ceil(measured.height)};
        if (_textLayer) _textLayer->setBounds({{0, 0}, text});
        if (_quoteShapeLayer) {
            // The path does not depend on the centre, yet working it out has an effect: _centerX
            // brings the value into range.
            Ref<GFPath> path = _newPathForHUDWithTextSize_tailX(text, _centerX());
            _quoteShapeLayer->setPath(path);
            // _updateBubblePosition takes the bubble's size from these bounds, so they are set
            // before it runs.
            _quoteShapeLayer->setBounds(path->boundingBox());
        }
        putLayersOnTop();
        _updateBubblePosition();
    });
}

// The shape under the text, both over whatever else the view's layer holds. Adding a sublayer asks for
// another layout, so layers already in place are left there.
void DXHUDTrack::putLayersOnTop() {
    if (!_quoteShapeLayer || !_textLayer) return;
    const auto& sublayers = layer()->sublayers();
    const size_t n = sublayers.size();
    if (n >= 2 && sublayers[n - 2].get() == _quoteShapeLayer.get() && sublayers[n - 1].get() == _textLayer.get()) return;
    layer()->addSublayer(_quoteShapeLayer.get());
    layer()->addSublayer(_textLayer.get());
}

// Clamping goes through setValue, so a value out of range asks for one more layout. While the
// minimum is not above the maximum, that pass finds the value in range, setValue returns early and
// the layouts come to rest.
double DXHUDTrack::_centerX() {
    // A value that is no number (a time not known yet) stands at the start, as 0:00 does.
    if (std::isnan(_value)) setValue(_minimumValue);
    // The NaN test has to come before this: std::min(NaN, 1) gives back NaN, and the comparison on
    // the next line would be false. Infinity needs no special care and becomes the maximum.
    setValue(std::min(_value, _maximumValue));
    if (_value < _minimumValue) setValue(_minimumValue);
    // An empty range would divide by zero, so it counts as fraction 0, the left edge. With a range
    // of 0 to 1, a value of 0.5 on a 320 point track gives 160.
    const double f = _maximumValue > _minimumValue ? double(_value - _minimumValue) / double(_maximumValue - _minimumValue) : 0;
    const GFRect b = bounds();
    return std::round(b.origin.x + f * b.size.width);
}

void DXHUDTrack::_updateBubblePosition() {
    if (!_quoteShapeLayer || !_textLayer) return;
    const GFRect b = bounds();
    const GFSize shape = _quoteShapeLayer->bounds().size;
    const double W = b.size.width, H = b.size.height;
    // The outer max lets the left edge win. On a 320 point track an 80 point bubble stands at 120
    // for 0.5; for 1 the centre 320 would give 280, which is held to 240. On a 60 point track the
    // limit is -20, so x becomes 0.
    const double x = std::round(std::max(std::min(W - shape.width, _centerX() - shape.width / 2), 0.0));
    const double y = std::round(_verticalOffset + (H - shape.height) / 2);
    const double sw = std::round(shape.width), sh = std::round(shape.height);
    _quoteShapeLayer->setFrame({{x, y}, {sw, sh}});
    // The space above and below the text. With a 36 point bubble and a text 10 high it is 13, so
    // at y = 2 the text starts at 2 + 13 - 1 = 14 and is 36 - 26 = 10 high. A text higher than the
    // bubble gives a negative d and a frame that overhangs it.
    const double d = std::round((_verticalHeight - textSize().height) / 2);
    _textLayer->setFrame({{std::round(x + _horizontalMargin), std::round(y + d - 1)},
                          {std::round(sw - 2 * _horizontalMargin), std::round(sh - 2 * d)}});
}

// Touches pass through to the views below.
UXView* DXHUDTrack::impl_hitTest(GFPoint, UXEvent*) { return nullptr; }

void DXHUDTrack::obRegister(OBRegistry& r) {
    using C = DXHUDTrack;
    r.def<C, UXView>("DXHUDTrack")
        .ivar("textSizeValid", &C::_textSizeValid)
        .ivar("value", &C::_value)
        .ivar("minimumValue", &C::_minimumValue)
        .ivar("maximumValue", &C::_maximumValue)
        .ivar("verticalOffset", &C::_verticalOffset)
        .ivar("horizontalMargin", &C::_horizontalMargin)
        .ivar("verticalHeight", &C::_verticalHeight)
        .ivar("cornerRadius", &C::_cornerRadius)
        .ivar("quoteShapeLayer", &C::_quoteShapeLayer)
        .ivar("textLayer", &C::_textLayer)
        .ivar("textSize", &C::_textSize)
        .property("title", &C::title, &C::setTitle)
        .property("font", &C::font, &C::setFont)
        .property("textColor", &C::textColor, &C::setTextColor)
        .property("shapeColor", &C::shapeColor, &C::setShapeColor)
        .property("value", &C::value, &C::setValue)
        .property("minimumValue", &C::minimumValue, &C::setMinimumValue)
        .property("maximumValue", &C::maximumValue, &C::setMaximumValue)
        .property("verticalOffset", &C::verticalOffset, &C::setVerticalOffset)
        .property("horizontalMargin", &C::horizontalMargin, &C::setHorizontalMargin)
        .property("verticalHeight", &C::verticalHeight, &C::setVerticalHeight)
        .property("cornerRadius", &C::cornerRadius, &C::setCornerRadius)
        .property("quoteShapeLayer", &C::quoteShapeLayer, &C::setQuoteShapeLayer)
        .property("textLayer", &C::textLayer, &C::setTextLayer)
        .property("textSizeValid", &C::textSizeValid, &C::setTextSizeValid)
        .exposed("textSize", &C::textSize)
        .exposed("_synthesizedTextAttributes", &C::_synthesizedTextAttributes)
        .exposed("_invalidateTextSize", &C::_invalidateTextSize)
        .exposed("_centerX", &C::_centerX)
        .exposed("_updateBubblePosition", &C::_updateBubblePosition)
        .exposed("_setupCommon", &C::_setupCommon)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest);
}
