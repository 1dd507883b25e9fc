/*
 * Draws a layer's text from settings that are kept until display time. The setters store a value
 * and mark the layer for display; drawing then builds an attributed copy of the string, fills its
 * gaps from the font, colour and alignment, and puts it on one line or wraps it in the bounds. The
 * drawing method is registered under drawInContext:, and it reads the settings as they stand at
 * that moment.
 */
#include "platform/ui/UXTextLayer.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

OB_REGISTERS(UXTextLayer);

namespace {

GFTextAlignment alignmentNamed(std::string_view mode) {
    if (mode == UXAlignmentLeft) return GFTextAlignment::Left;
    if (mode == UXAlignmentRight) return GFTextAlignment::Right;
    if (mode == UXAlignmentCenter) return GFTextAlignment::Center;
    if (mode == UXAlignmentJustified) return GFTextAlignment::Justified;
    // An unknown name is treated like the natural alignment.
    return GFTextAlignment::Natural;
}

// Fills in, run by run, the attributes the text leaves out.
void addMissing(GFAttributedString& text, const OBDictionary& defaults) {
    if (!text.length()) return;
    // The walk goes over a copy, because adding attributes changes the runs of the text being
    // filled.
    Ref<GFAttributedString> original = text.copy();
    original->enumerateAttributes(GFRange{0, original->length()}, [&](const OBDictionary& attributes, GFRange range) {
        // A run that is only blue keeps its blue and gains the font and the paragraph style.
        for (const auto& [key, value] : defaults)
            if (!attributes.contains(key) && !value.isNull()) text.addAttribute(key, value, range);
    });
}

}  // namespace

// Alignment and wrapping depend on the bounds, so old contents would be wrong after a resize.
UXTextLayer::UXTextLayer() { setNeedsDisplayOnBoundsChange(true); }

Ref<UXTextLayer> UXTextLayer::make() { return adopt(new UXTextLayer()); }

void UXTextLayer::setString(OBValue string) {
    _string = std::move(string);
    setNeedsDisplay();
}

void UXTextLayer::setFont(OBValue font) {
    _font = std::move(font);
    setNeedsDisplay();
}

void UXTextLayer::setFontSize(GFFloat size) {
    _fontSize = size;
    setNeedsDisplay();
}

void UXTextLayer::setForegroundColor(Ref<GFColor> color) {
    _foregroundColor = std::move(color);
    setNeedsDisplay();
}

void UXTextLayer::setAlignmentMode(std::string mode) {
    _alignmentMode = std::move(mode);
    setNeedsDisplay();
}

void UXTextLayer::setWrapped(bool wrapped) {
    _wrapped = wrapped;
    setNeedsDisplay();
}

Ref<GFFont> UXTextLayer::drawingFont() const {
    // Zero, negative and NaN sizes all become 0.
    const GFFloat size = _fontSize > 0 ? _fontSize : 0;
    Ref<GFFont> base;
    if (Ref<UXFont> font = _font.objectAs<UXFont>()) base = font->gfFont();
    else if (Ref<GFFont> gf = _font.objectAs<GFFont>()) base = gf;
    else if (_font.isString()) base = GFFont::makeWithName(_font.string(), size);
    if (!base) return GFFont::systemFont(size);
    // A 9-point font with a fontSize of 20 is copied at 20; one that already matches is returned
    // as it is.
    return base->size() == size ? base : base->copyWithSize(size);
}

Ref<GFAttributedString> UXTextLayer::attributedStringForDrawing() const {
    Ref<GFAttributedString> text;
    // The copy keeps the filled-in attributes out of the caller's own string.
    if (Ref<GFAttributedString> attributed = _string.objectAs<GFAttributedString>()) text = attributed->copy();
    else text = GFAttributedString::make(_string.isString() ? _string.string() : _string.stringValue());
    Ref<GFParagraphStyle> style = GFParagraphStyle::make();
    // Alignment travels in the paragraph style, so a run that brings its own style ignores the
    // layer's mode.
    style->setAlignment(alignmentNamed(_alignmentMode));
    OBDictionary defaults;
    defaults.set(std::string(GFFontAttributeName), OBValue(drawingFont()));
    if (_foregroundColor) defaults.set(std::string(GFForegroundColorAttributeName), OBValue(_foregroundColor));
    defaults.set(std::string(GFParagraphStyleAttributeName), OBValue(style));
    addMissing(*text, defaults);
    return text;
}

void UXTextLayer::impl_drawInContext(GFContext* context) {
    if (!context) return;
    Ref<GFAttributedString> text = attributedStringForDrawing();
    // Leaves before the push, so that each push below meets its pop.
    if (!text->length()) return;
    const GFRect b = bounds();
    // The drawing calls take no context and use the current one, so it has to be set around them.
    UXGraphicsPushContext(context);
    if (_wrapped) {
        UXDrawWithRect(*text, b, UXStringDrawingUsesLineFragmentOrigin);
    } else {
        // One line whose top is the bounds' top: its baseline sits an ascent below.
        const GFFloat ascent = -UXBoundingRectWithSize(*text, {0, 0}, 0).origin.y;
        // Without the line fragment option the rectangle's origin is the baseline. If the measured
        // top is -15, the ascent is 15 and the baseline goes 15 below the top of the bounds.
        UXDrawWithRect(*text, {{b.origin.x, b.origin.y + ascent}, b.size}, 0);
    }
    UXGraphicsPopContext();
}

void UXTextLayer::obRegister(OBRegistry& r) {
    using C = UXTextLayer;
    r.def<C, UXLayer>("UXTextLayer")
        .classMethod("layer", &C::make)
        .property("string", &C::string, &C::setString)
        .property("font", &C::font, &C::setFont)
        .property("fontSize", &C::fontSize, &C::setFontSize)
        .property("foregroundColor", &C::foregroundColor, &C::setForegroundColor)
        .property("alignmentMode", &C::alignmentMode, &C::setAlignmentMode)
        .property("wrapped", &C::isWrapped, &C::setWrapped)
        .dispatched("drawInContext:", &C::impl_drawInContext);
}
