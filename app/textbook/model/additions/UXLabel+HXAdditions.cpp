/*
 * Copies alignment, text colour and font from an engine paragraph style onto a label. The three
 * are independent: one that the style does not yield leaves the label's own setting in place.
 */
#include "UXLabel+HXAdditions.h"

#include "platform/frameworks/rvreading/canvas/RVWPUXFontForTypesetFont.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPFontCache.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"

namespace {

constexpr int32_t kAlignmentProperty = 86;
constexpr int32_t kEngineAlignmentRight = 1;
constexpr int32_t kEngineAlignmentCenter = 2;

}  // namespace

void applyParagraphStyle(UXLabel* label, const RVSStyle* paragraphStyle) {
    // Checked before the label, so a missing style is reported even when the label is missing too.
    if (!paragraphStyle) {
        RVU_ASSERT_FAILURE("-[UXLabel(HXAdditions) applyParagraphStyle:]", "invalid nil value for '%s'", "paragraphStyle");
        return;
    }
    if (!label) return;
    const OBValue alignment = paragraphStyle->valueForProperty(kAlignmentProperty);
    if (!alignment.isNull()) {
        // The engine's numbers are translated case by case: 2 centres, 1 goes right, and other
        // values, such as 0 or 3, go left.
        const int32_t value = alignment.intValue();
        label->setTextAlignment(value == kEngineAlignmentCenter  ? UXTextAlignmentCenter
                                : value == kEngineAlignmentRight ? UXTextAlignmentRight
                                                                 : UXTextAlignmentLeft);
    }
    if (Ref<GFColor> color = RVWPResolveColorForStyles(nullptr, paragraphStyle))
        label->setTextColor(UXColor::colorWithGFColor(color));
    Ref<GFFont> font = RVWPFastCreateFontForStyle(nullptr, paragraphStyle, 1);
    if (font) label->setFont(RVWPUXFontForTypesetFont(font.get()));
}
