/*
 * Measures and draws attributed strings by breaking them into lines with a typesetter. The
 * bounding-rect and drawing functions both go through measure, which lays the text out, shrinks
 * its fonts if the context allows and reports scale and bounds back, so equal arguments give both
 * the same layout. UXStringDrawingUsesLineFragmentOrigin selects wrapped lines hung from the
 * rect's top; without it there is one line with its baseline at the rect's origin.
 */
#include "platform/ui/GFAttributedString+UXStringDrawing.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXStringDrawingContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The three vectors run in parallel, one entry per line, and drawing reads them with one index.
// `width` is the largest of `visible`, `height` the sum of the line heights.
struct Laid {
    std::vector<Ref<GFLine>> lines;
    std::vector<GFFloat> tops;     // each line's top from the first line's
    std::vector<GFFloat> visible;  // each line's width less its trailing white space
    GFFloat width = 0, height = 0, firstAscent = 0;
};

// A size that is zero, negative, not finite or 1e7 and above sets no limit in its direction.
bool bounded(GFFloat v) { return v > 0 && std::isfinite(v) && v < 1e7; }

GFFloat lineHeight(const GFLine& line, int64_t options) {
    return line.ascent() + line.descent() + (options & UXStringDrawingUsesFontLeading ? line.leading() : 0);
}

Laid layOut(const GFAttributedString& text, GFFloat width, GFFloat height, int64_t options) {
    Laid laid;
    Ref<GFTypesetter> typesetter = GFTypesetter::makeWithAttributedString(text);
    bool wraps = options & UXStringDrawingUsesLineFragmentOrigin;
    GFFloat limit = wraps && bounded(width) ? width : 1e7;
    // The second condition lets empty text through once, so it still gets one line and that line's
    // height.
    for (int64_t start = 0; start < text.length() || laid.lines.empty();) {
        int64_t count = text.length() ? typesetter->suggestLineBreak(start, wraps ? limit : 1e7) : 0;
        if (!wraps) count = text.length() - start;
        Ref<GFLine> line = typesetter->createLine(GFRange{start, count});
        GFFloat h = lineHeight(*line, options);
        if (wraps && bounded(height) && !laid.lines.empty() && laid.height + h > height + 1e-9) break;
        laid.tops.push_back(laid.height);
        laid.height += h;
        GFRange range{start, count};
        laid.visible.push_back(typesetter->widthOfRange(range) - typesetter->trailingWhitespaceWidth(range));
        laid.width = std::max(laid.width, laid.visible.back());
        if (laid.lines.empty()) laid.firstAscent = line->ascent();
        laid.lines.push_back(line);
        // A count of zero would never move `start`, so the loop must end here.
        if (count <= 0) break;
        start += count;
    }
    return laid;
}

// The text with every font scaled by the factor.
Ref<GFAttributedString> scaledBy(const GFAttributedString& text, GFFloat factor) {
    Ref<GFAttributedString> copy = text.copy();
    if (!text.length()) return copy;
    // The original is enumerated while the copy changes, so the runs do not shift under the loop.
    // Runs without a font stay as they are.
    text.enumerateAttributes(GFRange{0, text.length()}, [&](const OBDictionary& attributes, GFRange range) {
        Ref<GFFont> font = attributes[GFFontAttributeName].objectAs<GFFont>();
        if (font) copy->addAttribute(GFFontAttributeName, OBValue(font->copyWithSize(font->size() * factor)), range);
    });
    return copy;
}

// layOut drops lines past the height, so wrapped text fits only if its lines cover the whole
// length. A single line is judged by width alone.
bool fits(const Laid& laid, const GFAttributedString& text, GFSize size, int64_t options) {
    bool wraps = options & UXStringDrawingUsesLineFragmentOrigin;
    if (!wraps) return !bounded(size.width) || laid.width <= size.width + 1e-9;
    int64_t laidUnits = 0;
    for (const auto& l : laid.lines) laidUnits += l->stringRange().length;
    return laidUnits >= text.length() && (!bounded(size.width) || laid.width <= size.width + 1e-9);
}

struct Measured {
    Ref<GFAttributedString> text;
    Laid laid;
    GFFloat factor = 1;
};

// Shrinks the fonts in steps toward the context's minimum until the text fits.
Measured measure(const GFAttributedString& text, GFSize size, int64_t options, UXStringDrawingContext* context) {
    Measured m{text.copy(), layOut(text, size.width, size.height, options), 1};
    GFFloat minimum = context ? context->minimumScaleFactor() : 0;
    if (minimum > 0 && minimum < 1 && !fits(m.laid, text, size, options)) {
        bool wraps = options & UXStringDrawingUsesLineFragmentOrigin;
        // One line shrinks straight to its width; wrapped text in steps of 1/20.
        GFFloat factor = wraps ? 1 : std::max(minimum, size.width / std::max(m.laid.width, 1e-9));
        while (true) {
            // Each try scales the original text, so factors do not multiply up. With a minimum of
            // 0.88 they are 0.95, 0.9 and 0.88, where the loop ends whether or not the text fits.
            if (wraps) factor = std::max(minimum, factor - 0.05);
            m.text = scaledBy(text, factor);
            m.laid = layOut(*m.text, size.width, size.height, options);
            m.factor = factor;
            if (!wraps || factor <= minimum || fits(m.laid, *m.text, size, options)) break;
        }
    }
    if (context) {
        context->setActualScaleFactor(m.factor);
        context->setTotalBounds(GFRectMake(0, 0, m.laid.width, m.laid.height));
    }
    return m;
}

// The share of a line's free width that goes to its left. The style is read at the line's first
// unit; empty text has none to read and falls back to natural alignment.
GFFloat flushFactor(const GFAttributedString& text, const GFLine& line) {
    Ref<GFParagraphStyle> style =
        text.length() ? text.attributeAtIndex(GFParagraphStyleAttributeName, line.stringRange().location)
                            .objectAs<GFParagraphStyle>()
                      : nullptr;
    GFTextAlignment alignment = style ? style->alignment() : GFTextAlignment::Natural;
    switch (alignment) {
        case GFTextAlignment::Center: return 0.5;
        case GFTextAlignment::Right: return 1;
        case GFTextAlignment::Left: return 0;
        default: return line.isRightToLeft() ? 1 : 0;
    }
}

}  // namespace

GFRect UXBoundingRectWithSize(const GFAttributedString& text, GFSize size, int64_t options,
                              UXStringDrawingContext* context) {
    Measured m = measure(text, size, options, context);
    if (options & UXStringDrawingUsesLineFragmentOrigin) return GFRectMake(0, 0, m.laid.width, m.laid.height);
    // The origin is the baseline in this mode, so the rect begins above it: an ascent of 12 gives
    // y = -12.
    return GFRectMake(0, -m.laid.firstAscent, m.laid.width, m.laid.height);
}

GFRect UXBoundingRectWithSize(std::string_view text, GFSize size, int64_t options, const OBDictionary& attributes,
                              UXStringDrawingContext* context) {
    return UXBoundingRectWithSize(*GFAttributedString::make(text, attributes), size, options, context);
}

void UXDrawWithRect(const GFAttributedString& text, GFRect rect, int64_t options, UXStringDrawingContext* context) {
    GFContext* gc = UXGraphicsGetCurrentContext();
    Measured m = measure(text, rect.size, options, context);
    // Checked after measuring, so the drawing context gets its scale and bounds even with nothing
    // to draw into.
    if (!gc) return;
    bool wraps = options & UXStringDrawingUsesLineFragmentOrigin;
    for (size_t i = 0; i < m.laid.lines.size(); ++i) {
        const GFLine& line = *m.laid.lines[i];
        GFFloat x = rect.origin.x + (rect.size.width - m.laid.visible[i]) * flushFactor(*m.text, line);
        if (!bounded(rect.size.width)) x = rect.origin.x;
        GFFloat baseline = wraps ? rect.origin.y + m.laid.tops[i] + line.ascent() : rect.origin.y;
        // y grows downward here, so the matrix flips the glyphs upright and places the line's
        // start on its baseline.
        gc->setTextMatrix(GFAffineTransformMake(1, 0, 0, -1, x, baseline));
        line.draw(*gc);
    }
}

void UXDrawWithRect(std::string_view text, GFRect rect, int64_t options, const OBDictionary& attributes,
                    UXStringDrawingContext* context) {
    UXDrawWithRect(*GFAttributedString::make(text, attributes), rect, options, context);
}
