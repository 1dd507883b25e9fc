/*
 * Draws a generic cover into a bitmap: the cloth colour, a darker spine strip, an optional audio
 * mark, then the title and author on top. Both public functions only pick a colour and hand over
 * to draw(), which checks the size and paints in that order, so later parts cover earlier ones.
 * Text positions are counted down from the cover's top and flipped as each line is placed, because
 * the context's y runs upward.
 */
#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include <algorithm>
#include <functional>

namespace {
// The limit for each side in pixels, tested before a bitmap is made; 4096 itself is still allowed.
constexpr double kMaximumSide = 4096;

struct Shade {
    double r, g, b;
};

// Muted cloth colours; style 7 is the plain gray of a cover that has not arrived.
constexpr Shade kStyles[] = {{0.36, 0.42, 0.55}, {0.55, 0.33, 0.30}, {0.30, 0.48, 0.40}, {0.52, 0.45, 0.30},
                             {0.45, 0.35, 0.52}, {0.28, 0.45, 0.55}, {0.50, 0.50, 0.46}, {0.78, 0.78, 0.80}};

// Titles and authors come from books: only so much of them is shaped.
constexpr size_t kMaximumTextBytes = 512;

// Both left and right are measured from the cover's left edge, so the line width is their
// difference.
struct TextBox {
    double left, right, top;  // top: where the first line starts, counted down from the cover's top
};

// Lines of the text from the box's top, wrapped at its width, at most `lines` of them; answers the y reached.
double drawLines(GFContext& context, const std::string& text, const Ref<GFFont>& font, int lines, double top, double height,
                 const TextBox& box, bool rightToLeft) {
    // An empty text hands back the y it was given, so without a title the author moves up to just
    // below the box's top.
    if (text.empty() || !font) return top;
    std::string cut = text.substr(0, kMaximumTextBytes);
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80)) cut.pop_back();
    Ref<GFAttributedString> string = GFAttributedString::make(
        cut, OBDictionary{{std::string(GFFontAttributeName), OBValue(font)},
                          {std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeGray(1, 0.92))}});
    Ref<GFTypesetter> setter = GFTypesetter::makeWithAttributedString(*string);
    // On a tiny cover the margins can cross: at width 1 the left is 3 and the right is -1, so the
    // wrapping width is held at 1.
    const double width = std::max(1.0, box.right - box.left);
    int64_t start = 0;
    for (int drawn = 0; drawn < lines && start < string->length(); ++drawn) {
        const int64_t count = setter->suggestLineBreak(start, width);
        // A count of zero or less would not move start forward, so the text ends here.
        if (count <= 0) break;
        Ref<GFLine> line = setter->createLine({start, count});
        const double baseline = top + line->ascent();
        // A line is drawn whole or not at all. With height 100, top 80, ascent 15 and descent 6,
        // the baseline is 95 and the line would end at 101, so drawing stops.
        if (baseline + line->descent() > height) break;
        const double x = rightToLeft ? box.right - line->width() : box.left;
        // Flips the y: a baseline 40 below the top of a 216-pixel cover is placed at 176.
        context.setTextPosition(x, height - baseline);
        line->draw(context);
        top = baseline + line->descent();
        start += count;
    }
    return top;
}

// The title, then the author, in the cover's upper part, clear of the spine.
void drawTitleAndAuthor(GFContext& context, const std::string& title, const std::string& author,
                        const FLGenericBookCoverOptions& options, double w, double h, double spine) {
    // For a 150 by 216 cover the spine is 9 and the margin 12, so the text runs from 21 to 138, or
    // from 12 to 129 when read right to left, and starts 21.6 below the top.
    const double margin = std::max(2.0, w * 0.08);
    const TextBox box{options.rightToLeft ? margin : spine + margin, options.rightToLeft ? w - spine - margin : w - margin,
                      h * 0.1};
    const double reached = drawLines(context, title, GFFont::boldSystemFont(std::max(4.0, w * 0.12)), 4, box.top, h, box,
                                     options.rightToLeft);
    // The author follows the y the title really reached, plus a gap of a twentieth of the height,
    // so a one-line title leaves no hole for its other three lines.
    drawLines(context, author, GFFont::systemFont(std::max(3.0, w * 0.085)), 2, reached + h * 0.05, h, box,
              options.rightToLeft);
}

Ref<GFImage> draw(const FLGenericBookCoverOptions& options, const Shade& shade, GFSize pixelSize,
                  const std::string& title = {}, const std::string& author = {}) {
    // The negated comparison also turns away a NaN side, which a plain "less than 1" test would
    // let through.
    if (!(pixelSize.width >= 1 && pixelSize.height >= 1) || pixelSize.width > kMaximumSide ||
        pixelSize.height > kMaximumSide)
        return nullptr;
    Ref<GFContext> context = VXThumbnailUtilities::newBitmapContextForSize(pixelSize);
    if (!context) return nullptr;
    const double w = pixelSize.width, h = pixelSize.height;
    context->setFillColorRGBA(shade.r, shade.g, shade.b, 1);
    context->fillRect({{0, 0}, {w, h}});
    // At least one pixel wide, so that a small cover keeps its spine: width 10 gives 1, not 0.6.
    const double spine = std::max(1.0, w * 0.06);
    context->setFillColorRGBA(shade.r * 0.7, shade.g * 0.7, shade.b * 0.7, 1);
    context->fillRect({{options.rightToLeft ? w - spine : 0, 0}, {spine, h}});
    if (options.audiobook) {
        // At width 100 the mark is a 16-pixel square from x 76 to 92, 8 above the bottom edge. A
        // right-to-left spine starts at 94, so the two do not touch.
        const double mark = std::max(2.0, w * 0.16);
        context->setFillColorRGBA(1, 1, 1, 0.85);
        context->fillRect({{w - mark * 1.5, mark * 0.5}, {mark, mark}});
    }
    drawTitleAndAuthor(*context, title, author, options, w, h, spine);
    return VXThumbnailUtilities::finalizeBitmap(context.get());
}
}  // namespace

Ref<GFImage> FLGenericBookCoverCreateImage(const std::string& title, const std::string& author,
                                           const FLGenericBookCoverOptions& options, GFSize pixelSize) {
    // The remainder stays within 0 to 6, which leaves the gray style 7 to callers that ask for it
    // by number. The newline keeps "ab" with "c" apart from "a" with "bc".
    size_t pick = std::hash<std::string>{}(title + "\n" + author) % 7;
    return draw(options, kStyles[pick], pixelSize, title, author);
}

Ref<GFImage> FLGenericBookCoverCreateImageWithStyle(const std::string& title, const std::string& author,
                                                    const FLGenericBookCoverOptions& options, int64_t, int64_t,
                                                    int64_t style, GFSize pixelSize) {
    // The range test guards the array index: -1 or 8 falls back to style 0.
    return draw(options, kStyles[style >= 0 && style <= 7 ? style : 0], pixelSize, title, author);
}
