// gf-render-sample: draws a sample page of shapes, blend modes, images and
// text with the drawing layer and writes it as PNG, so a person can look at
// what the layer renders.
//
//     gf-render-sample [--scale N] OUTPUT.png

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFPath.h"
#include "tools/support/ToolArguments.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// In points. The last baseline in drawText falls at 500 + 44 + 64 + 50 + 50 = 708, so a taller
// section needs a taller page.
constexpr GFFloat kPageWidth = 600, kPageHeight = 740;

Ref<GFColor> rgb(uint32_t hex, GFFloat alpha = 1) { return GFColor::makeWithHexValue(hex, alpha); }

Ref<GFLine> lineOf(std::string_view text, const Ref<GFFont>& font, const Ref<GFColor>& color) {
    OBDictionary attributes{{std::string(GFFontAttributeName), OBValue(font)},
                            {std::string(GFForegroundColorAttributeName), OBValue(color)}};
    return GFLine::makeWithAttributedString(*GFAttributedString::make(text, attributes));
}

// The page runs top to bottom; text space runs up, so the text matrix turns it over.
void drawLine(GFContext& c, const GFLine& line, GFFloat x, GFFloat baseline) {
    // The matrix is set outright for each line, so no earlier position carries over. A glyph point
    // 10 above the baseline lands at baseline - 10, which is higher on this page.
    c.setTextMatrix(GFAffineTransformMake(1, 0, 0, -1, x, baseline));
    line.draw(c);
}

void caption(GFContext& c, std::string_view text, GFFloat x, GFFloat baseline) {
    drawLine(c, *lineOf(text, GFFont::systemFont(11), rgb(0x555555)), x, baseline);
}

// y is the title's baseline. The grey rule covers y + 6 to y + 7, and the sections start their
// content at top + 20 or lower to stay clear of it. The fill colour stays grey afterwards, so
// callers set their own.
void heading(GFContext& c, std::string_view text, GFFloat y) {
    drawLine(c, *lineOf(text, GFFont::boldSystemFont(15), rgb(0x1F2A44)), 30, y);
    c.setFillColor(rgb(0xD0D4DC));
    c.fillRect(GFRectMake(30, y + 6, kPageWidth - 60, 1));
}

void drawShapes(GFContext& c, GFFloat top) {
    heading(c, "Shapes, strokes and gradients", top);
    GFFloat y = top + 20;
    Ref<GFGradient> sky = GFGradient::makeWithColors({rgb(0x3A7BD5), rgb(0x00D2FF)});
    // The clip can only be undone by restoring the saved state; without the restore below, the
    // rest of the page would be cut to this 120 by 90 shape.
    c.saveGState();
    c.addPath(*GFPath::makeWithRoundedRect(GFRectMake(30, y, 120, 90), 16, 16));
    c.clip();
    // The gradient runs from corner to corner, so the whole rectangle lies between its two ends
    // and needs no colour beyond them.
    c.drawLinearGradient(*sky, {30, y}, {150, y + 90}, 0);
    c.restoreGState();
    caption(c, "rounded rect, linear", 30, y + 106);

    // The last two stops share one colour and differ in alpha, so the disc is solid out to 0.7 x
    // 48 = 33.6 and then fades to nothing at 48.
    Ref<GFGradient> sun = GFGradient::makeWithColors({rgb(0xFFF3B0), rgb(0xF7971E), rgb(0xF7971E, 0)}, {0, 0.7, 1});
    c.drawRadialGradient(*sun, {225, y + 45}, 0, {225, y + 45}, 48, 0);
    caption(c, "radial", 205, y + 106);

    c.setStrokeColor(rgb(0x2E7D32));
    c.setLineWidth(4);
    c.setLineCap(GFLineCap::Round);
    // Round caps add half the line width, 2, to both ends of a dash: 10 on and 8 off show as 14 on
    // and 4 off.
    c.setLineDash(0, {10, 8});
    c.moveToPoint(300, y + 80);
    c.addCurveToPoint(330, y - 10, 380, y + 110, 420, y + 10);
    c.strokePath();
    // This dash was set outside a saved state, so it is cleared here; otherwise the measured box
    // in drawText would be dashed too.
    c.setLineDash(0, {});
    caption(c, "dashed curve", 320, y + 106);

    // A rectangle union filled with the non-zero rule, and a star with even-odd.
    Ref<GFPath> star = GFPath::make();
    for (int i = 0; i < 5; ++i) {
        // Starts at the top, since y grows downward, and steps 144 degrees, which skips one of the
        // five points each time. Five steps make 720 degrees, two full turns around the centre.
        GFFloat angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        GFPoint p{510 + 45 * std::cos(angle), y + 45 + 45 * std::sin(angle)};
        i == 0 ? star->moveToPoint(p) : star->addLineToPoint(p);
    }
    star->closeSubpath();
    c.setFillColor(rgb(0xC62828));
    c.addPath(*star);
    // The outline winds twice around the middle, so even-odd leaves that pentagon empty where the
    // non-zero rule would fill it.
    c.eoFillPath();
    caption(c, "even-odd star", 475, y + 106);
}

void drawBlendModes(GFContext& c, GFFloat top) {
    heading(c, "Blend modes: a red disc over a blue square", top);
    const std::pair<GFBlendMode, const char*> modes[] = {
        {GFBlendMode::Normal, "0 normal"},           {GFBlendMode::Multiply, "1 multiply"},
        {GFBlendMode::Screen, "2 screen"},           {GFBlendMode::Overlay, "3 overlay"},
        {GFBlendMode::Clear, "16 clear"},            {GFBlendMode::DestinationOver, "21 dest-over"},
        {GFBlendMode::DestinationIn, "22 dest-in"},
    };
    // Seven swatches at a step of 78 put the last one at 498 to 568, just inside the right margin
    // at 570. An eighth would run off the page.
    GFFloat x = 30, y = top + 20;
    for (const auto& [mode, name] : modes) {
        // Each swatch is composed on its own transparent tile, then placed on the page.
        Ref<GFImage> tile = GFImage::makeByDrawing({70, 70}, c.scale(), false, [mode = mode](GFContext& t) {
            t.setFillColor(rgb(0x1565C0, 0.85));
            t.fillRect(GFRectMake(4, 4, 44, 44));
            t.setBlendMode(mode);
            t.setFillColor(rgb(0xE53935, 0.75));
            t.fillEllipseInRect(GFRectMake(22, 22, 44, 44));
        });
        // The grey goes down before the tile, so it shows through wherever the blend mode left the
        // tile clear.
        c.setFillColor(rgb(0xEEEEEE));
        c.fillRect(GFRectMake(x, y, 70, 70));
        c.saveGState();
        // Together these two steps map a height p to 2y + 70 - p, which turns the tile over within
        // its own box. With y = 280, 280 becomes 350 and 350 becomes 280. In the other order the
        // tile would land above the page.
        c.translateCTM(0, 2 * y + 70);
        c.scaleCTM(1, -1);
        c.drawImage(GFRectMake(x, y, 70, 70), *tile);
        c.restoreGState();
        caption(c, name, x, y + 86);
        x += 78;
    }
}

// A badge-like image: dark caps at both ends, a light middle, for stretching.
Ref<GFImage> badge(GFFloat scale) {
    // The corner radius of 10 matches the 10-wide caps that drawImages keeps when stretching, so
    // the curves lie wholly inside the caps and the light block fills the part that stretches.
    return GFImage::makeByDrawing({30, 24}, scale, false, [](GFContext& c) {
        c.setFillColor(rgb(0x37474F));
        c.addPath(*GFPath::makeWithRoundedRect(GFRectMake(0, 0, 30, 24), 10, 10));
        c.fillPath();
        c.setFillColor(rgb(0xFFB300));
        c.fillRect(GFRectMake(10, 5, 10, 14));
    });
}

// Draws at the image's own size with its top left corner at x, y, using the same turn-over as the
// blend tiles, with the image's height in place of 70. The saved state keeps the flip away from
// later drawing.
void placeImage(GFContext& c, const GFImage& image, GFFloat x, GFFloat y) {
    GFSize size = image.size();
    c.saveGState();
    c.translateCTM(0, 2 * y + size.height);
    c.scaleCTM(1, -1);
    c.drawImage(GFRectMake(x, y, size.width, size.height), image);
    c.restoreGState();
}

void drawImages(GFContext& c, GFFloat top) {
    heading(c, "Images: caps, tint, mirror, PNG and JPEG", top);
    GFFloat y = top + 20;
    Ref<GFImage> source = badge(c.scale());
    placeImage(c, *source, 30, y);
    caption(c, "source", 30, y + 40);
    // The insets hold 10 at the left and right, so the middle 10 of the badge's 30 grows to 140 to
    // make up 160.
    Ref<GFImage> wide = source->stretchedToSize({160, 24}, GFEdgeInsetsMake(0, 10, 0, 10));
    placeImage(c, *wide, 80, y);
    caption(c, "stretched, caps kept", 80, y + 40);
    placeImage(c, *source->tintedWithColor(*rgb(0x8E24AA)), 260, y);
    caption(c, "tinted", 260, y + 40);

    // The arrow points left and fills 28 of its 40 units, so mirroring shows twice: the tip moves
    // to the right edge and the blank 12 to the left.
    Ref<GFImage> arrow = GFImage::makeByDrawing({40, 24}, c.scale(), false, [](GFContext& a) {
        a.setFillColor(rgb(0x00897B));
        a.moveToPoint(0, 12);
        a.addLineToPoint(28, 0);
        a.addLineToPoint(28, 24);
        a.closePath();
        a.fillPath();
    });
    placeImage(c, *arrow, 320, y);
    placeImage(c, *arrow->mirrored(), 364, y);
    caption(c, "mirrored", 320, y + 40);

    // Encodes the stretched badge and decodes it again at the page's scale, to keep its size in
    // points. A null result skips that picture but keeps its caption. JPEG has no alpha, so the
    // badge's clear corners cannot survive that trip.
    Ref<GFImage> png = GFImage::makeWithData(wide->pngData(), c.scale());
    Ref<GFImage> jpeg = GFImage::makeWithData(wide->jpegData(0.6), c.scale());
    if (png) placeImage(c, *png->imageInRect(GFRectMake(0, 0, png->width() / 2, png->height())), 420, y);
    if (jpeg) placeImage(c, *jpeg->imageInRect(GFRectMake(0, 0, jpeg->width() / 2, jpeg->height())), 505, y);
    caption(c, "PNG half", 420, y + 40);
    caption(c, "JPEG half", 505, y + 40);
}

void drawText(GFContext& c, GFFloat top) {
    heading(c, "Text: runs, metrics, direction and truncation", top);
    GFFloat y = top + 44;
    Ref<GFFont> serif = GFFont::makeWithName("DejaVu Serif", 22);
    // A named font may not be found; the system font at the same size then stands in, and the
    // measurements below follow whichever was used.
    Ref<GFFont> body = serif ? serif : GFFont::systemFont(22);
    Ref<GFLine> line = lineOf("Quiet reading, bright pages.", body, rgb(0x212121));
    GFFloat ascent, descent, leading;
    // The call fills all three variables, which hold nothing usable before it, so it must precede
    // the box and the caption.
    GFFloat width = line->typographicBounds(&ascent, &descent, &leading);
    // The measured box: baseline in green, ascent and descent in blue.
    c.setStrokeColor(rgb(0x1E88E5, 0.6));
    c.setLineWidth(1);
    // The half unit puts the 1-wide left edge over 30 to 31, a whole pixel column at scale 1,
    // instead of across two.
    c.strokeRect(GFRectMake(30.5, y - ascent, width, ascent + descent));
    c.setFillColor(rgb(0x43A047));
    c.fillRect(GFRectMake(30, y, width, 1));
    drawLine(c, *line, 30, y);
    char metrics[128];
    std::snprintf(metrics, sizeof metrics, "width %.2f, ascent %.2f, descent %.2f, leading %.2f", width, ascent,
                  descent, leading);
    caption(c, metrics, 30, y + descent + 16);

    y += 64;
    OBDictionary mixedAttributes{{std::string(GFFontAttributeName), OBValue(GFFont::systemFont(18))}};
    Ref<GFAttributedString> mixed = GFAttributedString::make("Mixed ", mixedAttributes);
    mixed->appendAttributedString(*GFAttributedString::make(
        "runs", OBDictionary{{std::string(GFFontAttributeName), OBValue(GFFont::boldSystemFont(18))},
                             {std::string(GFForegroundColorAttributeName), OBValue(rgb(0xD81B60))}}));
    // This part has the same attributes as "Mixed ", so run breaks inside it come from the text
    // itself, such as a change of direction, and not from the attributes.
    mixed->appendAttributedString(*GFAttributedString::make(" and \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
                                                            "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 right to left",
                                                            mixedAttributes));
    Ref<GFLine> mixedLine = GFLine::makeWithAttributedString(*mixed);
    drawLine(c, *mixedLine, 30, y);
    caption(c, std::to_string(mixedLine->glyphRuns().size()) + " glyph runs, in visual order", 30, y + 18);

    y += 50;
    Ref<GFLine> longLine = lineOf("A long title that does not fit in the space it was given, so it ends early",
                                  GFFont::systemFont(16), rgb(0x212121));
    Ref<GFLine> ellipsis = lineOf("\xE2\x80\xA6", GFFont::systemFont(16), rgb(0x212121));
    const GFFloat box = 300;
    c.setFillColor(rgb(0xFFF8E1));
    // Paints the 300 units allowed, so a cut line that runs too long would stick out of the band.
    c.fillRect(GFRectMake(30, y - 16, box, 22));
    Ref<GFLine> cut = longLine->truncatedLine(box, GFLineTruncationType::End, ellipsis.get());
    if (cut) drawLine(c, *cut, 30, y);
    // 220 from x = 350 ends at 570, the right margin. The ellipsis has the same font and colour as
    // the text it replaces; when no line comes back, nothing is drawn.
    Ref<GFLine> middle = longLine->truncatedLine(220, GFLineTruncationType::Middle, ellipsis.get());
    if (middle) drawLine(c, *middle, 350, y);
    caption(c, "end truncation in 300 points", 30, y + 20);
    caption(c, "middle, 220 points", 350, y + 20);

    y += 50;
    Ref<GFLine> test = lineOf("Test font: exact blocks", GFFont::makeTestFont(16), rgb(0x6D4C41));
    drawLine(c, *test, 30, y);
    char testMetrics[96];
    // The text has 23 characters, and 23 x 8 = 184. Only the first number is measured; the rest is
    // fixed text to compare it with by eye. The line then ends at 214, short of this caption at
    // 230.
    std::snprintf(testMetrics, sizeof testMetrics, "width %g = 23 units x 8", test->width());
    caption(c, testMetrics, 230, y);
}

// Returns the exit status: 1 when the page cannot be made or written, with a line on standard
// error. Scale multiplies the pixels and not the layout, so scale 2 gives 1200 by 1480.
int render(const char* path, GFFloat scale) {
    Ref<GFContext> page = GFContext::makeBitmap(GFSize{kPageWidth, kPageHeight}, scale, GFBitmapFormat::RGB, true);
    if (!page) {
        std::fprintf(stderr, "gf-render-sample: cannot make a %gx%g page at scale %g\n", kPageWidth, kPageHeight, scale);
        return 1;
    }
    page->setFillColor(GFColor::white());
    page->fillRect(GFRectMake(0, 0, kPageWidth, kPageHeight));
    drawLine(*page, *lineOf("Vyn drawing layer", GFFont::boldSystemFont(26), rgb(0x1F2A44)), 30, 48);
    caption(*page, "Cairo contexts, libpng and libjpeg-turbo images, Pango text with ICU bidi", 30, 68);
    // The tops are fixed and no section reports its height. Shapes, for example, end with captions
    // at 105 + 126 = 231, before the next heading at 260; a section that grows means moving those
    // below it.
    drawShapes(*page, 105);
    drawBlendModes(*page, 260);
    drawImages(*page, 395);
    drawText(*page, 500);

    Ref<OBError> error;
    if (!page->makeImage()->writeToFile(path, GFImageFileType::PNG, 1, &error)) {
        std::fprintf(stderr, "gf-render-sample: cannot write %s: %s\n", path, error->localizedDescription().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("gf-render-sample", argc, argv, [](ToolArguments& args) {
        if (args.atEnd()) ToolArguments::fail("usage: gf-render-sample [--scale N] OUTPUT.png (a sample page of the drawing layer, as PNG)");
        GFFloat scale = 1;
        std::string output;
        while (!args.atEnd()) {
            if (args.take("--scale")) scale = args.takeNumber("--scale", 1, 4);
            else if (args.nextIsOption() || !output.empty()) args.failUnexpected();
            else output = args.takeWord("OUTPUT.png");
        }
        // Reached when options came without a path, as in "--scale 2" alone, which the check for
        // no arguments lets through.
        if (output.empty()) ToolArguments::fail("OUTPUT.png is missing");
        return render(output.c_str(), scale);
    });
}
