/*
 * Turns a storage into one picture on a sublayer, with the text size fitted to the number of
 * lines. The setters replace or restyle the storage and mark the picture stale; the next layout or
 * sizeThatFits renders it, trying the fit steps in turn through an engine canvas and imager.
 * Rendering leaves behind the line fragments, the picture size and the centring flag, from which
 * layout places the sublayer and the line queries compute their rectangles. The engine lays out in
 * unscaled points, which textScale turns into this layer's points.
 */
#include "HXNoteCardStorageLayer.h"

#include "HXNoteCardLayoutContext.h"
#include "HXNoteCardShapeInfo.h"

#include "app/textbook/model/HXTemporaryObjectContext.h"
#include "app/textbook/model/RVWPStorage+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNoteCardStorageLayer);

namespace {

enum Property : int32_t {
    kFontSize = 17, kFontColor = 18, kCharacterFill = 37, kFirstLineIndent = 80, kLeftIndent = 81, kLineSpacing = 85,
    kIndent87 = 87, kIndent88 = 88, kParagraphFill = 94, kStroke = 517,
};

// Short texts show large: each step is tried in turn until the text has at least its number of lines.
struct FitStep {
    double fontSize;
    size_t minimumLines;
    double lineSpacing;
};
// Order matters: the first step whose line count is reached wins, and only the very first means
// text from the top. Six lines at 35 points miss the ten of the first step but pass the four of
// the second, so they keep size 35 and are centred.
constexpr FitStep kFitSteps[] = {{35, 10, 42}, {35, 4, 42}, {40, 3, 48}, {50, 2, 60}, {60, 1, 72}};
constexpr int32_t kFitLineSpacingMode = 1;

GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->scale() : 1;
}

double luminance(const RVUColor& color) {
    // The weights add up to 1, so a grey's luminance equals its white value. Pure yellow gives
    // 0.2126 + 0.7152 = 0.9278 and counts as light in fixUpColors; pure red gives 0.2126 and does
    // not.
    const GFRGBA c = color.gfColor()->rgba();
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

// Light or highlighted text stays readable on the white card.
void fixUpColors(RVSStyle* style) {
    static const Ref<RVUColor> dark = RVUColor::colorWithWhite_alpha(double(26 / 255.0f), 1);
    bool filled = false;
    // Fills go first: where one is removed the text turns dark whatever its colour was, since a
    // colour that suited the fill may not show on white. Without a fill only a light colour is
    // replaced, and a style with no colour of its own is left without one.
    for (int32_t fill : {kCharacterFill, kParagraphFill})
        if (!style->valueForProperty(fill).isNull()) {
            style->setValue_forProperty(OBValue(), fill);
            filled = true;
        }
    if (filled) style->setValue_forProperty(OBValue(Ref<OBObject>(dark)), kFontColor);
    if (Ref<RVUColor> colour = style->valueForProperty(kFontColor).objectAs<RVUColor>(); colour && luminance(*colour) > 0.5)
        style->setValue_forProperty(OBValue(Ref<OBObject>(dark)), kFontColor);
}

// The tallest picture the drawing layer can make at this width, in unscaled points.
double cappedHeight(double width, double viewScale) {
    // The width counts as at least one pixel, which keeps the division below finite.
    const double widthPixels = std::max(1.0, std::ceil(width * viewScale));
    // The rows are bounded both by the longest side allowed and by the pixel total shared out over
    // the width. One row is then held back for rounding up to whole pixels: if 4000 rows were
    // allowed at scale 2, the result would be 3999 / 2 = 1999.5 points.
    const double pixels = std::min(kRVDBitmapMaximumDimension, std::floor(kRVDBitmapMaximumPixelCount / widthPixels));
    return std::max(0.0, (pixels - 1) / viewScale);
}

struct Rendered {
    Ref<GFImage> image;
    GFRect area = GFRectNull;  // unscaled: the part of the layout the picture shows
    std::vector<RVWPLineFragment> lines;
};

// The shape drawn through the document's imager, cut to the drawing layer's limits; only the lines in the
// picture are kept.
Rendered render(RVWPShapeInfo* shape, double viewScale, OBObject* documentRoot) {
    Rendered out;
    Ref<RVDImager> imager = RVDImager::makeWithDocumentRoot(documentRoot);
    imager->setViewScale(GFFloat(viewScale));
    RVDCanvas* canvas = imager->canvas();
    canvas->setInfosToDisplay({Ref<RVDInfo>(shape)});
    canvas->layoutIfNeeded();
    GFRect area = canvas->unscaledContentBounds();
    // An empty layout returns neither picture nor lines. The negated comparisons also catch sizes
    // that are not numbers.
    if (GFRectIsNull(area) || !(area.size.width > 0) || !(area.size.height > 0)) return out;
    // The width is cut before the height, because the rows allowed depend on the final width.
    area.size.width = std::min<double>(area.size.width, (kRVDBitmapMaximumDimension - 1) / viewScale);
    area.size.height = std::min(area.size.height, cappedHeight(area.size.width, viewScale));
    imager->setUnscaledClipRect(area);
    out.image = imager->GFImageForInfo(shape);
    // Without an image the lines stay empty too, so renderStep counts zero and its step fails.
    if (!out.image) return out;
    out.area = area;
    auto* shapeRep = dynamic_cast<RVWPShapeRep*>(canvas->repForInfo(shape));
    // A line that starts inside the picture is kept even if the lower edge cuts through it.
    if (RVWPRep* text = shapeRep ? shapeRep->containedRep() : nullptr)
        for (const Ref<RVWPColumn>& column : text->columns())
            for (const RVWPLineFragment& line : column->lineFragments())
                if (line.top < GFRectGetMaxY(area)) out.lines.push_back(line);
    return out;
}
}  // namespace

HXNoteCardStorageLayer::HXNoteCardStorageLayer() = default;
HXNoteCardStorageLayer::~HXNoteCardStorageLayer() = default;

Ref<HXNoteCardStorageLayer> HXNoteCardStorageLayer::make() {
    Ref<HXNoteCardStorageLayer> layer = adopt(new HXNoteCardStorageLayer());
    // Layout and rendering use _imageLayer without a null check, so it must exist before the layer
    // is handed out.
    layer->setUpImageLayer();
    return layer;
}

void HXNoteCardStorageLayer::setUpImageLayer() {
    _imageLayer = RVDNoDefaultImplicitActionLayer::make();
    _imageLayer->setContentsGravity(std::string(UXGravityResizeAspect));
    addSublayer(_imageLayer.get());
}

void HXNoteCardStorageLayer::invalidateImage() {
    // Only marks the picture stale, so several setters in a row cost one rendering, at the next
    // layout or sizeThatFits.
    _storageImageValid = false;
    setNeedsLayout();
}

void HXNoteCardStorageLayer::showStorage(Ref<RVWPStorage> storage) {
    _storage = std::move(storage);
    invalidateImage();
}

void HXNoteCardStorageLayer::setStorage_range(RVWPStorage* storage, OBRange range) {
    if (!storage) {
        RVU_ASSERT_FAILURE("-[HXNoteCardStorageLayer setStorage:range:]", "invalid nil value for '%s'", "storage");
        return;
    }
    const uint64_t length = storage->length();
    // Comparing with what is left after the location avoids adding location and length, which
    // could overflow. The subtraction cannot wrap, because the first test has already ruled out a
    // location past the end.
    if (range.location > length || range.length > length - range.location) {
        RVU_ASSERT_FAILURE("-[HXNoteCardStorageLayer setStorage:range:]", "Annotation out of range for storage.");
        // The length is kept if the storage can hold it and the range ends at the storage's end:
        // {25, 10} in 30 characters becomes {20, 10}, while a length of 50 becomes the whole
        // storage.
        range.length = std::min(range.length, length);
        range.location = length - range.length;
    }
    // The copy is made in a temporary context, so the document's own storage is not restyled by
    // the fitting. _context holds on to it; setText_context uses the caller's context instead and
    // leaves this field alone.
    _context = HXTemporaryObjectContext::temporaryContextForDocumentContext(storage->context());
    showStorage(initTemporaryWithContext_storage_range(_context.get(), storage, range));
}

void HXNoteCardStorageLayer::setText_context(const std::string& text, RVPObjectContext* context) {
    showStorage(initTemporaryWithContext_string(context, text));
}

void HXNoteCardStorageLayer::setFontFamily_textColor_underlineColor_characterSpacing_lineSpacingMode_lineSpacingAmount_alignment(
    const std::string& family, RVUColor* textColor, RVUColor* underlineColor, double characterSpacing, int32_t lineSpacingMode,
    double lineSpacingAmount, int32_t alignment) {
    if (!_storage) return;
    Ref<RVWPLineSpacing> spacing = RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingMode(lineSpacingMode), lineSpacingAmount);
    // The size goes in as 0 because renderStep sets the real one on every paragraph before
    // drawing. The line spacing given here is likewise replaced by that of the fit step.
    setFontFamily_fontSize_textColor_underlineColor_underlineWidth_lineSpacing_characterSpacing_alignment_stripOtherAttributes(
        _storage.get(), &family, 0, textColor, underlineColor, 0, spacing.get(), characterSpacing, alignment, true);
    invalidateImage();
}

void HXNoteCardStorageLayer::setCardTextSettings(RVUColor* underlineColor, double characterSpacing, int32_t alignment) {
    // Only the family name is read, so the size 12 has no effect on the card. The name is looked
    // up once and reused.
    static const std::string family = RVUFont::systemFontOfSize(12)->familyName();
    setFontFamily_textColor_underlineColor_characterSpacing_lineSpacingMode_lineSpacingAmount_alignment(
        family, RVUColor::colorWithWhite_alpha(0, 1).get(), underlineColor, characterSpacing, 0, 1.0, alignment);
}

void HXNoteCardStorageLayer::setFontSize_lineSpacingMode_lineSpacingAmount(double size, int32_t mode, double amount) {
    Ref<RVWPLineSpacing> spacing = RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingMode(mode), amount);
    setFontSize_lineSpacing(size, spacing.get());
}

void HXNoteCardStorageLayer::setFontSize_lineSpacing(double size, RVWPLineSpacing* lineSpacing) {
    if (!_storage) return;
    // The styles of the shown storage are changed in place. Zero indents remove the offsets the
    // text had on its page, and a null spacing leaves the paragraphs' spacing as it is.
    modifyEachParagraphStyleWithBlock(_storage.get(), [&](RVSStyle* style) {
        style->setValue_forProperty(OBValue(size), kFontSize);
        for (int32_t indent : {kFirstLineIndent, kLeftIndent, kIndent87, kIndent88}) style->setValue_forProperty(OBValue(0.0), indent);
        if (lineSpacing) style->setValue_forProperty(OBValue(Ref<OBObject>(lineSpacing)), kLineSpacing);
        fixUpColors(style);
    });
    modifyEachCharacterStyleWithBlock(_storage.get(), [&](RVSStyle* style) {
        // The size is written only where a character style sets its own; writing it everywhere
        // would add overrides to styles that have none.
        if (!style->valueForProperty(kFontSize).isNull()) style->setValue_forProperty(OBValue(size), kFontSize);
        fixUpColors(style);
    });
    replaceListLabelTypeNumberWithBullet(_storage.get());
    // renderStep comes through here as well, so the picture is marked stale again by each step it
    // tries.
    invalidateImage();
}

double HXNoteCardStorageLayer::textScale() const {
    const double s = layoutContext() ? layoutContext()->textScale() : 1.0;
    // Anything not above zero becomes 1, because the layout width is divided by this value.
    return s > 0 ? s : 1.0;
}

double HXNoteCardStorageLayer::bodyHeight() const { return layoutContext() ? layoutContext()->noteCardBodyHeight() : bounds().size.height; }

// Restyles the storage, wraps it in a new shape, draws it and stores the outcome, overwriting that
// of the step before. The result says whether the text reached the wanted number of lines. The
// storage must be set; updateStorageImageWithSize checks that.
bool HXNoteCardStorageLayer::renderStep(double width, double fontSize, int32_t mode, double amount, size_t minimumLines) {
    setFontSize_lineSpacingMode_lineSpacingAmount(fontSize, mode, amount);
    RVPObjectContext* context = _storage->context();
    Ref<RVWPShapeStyle> style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "noteCard", nullptr, false);
    style->setValue_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStroke);
    Ref<HXNoteCardShapeInfo> shape = HXNoteCardShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, RVDInfoGeometry::makeWithWidth(GFFloat(width)), style, _storage);
    // Several paragraphs keep equation alignment; a single one follows the paragraph alignment
    // instead.
    shape->setIgnoreEquationAlignment(_storage->paragraphCount() == 1);
    Ref<RVKDocumentRoot> root = context ? context->documentRoot() : nullptr;
    // Both scales go into the picture, so it has one pixel for each screen pixel. A 600 point wide
    // card at text scale 1.5 on a screen of scale 2 is laid out 400 wide, drawn at scale 3 as 1200
    // pixels, and shown 600 points wide again.
    Rendered r = render(shape.get(), textScale() * screenScale(), root.get());
    _lines = std::move(r.lines);
    _pendingImage = r.image;
    _imageSize = r.image ? GFSize{r.area.size.width * textScale(), r.area.size.height * textScale()} : GFSize{0, 0};
    _renderedFontSize = fontSize;
    return _lines.size() >= minimumLines;
}

void HXNoteCardStorageLayer::updateStorageImageWithSize(GFSize size) {
    if (!_storage) {
        RVU_ASSERT_FAILURE("-[HXNoteCardStorageLayer i_updateStorageImageWithSize:]", "invalid nil value for '%s'", "_storage");
        return;
    }
    // Once drawn, the picture is kept whatever size is passed in, until invalidateImage clears the
    // flag.
    if (_storageImageValid) return;
    const double width = size.width / textScale();
    size_t used = 0;
    // If no step is satisfied, as with a text that yields no lines, the loop runs out and the
    // rendering of the last step, at 60 points, is the one shown.
    for (; used < std::size(kFitSteps); ++used) {
        const FitStep& step = kFitSteps[used];
        if (renderStep(width, step.fontSize, kFitLineSpacingMode, step.lineSpacing, step.minimumLines)) break;
    }
    // Zero means that the first step passed with ten lines or more, which start at the top; each
    // other outcome is centred.
    _centerVertically = used != 0;
    _imageLayer->setContents(_pendingImage);
    _pendingImage = nullptr;
    // Must come after the loop, since each step clears the flag; set earlier, it would be lost and
    // every layout would render again.
    _storageImageValid = true;
}

GFRect HXNoteCardStorageLayer::lineRect(const RVWPLineFragment& line) const {
    const double s = textScale();
    return {{line.origin.x * s, line.top * s}, {line.width * s, line.height * s}};
}

GFSize HXNoteCardStorageLayer::sizeThatFits(GFSize size) {
    if (!_storage) return size;
    // Measuring renders the picture, and the layout that follows reuses it.
    updateStorageImageWithSize(size);
    const double body = bodyHeight();
    // A picture taller than the body gives its own height, so the card can scroll; otherwise the
    // body height is rounded down. With a body of 446.7, a picture of 300 gives 446 and one of 900
    // gives 900.
    return {size.width, _imageSize.height > body ? _imageSize.height : double(std::floor(float(body)))};
}

void HXNoteCardStorageLayer::storageLayoutSublayers() {
    if (!_storage) return;
    const GFRect b = bounds();
    // Must run first: it sets the centring flag, the picture size and the lines that the placement
    // below reads.
    updateStorageImageWithSize(b.size);
    double y = 0;
    // Puts the middle of the text, not of the picture, on the middle of the bounds: with bounds
    // 446 high and a text centre at 60, the picture starts at 223 - 60 = 163.
    if (_centerVertically && _imageSize.height < bodyHeight()) y = GFRectGetMidY(b) - textVerticalCenter();
    _imageLayer->setFrame({{b.origin.x, y}, {b.size.width, _imageSize.height}});
}

void HXNoteCardStorageLayer::impl_layoutSublayers() { storageLayoutSublayers(); }

// The middle between the first line's top and the last line's baseline; a line with a very tall element
// centres the whole picture instead.
double HXNoteCardStorageLayer::textVerticalCenter() const {
    if (_lines.empty()) return _imageSize.height / 2;
    const RVWPLineFragment& first = _lines.front();
    const RVWPLineFragment& last = _lines.back();
    const double B = first.origin.y, F = first.ascent, L = last.origin.y, T = last.descent, U = last.ascent;
    if (B > 2 * F || T > 2 * U) return _imageSize.height / 2;
    // With a first baseline at 50, an ascent of 40 and a last baseline at 110, the top is 10 and
    // the middle 10 + (110 - 10) / 2 = 60, or 90 at text scale 1.5.
    return ((B - F) + (L - (B - F)) / 2) * textScale();
}

GFRect HXNoteCardStorageLayer::contentFrame() {
    // Pending changes are laid out first, so the frame belongs to the current text.
    layoutIfNeeded();
    return _imageLayer->frame();
}

void HXNoteCardStorageLayer::setLayoutContext(HXNoteCardLayoutContext* context) {
    // The context supplies the text scale and body height, so it is stored before the picture is
    // marked stale for them.
    HXNoteCardBodyLayer::setLayoutContext(context);
    invalidateImage();
}

GFRect HXNoteCardStorageLayer::textFrame() {
    GFRect all = GFRectNull;
    i_performWithEachLine([&](GFRect r, double) { all = GFRectIsNull(all) ? r : GFRectUnion(all, r); });
    return all;
}

void HXNoteCardStorageLayer::i_performWithEachLine(const std::function<void(GFRect, double)>& block) {
    // Reads the lines and the sublayer's frame as they stand, without laying out. After a change
    // the caller must lay out first, or the rectangles belong to the previous text.
    for (const RVWPLineFragment& line : _lines) {
        const GFRect r = _imageLayer->convertRect_toLayer(lineRect(line), this);
        const GFPoint base = _imageLayer->convertPoint_toLayer({0, line.origin.y * textScale()}, this);
        block(r, base.y);
    }
}

void HXNoteCardStorageLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardStorageLayer;
    // The factory goes through make, so an instance created by name has its image layer too.
    r.def<C, HXNoteCardBodyLayer>("HXNoteCardStorageLayer")
        .factory([] { return Ref<OBObject>(C::make()); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_imageLayer", &C::_imageLayer)
        .ivar("_imageSize", &C::_imageSize)
        .ivar("_storage", &C::_storage)
        .ivar("_storageImageValid", &C::_storageImageValid)
        .ivar("_centerVertically", &C::_centerVertically)
        .ivar("_context", &C::_context)
        .exposed("textFrame", &C::textFrame)
        .exposed("numberOfLines", &C::numberOfLines)
        .exposed("setFontSize:", &C::setFontSize);
}
