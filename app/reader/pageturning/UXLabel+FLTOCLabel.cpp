/*
 * Measures strings and fills labels for the directory's rows. Both measuring functions build their
 * attributes through attributesFor, so they differ only in the size, drawing options and break
 * mode they pass. The label setter bypasses those attributes and sets the label's own properties.
 */
#include "UXLabel+FLTOCLabel.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXFont.h"

namespace {
OBDictionary attributesFor(const UXFont* font, GFLineBreakMode mode) {
    OBDictionary attributes{{std::string(GFKernAttributeName), OBValue(0.0)}};
    // The drawing layer takes its own font: a toolkit font there would be measured in the default one.
    if (font) attributes.set(std::string(GFFontAttributeName), OBValue(font->gfFont()));
    Ref<GFParagraphStyle> style = GFParagraphStyle::make();
    style->setLineBreakMode(mode);
    attributes.set(std::string(GFParagraphStyleAttributeName), OBValue(Ref<OBObject>(style)));
    return attributes;
}
}  // namespace

GFSize flSizeForString_font(std::string_view text, const UXFont* font) {
    // Without the line-fragment option the text stays on one line, so the zero size does not limit
    // the result.
    return UXBoundingRectWithSize(text, {0, 0}, 0, attributesFor(font, GFLineBreakMode::WordWrapping)).size;
}

GFSize flSizeForString_constrainedToSize_font_lineBreakMode(std::string_view text, GFSize size, const UXFont* font,
                                                           GFLineBreakMode mode) {
    return UXBoundingRectWithSize(text, size, UXStringDrawingUsesLineFragmentOrigin | UXStringDrawingUsesFontLeading,
                                  attributesFor(font, mode))
        .size;
}

void flSetText_font_lineBreakMode(UXLabel* label, std::string_view text, UXFont* font, GFLineBreakMode mode) {
    if (!label) return;
    label->setText(std::string(text));
    // A null font leaves the label's present font in place; the text and the break mode are still
    // set.
    if (font) label->setFont(Ref(font));
    label->setLineBreakMode(UXLineBreakMode(mode));
}
