/*
 * Reads, selects, draws and annotates one page of a PDF. Text is fetched from the library on first
 * need into a list of UTF-16 units with bounds and line numbers; the plain and the folded string
 * are built from that list and share its indices, so a range found in one is valid in the others.
 * Drawing maps a page box to device pixels, tries to paint straight into the context's bitmap,
 * falls back to an image, and then draws the annotations on top. Annotations from the file load
 * once, and a purge of the text leaves them in place.
 */
#include "GFPDFViewPage.h"

#include "GFPDFAnnotation.h"
#include "GFPDFDocument.h"
#include "GFPDFSelection.h"
#include "GFPDFShim.h"
#include "GFPDFViewDocument.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

OB_REGISTERS(GFPDFViewPage);

namespace {

constexpr GFFloat kMaximumSide = GFPDFViewPage::maximumPixelSide;
constexpr GFFloat kMaximumPixels = GFPDFViewPage::maximumPixelCount;

Ref<OBError> pdfError(int64_t code, const std::string& message) {
    return OBError::make(std::string(GFPDFErrorDomain), code, std::string_view(message));
}

// A failure of the library on a page: too large when one of the layer's bounds refused the work.
Ref<OBError> pageError(const gfpdf_status& st, const std::string& what) {
    return pdfError(st.too_large ? GFPDFErrorTooLarge : GFPDFErrorPage, what + st.message);
}

// PDF space into pixels counted down from the top-left, the library's device space.
void toFloats(GFAffineTransform t, float out[6]) {
    out[0] = float(t.a), out[1] = float(t.b), out[2] = float(t.c), out[3] = float(t.d), out[4] = float(t.tx),
    out[5] = float(t.ty);
}

// A window of whole device pixels, counted down from the bitmap's top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    // Negative sizes count as empty too; coveredPixels and edgeStrips can produce them.
    bool isEmpty() const { return w <= 0 || h <= 0; }
};

bool tooLarge(int w, int h, Ref<OBError>* error) {
    // Multiplied as floating point, because the product of two int sides could overflow. A true
    // result means refused, with the error already set.
    if (w <= kMaximumSide && h <= kMaximumSide && GFFloat(w) * GFFloat(h) <= kMaximumPixels) return false;
    obSetError(error, pdfError(GFPDFErrorTooLarge, "The page is too large to draw at this size."));
    return true;
}

// The page drawn through the matrix into the pixel window's rows, `stride` bytes apart from the first.
bool renderInto(GFPDFDocument& pdf, int64_t index, GFAffineTransform toDevice, PixelRect window, uint8_t* first,
                size_t stride, Ref<OBError>* error) {
    float m[6];
    toFloats(toDevice, m);
    gfpdf_status st{};
    if (gfpdf_render(pdf.shim(), int(index), m, window.x, window.y, window.w, window.h, 1, first, stride, &st)) return true;
    obSetError(error, pageError(st, "The page cannot be drawn: "));
    return false;
}

// The page drawn through the matrix into the pixel window, as an image of the window.
Ref<GFImage> renderWindow(GFPDFDocument& pdf, int64_t index, GFAffineTransform toDevice, PixelRect window,
                          Ref<OBError>* error, GFBitmapFormat format = GFBitmapFormat::RGBA) {
    if (window.isEmpty() || tooLarge(window.w, window.h, error)) return nullptr;
    size_t stride = size_t(window.w) * 4;
    GFPixelBytes pixels;
    // A size within the bounds can still be more than memory allows; the caller then gets the same
    // error code as for a page over the bounds.
    try {
        pixels = GFImage::pixelBuffer(stride * size_t(window.h));
        pixels.resize(stride * size_t(window.h));
    } catch (const std::bad_alloc&) {
        obSetError(error, pdfError(GFPDFErrorTooLarge, "No memory to draw the page."));
        return nullptr;
    }
    if (!renderInto(pdf, index, toDevice, window, pixels.data(), stride, error)) return nullptr;
    // Premultiplied BGRA bytes are the layer's RGBA words on this machine.
    return GFImage::makeWithPixelBuffer(size_t(window.w), size_t(window.h), format, std::move(pixels), stride);
}

// The window's pixels the page covers whole (within the drawing layer's fixed-point grain); the rest of the
// window is its edge, which the page's clip blends.
PixelRect coveredPixels(GFRect onDevice, PixelRect window) {
    // Absorbs rounding in the transform: a page edge computed as 10.00003 still starts at pixel
    // 10, where a bare ceil would give 11.
    constexpr GFFloat grain = 1e-4;
    const int x0 = std::max(window.x, int(std::ceil(GFRectGetMinX(onDevice) - grain)));
    const int y0 = std::max(window.y, int(std::ceil(GFRectGetMinY(onDevice) - grain)));
    const int x1 = std::min(window.x + window.w, int(std::floor(GFRectGetMaxX(onDevice) + grain)));
    const int y1 = std::min(window.y + window.h, int(std::floor(GFRectGetMaxY(onDevice) + grain)));
    // Where no whole pixel is covered the size is zero or negative: a page from 10.3 to 10.8 gives
    // x0 = 11, x1 = 10 and a width of −1, which isEmpty reports.
    return {x0, y0, x1 - x0, y1 - y0};
}

// The window less the covered part: the rows above and below it, the columns beside it.
std::vector<PixelRect> edgeStrips(PixelRect window, PixelRect covered) {
    const int right = covered.x + covered.w, bottom = covered.y + covered.h;
    // The side columns span only the covered rows, so no pixel falls into two strips. For a 10 ×
    // 10 window at the origin with 8 × 7 pixels covered from (1, 2), the strips are 10 × 2 above,
    // 10 × 1 below and 1 × 7 on each side: 44 pixels, the 100 less the 56 covered.
    const PixelRect strips[] = {{window.x, window.y, window.w, covered.y - window.y},
                                {window.x, bottom, window.w, window.y + window.h - bottom},
                                {window.x, covered.y, covered.x - window.x, covered.h},
                                {right, covered.y, window.x + window.w - right, covered.h}};
    std::vector<PixelRect> out;
    for (const PixelRect& r : strips)
        if (!r.isEmpty()) out.push_back(r);
    return out;
}

// Rows of a strip of the window's pixels, copied out or back.
std::vector<uint8_t> copyStrip(const uint8_t* windowFirst, size_t stride, PixelRect window, PixelRect strip) {
    // The copy is packed, with strip.w × 4 bytes a row, while the window's rows lie stride bytes
    // apart; restoreStrip relies on the same packing.
    std::vector<uint8_t> out(size_t(strip.w) * 4 * size_t(strip.h));
    const uint8_t* from = windowFirst + size_t(strip.y - window.y) * stride + size_t(strip.x - window.x) * 4;
    for (int row = 0; row < strip.h; ++row) std::copy_n(from + size_t(row) * stride, size_t(strip.w) * 4, &out[size_t(row) * strip.w * 4]);
    return out;
}

void restoreStrip(uint8_t* windowFirst, size_t stride, PixelRect window, PixelRect strip, const std::vector<uint8_t>& kept) {
    uint8_t* to = windowFirst + size_t(strip.y - window.y) * stride + size_t(strip.x - window.x) * 4;
    for (int row = 0; row < strip.h; ++row) std::copy_n(&kept[size_t(row) * strip.w * 4], size_t(strip.w) * 4, to + size_t(row) * stride);
}

struct EdgeImage {
    PixelRect at;
    Ref<GFImage> image;
};

// The page drawn straight into the context's pixels of the window, without a buffer of its own and a copy.
// The edge pixels the page covers only in part get back what they held, and their drawn pixels come back
// as images, to be drawn through the page's clip as the copy of the whole window would have been. Nothing
// (no answer) where the context's pixels cannot stand in for that copy.
std::optional<bool> renderInPlace(GFPDFDocument& pdf, int64_t index, GFAffineTransform toDevice, GFRect onDevice,
                                  PixelRect window, GFContext& context, std::vector<EdgeImage>& edges, Ref<OBError>* error) {
    // Only a page that lands square on the pixels fills its window's covered part; a turned one (other than
    // by right angles) leaves the window's corners to the clip.
    const GFFloat grain = 1e-9 * std::max({std::fabs(toDevice.a), std::fabs(toDevice.b), std::fabs(toDevice.c), std::fabs(toDevice.d)});
    // Either b and c vanish (upright, flipped or a half turn) or a and d do (a quarter turn). The
    // tolerance grows with the largest coefficient, so the scale of the drawing does not change
    // the outcome.
    const bool square = (std::fabs(toDevice.b) <= grain && std::fabs(toDevice.c) <= grain) ||
                        (std::fabs(toDevice.a) <= grain && std::fabs(toDevice.d) <= grain);
    const PixelRect covered = coveredPixels(onDevice, window);
    // A window over the bounds gives no answer here either; the caller's copying way checks the
    // same window again and reports the failure.
    if (!square || covered.isEmpty() || tooLarge(window.w, window.h, error)) return std::nullopt;
    // Stays empty if the context does not run the callback, which tells the caller to draw by way
    // of an image instead.
    std::optional<bool> drawn;
    context.writeOpaquePixels(size_t(window.x), size_t(window.y), size_t(window.w), size_t(window.h), [&](uint8_t* first, size_t stride) {
        const std::vector<PixelRect> strips = edgeStrips(window, covered);
        std::vector<std::vector<uint8_t>> kept;
        // Saved before the render, which writes the whole window, edges included.
        for (const PixelRect& r : strips) kept.push_back(copyStrip(first, stride, window, r));
        drawn = renderInto(pdf, index, toDevice, window, first, stride, error);
        for (size_t i = 0; i < strips.size(); ++i) {
            const PixelRect& r = strips[i];
            if (*drawn) {
                // The drawn edge has to be taken out before restoreStrip overwrites it with the
                // old pixels.
                const std::vector<uint8_t> pixels = copyStrip(first, stride, window, r);
                edges.push_back({r, GFImage::makeWithPixels(size_t(r.w), size_t(r.h), GFBitmapFormat::RGB, pixels.data(), size_t(r.w) * 4)});
            }
            // Done after a failed render as well, so the partly covered pixels have their old
            // content back when the caller paints white through the clip.
            restoreStrip(first, stride, window, r, kept[i]);
        }
        return *drawn;
    });
    return drawn;
}

// Opaque pixels of the window drawn over the context's, through its clip.
void drawPixels(GFContext& context, PixelRect at, const GFImage& image) {
    context.saveGState();
    // Cancels the current matrix, so the rectangle below is in bitmap pixels. The clip set earlier
    // stays in force.
    context.concatCTM(GFAffineTransformInvert(context.ctm()));
    // From rows counted down to the context's upward y: in a bitmap 100 high, a strip at row 10
    // with 20 rows has its lower edge at 100 − 10 − 20 = 70.
    context.drawImage(GFRectMake(at.x, GFFloat(context.height()) - at.y - at.h, at.w, at.h), image);
    context.restoreGState();
}

}  // namespace

Ref<GFPDFViewPage> GFPDFViewPage::make(const Ref<GFPDFViewDocument>& document, Ref<GFPDFPage> page) {
    if (!page) return nullptr;
    return adopt(new GFPDFViewPage(document, std::move(page)));
}

// The initializer of _pdf reads page before the one of _page moves it away. Members are
// initialized in the order they are declared, so _pdf has to stay declared ahead of _page.
GFPDFViewPage::GFPDFViewPage(const Ref<GFPDFViewDocument>& document, Ref<GFPDFPage> page)
    : _document(document), _pdf(page->document()), _page(std::move(page)) {}

// Null once the view document is gone. Text and drawing do not depend on it: they go through _pdf.
Ref<GFPDFViewDocument> GFPDFViewPage::document() const { return _document.lock(); }

// Other boxes are cut to the media box: with a media box 612 wide, a crop box from 500 to 700 is
// shown from 500 to 612. A box that is missing or lies wholly outside gives the media box.
GFRect GFPDFViewPage::boundsForBox(GFPDFBox box) const {
    GFRect media = _page->boxRect(GFPDFBox::Media);
    GFRect r = _page->boxRect(box);
    if (box == GFPDFBox::Media || GFRectIsNull(r)) return media;
    GFRect cut = GFRectIntersection(r, media);
    return GFRectIsNull(cut) ? media : cut;
}

void GFPDFViewPage::loadText() {
    if (_loaded) return;
    // Set before the work, so a page whose text cannot be read is not tried again at each access;
    // the error stays until purge clears the flag.
    _loaded = true;
    _textError = nullptr;
    float ctm[6];
    gfpdf_status st{};
    if (!gfpdf_page_transform(_pdf->shim(), int(index()), ctm, &st)) {
        _textError = pageError(st, "The page's text cannot be read: ");
        return;
    }
    // Character boxes come in the space this transform leads to; its inverse brings them back to
    // the coordinates of the page's boxes, in which points and selections are given.
    GFAffineTransform toPage =
        GFAffineTransformInvert(GFAffineTransformMake(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]));
    size_t count = 0;
    gfpdf_char* chars = gfpdf_page_chars(_pdf->shim(), int(index()), maximumCharacters, &count, &st);
    // A null array without a failure is taken as a page without characters and leaves no error.
    if (!chars && st.failed) _textError = pageError(st, "The page's text cannot be read: ");
    int32_t line = -1;
    for (size_t i = 0; i < count; ++i) {
        const gfpdf_char& c = chars[i];
        // A line break is a unit of its own between two lines, never before the first. It carries
        // the number of the line it ends, and its null bounds keep it out of hit testing and
        // highlights.
        if (line >= 0 && c.line != line) _units.push_back({u'\n', GFRectNull, line});
        line = c.line;
        GFRect bounds = GFRectApplyAffineTransform(GFRectMake(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0), toPage);
        char32_t cp = char32_t(c.c);
        // Surrogate values and numbers beyond Unicode become the replacement character, so _text
        // is well-formed UTF-16.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp > 0xFFFF) {
            // A character above 0xFFFF takes two units with the same bounds: U+1F600 leaves
            // 0xF600, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            _units.push_back({char16_t(0xD800 + (cp >> 10)), bounds, line});
            _units.push_back({char16_t(0xDC00 + (cp & 0x3FF)), bounds, line});
        } else {
            _units.push_back({char16_t(cp), bounds, line});
        }
    }
    gfpdf_free(chars);
    _text.reserve(_units.size());
    // One unit of text for one entry of _units: an index into the string is an index into the
    // bounds and lines.
    for (const auto& u : _units) _text.push_back(u.unit);
    _folded = foldedForSearch(_text);
}

// Folds unit by unit and never changes the length, so a match's position holds in the unfolded
// text too: ß stays one unit instead of becoming "ss". Surrogates are left alone, so characters
// above 0xFFFF match only in the same case. The needle and the page's text must both pass through
// here.
std::u16string GFPDFViewPage::foldedForSearch(std::u16string text) {
    for (auto& u : text)
        if (u < 0xD800 || u > 0xDFFF) {
            UChar32 f = u_foldCase(u, U_FOLD_CASE_DEFAULT);
            if (f <= 0xFFFF) u = char16_t(f);
        }
    return text;
}

const std::u16string& GFPDFViewPage::text() {
    loadText();
    return _text;
}

const std::u16string& GFPDFViewPage::foldedText() {
    loadText();
    return _folded;
}

std::string GFPDFViewPage::string() { return obUTF8String(text()); }

uint64_t GFPDFViewPage::numberOfCharacters() { return text().size(); }

// Null for an index past the end, as for a line break; callers test for a null rectangle, not for
// the index.
GFRect GFPDFViewPage::characterBoundsAtIndex(uint64_t index) {
    loadText();
    return index < _units.size() ? _units[index].bounds : GFRectNull;
}

int64_t GFPDFViewPage::lineAtIndex(uint64_t index) {
    loadText();
    return index < _units.size() ? _units[index].line : -1;
}

Ref<GFPDFSelection> GFPDFViewPage::selectionForRange(OBRange range) {
    uint64_t n = numberOfCharacters();
    // Compared with what is left after the location, since location + length could wrap around.
    // With 10 characters, location 8 and length 3, 3 is more than the 2 left and the answer is
    // null.
    if (range.length == 0 || range.location >= n || range.length > n - range.location) return nullptr;
    return GFPDFSelection::make(Ref<GFPDFViewPage>(this), range);
}

uint64_t GFPDFViewPage::characterIndexAtPoint(GFPoint point) {
    loadText();
    // The character under the point, else the nearest one on the nearest line.
    uint64_t best = OBNotFound;
    GFFloat bestDistance = INFINITY;
    for (size_t i = 0; i < _units.size(); ++i) {
        GFRect r = _units[i].bounds;
        if (GFRectIsNull(r)) continue;
        if (GFRectContainsPoint(r, point)) return i;
        GFFloat dx = std::max({GFRectGetMinX(r) - point.x, 0.0, point.x - GFRectGetMaxX(r)});
        GFFloat dy = std::max({GFRectGetMinY(r) - point.y, 0.0, point.y - GFRectGetMaxY(r)});
        // A character one unit above or below costs 1000, one 300 units to the side on the point's
        // own line costs 300, so the latter wins.
        GFFloat d = dy * 1000 + dx;  // the line first, then along it
        if (d < bestDistance) bestDistance = d, best = i;
    }
    // Still OBNotFound when no character has bounds, as on a page without text.
    return best;
}

Ref<GFPDFSelection> GFPDFViewPage::selectionForEntirePage() { return selectionForRange(OBMakeRange(0, numberOfCharacters())); }

Ref<GFPDFSelection> GFPDFViewPage::selectionAtPoint(GFPoint point, GFPDFSelectionGranularity granularity, int64_t options) {
    const bool exact = options & GFPDFSelectionAtPointExact;
    // Tested against the line as a whole, so a point in a gap between two words finds the line
    // although no character lies under it.
    if (granularity == GFPDFSelectionGranularity::Line && exact) {
        // The line whose characters' bounds, taken together, hold the point.
        Ref<GFPDFSelection> whole = selectionForEntirePage();
        if (!whole) return nullptr;
        for (Ref<GFPDFSelection>& line : whole->lineSelections())
            if (GFRectContainsPoint(line->boundsForPage(this), point)) return line;
        return nullptr;
    }
    const uint64_t at = characterIndexAtPoint(point);
    // Without the exact option the nearest character counts, however far away it is.
    if (at == OBNotFound || (exact && !GFRectContainsPoint(characterBoundsAtIndex(at), point))) return nullptr;
    Ref<GFPDFSelection> selection = selectionForRange(OBMakeRange(at, 1));
    if (selection && granularity == GFPDFSelectionGranularity::Line) selection->extendSelectionToLineBoundaries();
    return selection;
}

Ref<GFPDFSelection> GFPDFViewPage::selectionFromPoint_toPoint(GFPoint from, GFPoint to) {
    uint64_t a = characterIndexAtPoint(from), b = characterIndexAtPoint(to);
    if (a == OBNotFound || b == OBNotFound) return nullptr;
    // The points may come in either order; the later character ends the range.
    if (a > b) std::swap(a, b);
    // Both end characters belong to the selection: from 3 to 5 is a length of 3.
    return selectionForRange(OBMakeRange(a, b - a + 1));
}

GFAffineTransform GFPDFViewPage::transformForBox_inRect(GFPDFBox box, GFRect rect) const {
    GFRect b = boundsForBox(box);
    // Without a box or a target there is no usable scale; the identity keeps a zero scale out of
    // the callers' matrices.
    if (GFRectIsNull(b) || GFRectIsEmpty(rect)) return GFAffineTransformIdentity;
    GFFloat minX = GFRectGetMinX(b), minY = GFRectGetMinY(b), maxX = GFRectGetMaxX(b), maxY = GFRectGetMaxY(b);
    GFFloat w = GFRectGetWidth(b), h = GFRectGetHeight(b);
    GFAffineTransform turn;
    // Turns the page upright and puts the lower-left corner of the result at the origin. For 90,
    // (x, y) goes to (y − minY, maxX − x): the box's lower-left corner ends at the upper left, a
    // clockwise quarter turn.
    switch ((rotation() / 90) * 90) {
        case 90: turn = GFAffineTransformMake(0, -1, 1, 0, -minY, maxX); break;
        case 180: turn = GFAffineTransformMake(-1, 0, 0, -1, maxX, maxY); break;
        case 270: turn = GFAffineTransformMake(0, 1, -1, 0, maxY, -minX); break;
        default: turn = GFAffineTransformMake(1, 0, 0, 1, -minX, -minY); break;
    }
    bool sideways = (rotation() / 90) % 2 == 1;
    GFFloat W = sideways ? h : w, H = sideways ? w : h;
    // The smaller ratio makes the whole page fit undistorted. A 612 × 792 page turned by 90
    // measures 792 × 612; in a rectangle of 396 × 400 the ratios are 0.5 and about 0.65, so it is
    // drawn at 0.5 and centred in the height.
    GFFloat s = std::min(GFRectGetWidth(rect) / W, GFRectGetHeight(rect) / H);
    GFAffineTransform t = GFAffineTransformConcat(turn, GFAffineTransformMakeTranslation(-W / 2, -H / 2));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(s, s));
    return GFAffineTransformConcat(
        t, GFAffineTransformMakeTranslation(GFRectGetMidX(rect), GFRectGetMidY(rect)));
}

bool GFPDFViewPage::drawWithBox_inRect_toContext(GFPDFBox box, GFRect rect, GFContext* context, Ref<OBError>* error) {
    GFRect b = boundsForBox(box);
    if (!context || GFRectIsNull(b)) return obSetError(error, pdfError(GFPDFErrorPage, "The page has no box to draw."));
    GFAffineTransform toUser = transformForBox_inRect(box, rect);
    GFRect shown = GFRectApplyAffineTransform(b, toUser);
    // Paired with the restoreGState at the end; a return in between would leave the page's clip
    // and matrix on the context.
    context->saveGState();
    // Into the bitmap's pixels, counted down from the top as the library draws.
    GFFloat height = GFFloat(context->height());
    GFAffineTransform toPixels = GFAffineTransformConcat(toUser, context->ctm());
    GFAffineTransform toDevice = GFAffineTransformConcat(toPixels, GFAffineTransformMake(1, 0, 0, -1, 0, height));
    GFRect onDevice = GFRectApplyAffineTransform(b, toDevice);
    // Rounded outward to whole pixels, then cut to the bitmap before the casts to int, so a page
    // scaled far beyond the bitmap still gives numbers that fit.
    GFRect window = GFRectIntersection(GFRectIntegral(onDevice), GFRectMake(0, 0, GFFloat(context->width()), height));
    bool ok = true, painted = false;
    if (!GFRectIsNull(window)) {
        const PixelRect w{int(GFRectGetMinX(window)), int(GFRectGetMinY(window)), int(GFRectGetWidth(window)),
                          int(GFRectGetHeight(window))};
        std::vector<EdgeImage> edges;
        // Comes before the page's clip is set. Wholly covered pixels do not need that clip; the
        // edge strips, or the copied image, are drawn through it afterwards.
        const std::optional<bool> inPlace = renderInPlace(*_pdf, index(), toDevice, onDevice, w, *context, edges, error);
        context->clipToRect(shown);
        // Three outcomes: true is drawn, false is a failed render, and no value means that the
        // image way has still to be tried.
        if (inPlace) {
            ok = painted = *inPlace;
            for (const EdgeImage& edge : edges) drawPixels(*context, edge.at, *edge.image);
        } else {
            // The library paints the page on white, so its pixels are opaque: copied, not blended.
            Ref<GFImage> image = renderWindow(*_pdf, index(), toDevice, w, error, GFBitmapFormat::RGB);
            ok = painted = bool(image);
            if (image) drawPixels(*context, w, *image);
        }
    } else {
        context->clipToRect(shown);
    }
    // Also reached when the page lies wholly outside the bitmap; ok is then still true and the
    // call succeeds.
    if (!painted) {
        // Paper where the drawing did not come: the page's whole pixel window covers it otherwise.
        context->setFillColor(GFColor::white());
        context->fillRect(shown);
    }
    if (ok) {
        // Annotations draw in page coordinates, over the page and inside its clip. After a failed
        // render they are left out, and the paper stays blank.
        context->concatCTM(toUser);
        for (const auto& a : annotations()) a->drawInContext(context);
    }
    context->restoreGState();
    return ok;
}

Ref<GFImage> GFPDFViewPage::imageForBox_scale(GFPDFBox box, GFFloat scale, Ref<OBError>* error) {
    GFRect b = boundsForBox(box);
    // Written as !(scale > 0) so that a NaN is refused along with zero and negative scales.
    if (GFRectIsNull(b) || !(scale > 0) || !std::isfinite(scale)) {
        obSetError(error, pdfError(GFPDFErrorPage, "The page has no box to draw."));
        return nullptr;
    }
    bool sideways = (rotation() / 90) % 2 == 1;
    // Whole pixels, without the rounding of the scale adding one (792 points at 150/72 are 1650 pixels).
    GFFloat W = std::ceil((sideways ? GFRectGetHeight(b) : GFRectGetWidth(b)) * scale - 1e-6);
    GFFloat H = std::ceil((sideways ? GFRectGetWidth(b) : GFRectGetHeight(b)) * scale - 1e-6);
    // Checked while the sides are still floating point; the casts to int below depend on it.
    if (W > kMaximumSide || H > kMaximumSide || W * H > kMaximumPixels) {
        obSetError(error, pdfError(GFPDFErrorTooLarge, "The page is too large to draw at this size."));
        return nullptr;
    }
    // Fits the box to the full bitmap, then flips it: a point at height y lands y below H, in rows
    // counted from the top.
    GFAffineTransform toDevice = GFAffineTransformConcat(transformForBox_inRect(box, GFRectMake(0, 0, W, H)),
                                                         GFAffineTransformMake(1, 0, 0, -1, 0, H));
    return renderWindow(*_pdf, index(), toDevice, PixelRect{0, 0, int(W), int(H)}, error);
}

namespace {

// Only an array of three numbers gives a colour; other counts mean none. A missing component reads
// as 0, and each is held between 0 and 1.
Ref<GFColor> colorOf(const GFPDFObject* array) {
    if (!array || array->count() != 3) return nullptr;
    GFFloat c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::clamp(array->objectAtIndex(i) ? array->objectAtIndex(i)->numberValue() : 0.0, 0.0, 1.0);
    return GFColor::makeRGB(c[0], c[1], c[2], 1);
}

}  // namespace

// Turns one annotation dictionary into an object; null for a subtype it does not handle, which the
// loader then skips.
Ref<GFPDFAnnotation> GFPDFViewPage::fileAnnotation(const GFPDFObject& dict) {
    auto subtype = dict.objectForKey("Subtype");
    std::string kind = subtype ? subtype->name() : "";
    GFRect bounds = GFPDFPage::rectFromArray(dict.objectForKey("Rect").get());
    auto contents = dict.objectForKey("Contents");
    std::string note = contents ? contents->text() : "";
    if (kind == "Highlight") {
        // The highlighted characters: those whose centres fall inside the marked area.
        uint64_t first = OBNotFound, last = 0;
        // Needs the page's text, so listing the annotations of a page with a highlight loads that
        // text.
        for (uint64_t i = 0; i < numberOfCharacters(); ++i) {
            GFRect r = characterBoundsAtIndex(i);
            if (GFRectIsNull(r) || !GFRectContainsPoint(bounds, {GFRectGetMidX(r), GFRectGetMidY(r)})) continue;
            if (first == OBNotFound) first = i;
            last = i;
        }
        auto a = GFPDFAnnotation::makeFromFile(GFPDFAnnotationType::Highlight, bounds);
        // One unbroken range from the first hit to the last: if characters 4, 5 and 9 lie inside
        // the area, 4 to 9 are selected, a length of 6.
        auto selection = first == OBNotFound ? nullptr : selectionForRange(OBMakeRange(first, last - first + 1));
        a->setFileFields("", -1, note, colorOf(dict.objectForKey("C").get()), selection);
        return a;
    }
    if (kind == "Link") {
        auto a = GFPDFAnnotation::makeFromFile(GFPDFAnnotationType::Link, bounds);
        std::string url;
        // −1 stands for no page to go to, as with a link that has only a URL.
        int64_t destination = -1;
        if (auto dest = dict.objectForKey("Dest")) destination = _pdf->pageIndexForDestination(dest.get());
        if (auto action = dict.objectForKey("A")) {
            auto s = action->objectForKey("S");
            std::string name = s ? s->name() : "";
            if (name == "URI") {
                auto uri = action->objectForKey("URI");
                url = uri ? uri->text() : "";
            } else if (name == "GoTo") {
                // Replaces the page from Dest when the dictionary has both entries.
                destination = _pdf->pageIndexForDestination(action->objectForKey("D").get());
            }
        }
        a->setFileFields(url, destination, "", nullptr, nullptr);
        return a;
    }
    if (kind == "Text" || kind == "FreeText") {
        auto a = GFPDFAnnotation::makeFromFile(GFPDFAnnotationType::Popup, bounds);
        a->setFileFields("", -1, note, colorOf(dict.objectForKey("C").get()), nullptr);
        return a;
    }
    return nullptr;
}

void GFPDFViewPage::loadFileAnnotations() {
    if (_annotationsLoaded) return;
    // Set before the loop, so a call that comes back to the list during loading does not start a
    // second load.
    _annotationsLoaded = true;
    auto list = _page->dictionary()->objectForKey("Annots");
    // The file decides how long the array is; the limit bounds the work and the memory spent on
    // it.
    int64_t n = list ? std::min(list->count(), maximumAnnotations) : 0;
    std::vector<Ref<GFPDFAnnotation>> found;
    for (int64_t i = 0; i < n; ++i) {
        auto dict = list->objectAtIndex(i);
        if (!dict || !dict->isDictionary()) continue;
        if (auto a = fileAnnotation(*dict)) {
            a->attachToPage(this);
            holdSelectionOf(a.get(), true);
            found.push_back(a);
        }
    }
    _annotations.insert(_annotations.begin(), found.begin(), found.end());
}

// Returns a copy of the list, so a caller can add or remove annotations while walking it.
std::vector<Ref<GFPDFAnnotation>> GFPDFViewPage::annotations() {
    loadFileAnnotations();
    return _annotations;
}

void GFPDFViewPage::addAnnotation(const Ref<GFPDFAnnotation>& annotation) {
    if (!annotation) return;
    // The file's annotations have to be in the list first: list order is drawing order, so an
    // added one lies on top of them.
    loadFileAnnotations();
    annotation->attachToPage(this);
    holdSelectionOf(annotation.get(), true);
    _annotations.push_back(annotation);
}

void GFPDFViewPage::removeAnnotation(const GFPDFAnnotation* annotation) {
    std::erase_if(_annotations, [&](const Ref<GFPDFAnnotation>& a) {
        if (a.get() != annotation) return false;
        // Undone while the list still refers to the annotation: if someone else keeps it, its
        // selection is no longer marked as held by this page.
        holdSelectionOf(a.get(), false);
        return true;
    });
}

// A highlight on this page holds its selection, which would hold this page: the page's list is the owner.
void GFPDFViewPage::holdSelectionOf(const GFPDFAnnotation* annotation, bool held) {
    const Ref<GFPDFSelection> selection = annotation->selection();
    // A selection on another page is left as it is, since it does not refer back to this one.
    if (selection && selection->page().get() == this) selection->setHeldByItsPage(held);
}

Ref<GFPDFAnnotation> GFPDFViewPage::annotationAtPoint(GFPoint point) {
    loadFileAnnotations();
    // Searched from the back, because the annotation drawn last is the one visible on top.
    for (auto it = _annotations.rbegin(); it != _annotations.rend(); ++it)
        if (GFRectContainsPoint((*it)->bounds(), point)) return *it;
    return nullptr;
}

Ref<GFImage> GFPDFViewPage::maskImageOfSize(GFSize size) {
    // The negated tests refuse NaN as well as sizes under one pixel.
    if (!(size.width >= 1) || !(size.height >= 1) || size.width > kMaximumSide || size.height > kMaximumSide) return nullptr;
    auto context = GFContext::makeBitmap(size, 1, GFBitmapFormat::RGB);
    if (!context || !drawWithBox_inRect_toContext(GFPDFBox::Crop, GFRectMake(0, 0, size.width, size.height), context.get()))
        return nullptr;
    auto image = context->makeImage();
    return image ? image->imageMask() : nullptr;
}

// Loads the text first, so a null error means that it was read without a failure, not that nobody
// has tried.
const Ref<OBError>& GFPDFViewPage::textError() {
    loadText();
    return _textError;
}

// Resets only what loadText builds; the next text access reads the page again, also after an
// error. The annotations stay, because those added by callers are not in the file and could not be
// loaded back.
void GFPDFViewPage::purge() {
    _loaded = false;
    _textError = nullptr;
    _units = {};
    _text = {};
    _folded = {};
}

void GFPDFViewPage::obRegister(OBRegistry& r) {
    r.def<GFPDFViewPage, OBObject>("GFPDFViewPage")
        .exposed("string", &GFPDFViewPage::string)
        .exposed("numberOfCharacters", &GFPDFViewPage::numberOfCharacters)
        .exposed("rotation", &GFPDFViewPage::rotation);
}
