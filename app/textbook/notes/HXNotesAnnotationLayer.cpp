/*
 * Shows a passage or a note's text as one image, drawn from a temporary storage the layer makes
 * for itself. Setting a text or a range replaces that storage and marks the image stale; the next
 * size request or layout pass draws it again, and both share the result. The same drawing fills
 * the line fragments from which textFrame is worked out, so that frame is null until something was
 * drawn.
 */
#include "HXNotesAnnotationLayer.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/layout/reps/RVDImager+HXAdditions.h"
#include "app/textbook/model/HXTemporaryObjectContext.h"
#include "app/textbook/model/RVWPStorage+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXLayerProperties.h"

#include <algorithm>

OB_REGISTERS(HXNotesAnnotationLayer);

namespace {

// The family of the system font at that size, black, no underline, single character spacing, the book's
// other looks stripped.
void format(RVWPStorage* storage, double familySize, double fontSize, int32_t lineSpacingMode, double lineSpacingAmount) {
    // Changes the storage in place and strips its other attributes, so it is meant for the layer's
    // temporary storages and not for a storage of the book.
    const std::string family = RVUFont::systemFontOfSize(familySize)->familyName();
    Ref<RVWPLineSpacing> spacing = RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingMode(lineSpacingMode), lineSpacingAmount);
    setFontFamily_fontSize_textColor_underlineColor_underlineWidth_lineSpacing_characterSpacing_alignment_stripOtherAttributes(
        storage, &family, fontSize, RVUColor::colorWithWhite_alpha(0, 1).get(), nullptr, 0, spacing.get(), 0, 0, true);
}

}  // namespace

Ref<HXNotesAnnotationLayer> HXNotesAnnotationLayer::makeWithAnnotation_maxLines(HXCachedAnnotation* annotation, uint64_t maxLines) {
    Ref<HXNotesAnnotationLayer> layer = adopt(new HXNotesAnnotationLayer());
    layer->_annotation = Ref<HXCachedAnnotation>(annotation);
    layer->_maxLines = maxLines;
    layer->_imageLayer = UXLayer::make();
    // Keeps the text's proportions when the layer's bounds differ from the size the image was
    // drawn at.
    layer->_imageLayer->setContentsGravity(std::string(UXGravityResizeAspect));
    layer->addSublayer(layer->_imageLayer.get());
    return layer;
}

// The one place where the storage changes. The flag and the lines are reset with it, so neither an
// old image nor an old text frame is taken for the new text.
void HXNotesAnnotationLayer::showStorage(Ref<RVWPStorage> storage) {
    _storage = std::move(storage);
    _storageImageValid = false;
    _lines.clear();
    setNeedsLayout();
}

void HXNotesAnnotationLayer::setStorage_range(RVWPStorage* storage, OBRange range) {
    if (!storage) {
        RVU_ASSERT_FAILURE("-[HXNotesAnnotationLayer setStorage:range:]", "invalid nil value for '%s'", "storage");
        return;
    }
    const uint64_t length = storage->length();
    // Clamped in two steps so the subtraction cannot go below zero. In a storage of 100 characters
    // {90, 20} becomes {90, 10}, and {120, 5} becomes {100, 0}, an empty passage;
    // kMaxPassageLength may shorten it further.
    const uint64_t start = std::min<uint64_t>(range.location, length);
    const uint64_t count = std::min({range.length, length - start, kMaxPassageLength});
    // The temporary context is made first because the new storage is created in it, and it is kept
    // in a member along with that storage.
    _context = HXTemporaryObjectContext::temporaryContextForDocumentContext(storage->context());
    showStorage(initTemporaryWithContext_storage_range(_context.get(), storage, {start, count}));
}

void HXNotesAnnotationLayer::setText_context(const std::string& text, RVPObjectContext* context) {
    std::string bounded = text.substr(0, std::min<size_t>(text.size(), kMaxPassageLength));
    // Looks at the byte after the cut: the form 10xxxxxx continues a UTF-8 character. If the cut
    // falls after two bytes of a three-byte character, both are dropped, and the loop stops when
    // the next byte starts a character.
    while (!bounded.empty() && bounded.size() < text.size() && (static_cast<unsigned char>(text[bounded.size()]) & 0xC0) == 0x80)
        bounded.pop_back();  // not inside a character
    showStorage(initTemporaryWithContext_string(context, bounded));
    if (_storage) format(_storage.get(), 12, 0, 0, 1.0);
}

// Draws the text if needed, so the answer is the real size of the image and the following layout
// can reuse it. Without a storage the proposed size is returned unchanged.
GFSize HXNotesAnnotationLayer::sizeThatFits(GFSize size) {
    if (!_storage) return size;
    updateStorageImageWithSize(size);
    return _imageSize;
}

void HXNotesAnnotationLayer::updateStorageImageWithSize(GFSize size) {
    if (!_storage) {
        RVU_ASSERT_FAILURE("-[HXNotesAnnotationLayer i_updateStorageImageWithSize:]", "invalid nil value for '%s'", "_storage");
        return;
    }
    // The flag depends on the storage and not on the size: an image drawn for one width is kept
    // until another storage is shown.
    if (_storageImageValid) return;
    format(_storage.get(), kFontSize, kFontSize, 4, 3.0);
    RVPObjectContext* context = _storage->context();
    Ref<RVKDocumentRoot> root = context ? context->documentRoot() : nullptr;
    std::vector<RVWPLineFragment> lines;
    // The width limits the lines and _maxLines their number, with the last one truncated if the
    // text goes on; the height of the given size plays no part.
    Ref<RVUImage> image =
        hxImagerImageForStorage_maxWidth_lines_layoutRect_useCullingRect_maxLines_allowsLastLineTruncation_contentsScale_documentRoot(
            _storage.get(), size.width, &lines, nullptr, false, int64_t(_maxLines), true, contentsScale(), root.get());
    _lines = std::move(lines);
    _imageLayer->setContents(image ? image->GFImageForNaturalSize() : nullptr);
    _imageSize = image ? image->size() : GFSize{0, 0};
    // Set even when no image came back, so a text that cannot be drawn is not tried again at each
    // layout; its size is then zero.
    _storageImageValid = true;
}

// The smallest rectangle around the drawn lines, null if there are none. Two lines from x 0 with
// tops 0 and 20, widths 100 and 60 and height 18 give a width of 100 and a height of 38.
GFRect HXNotesAnnotationLayer::textFrame() const {
    GFRect all = GFRectNull;
    for (const RVWPLineFragment& line : _lines) {
        const GFRect r{{line.origin.x, line.top}, {line.width, line.height}};
        all = GFRectIsNull(all) ? r : GFRectUnion(all, r);
    }
    return all;
}

void HXNotesAnnotationLayer::impl_layoutSublayers() {
    // The superclass lays out first, so the frame set on the image layer below is the one that
    // stays.
    obSendSuper<void>(this, obClassOf<UXLayer>(), OB_SEL("layoutSublayers"));
    if (!_storage) return;
    const GFRect b = bounds();
    updateStorageImageWithSize(b.size);
    _imageLayer->setFrame(b);
}

void HXNotesAnnotationLayer::obRegister(OBRegistry& r) {
    using C = HXNotesAnnotationLayer;
    r.def<C, UXLayer>("HXNotesAnnotationLayer")
        .factory({})
        .ivar("_storage", &C::_storage)
        .ivar("_imageLayer", &C::_imageLayer)
        .ivar("_imageSize", &C::_imageSize)
        .exposed("annotation", &C::annotation)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers);
}
