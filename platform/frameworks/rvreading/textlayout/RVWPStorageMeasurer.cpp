/*
 * Measures text by laying its storage out through RVWPText with no page and reading the column
 * that comes back. Both measurements work from the storage and the optional paragraph style set by
 * the two makers, and each call lays the text out afresh, so no result is kept between calls. The
 * block size comes from the column's frame, the one-line metrics from its first line fragment.
 */
#include "RVWPStorageMeasurer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPFontCache.h"
#include "platform/frameworks/rvreading/textlayout/RVWPText.h"

OB_REGISTERS(RVWPStorageMeasurer);

namespace {
constexpr double kOneLineWidth = 1.0e6;  // wide enough that only breaks end the line
}

// Leaves the paragraph style null, so paragraphs without a style get no fallback and an empty
// storage reports an ascent and descent of 0.
Ref<RVWPStorageMeasurer> RVWPStorageMeasurer::makeWithStorage(RVWPStorage* storage) {
    if (!storage) return nullptr;
    Ref<RVWPStorageMeasurer> m = adopt(new RVWPStorageMeasurer());
    m->_storage = Ref<RVWPStorage>(storage);
    return m;
}

Ref<RVWPStorageMeasurer> RVWPStorageMeasurer::makeWithString_paragraphStyle(std::string_view string, RVSStyle* paragraphStyle) {
    if (!paragraphStyle) return nullptr;
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(paragraphStyle->context(), false);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        paragraphStyle->context(), string, RVWPStorageKindTextBox, sheet.get(), paragraphStyle);
    Ref<RVWPStorageMeasurer> m = makeWithStorage(storage.get());
    // Serves twice: as the fallback for paragraphs without a style, and as the source of the font
    // for an empty line.
    m->_paragraphStyle = Ref<RVSStyle>(paragraphStyle);
    return m;
}

GFSize RVWPStorageMeasurer::sizeForWidth(double width) {
    Ref<RVWPText> text = RVWPText::makeWithParagraphStyle_columnStyle(_paragraphStyle.get(), nullptr);
    // The width is a ceiling, not the answer: with a zero minimum, text whose widest line ends at
    // 120 in a width of 300 comes back 120 wide plus the right inset.
    Ref<RVWPColumn> column = text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
        _storage.get(), {0, 0}, {width, 1.0e7}, {0, 0}, 0, 0, RVWPTextFlagAutosizeWidth | RVWPTextFlagAutosizeHeight);
    return column ? column->frameBounds().size : GFSize{0, 0};
}

double RVWPStorageMeasurer::oneLineTypographicBounds(double* ascent, double* descent) {
    // Zeroed first so that the early returns below leave defined values behind the pointers.
    if (ascent) *ascent = 0;
    if (descent) *descent = 0;
    if (_storage->length() == 0) {
        // An empty line, as tall as the style's font: what a line of glyphs would stand on.
        Ref<GFFont> font = _paragraphStyle ? RVWPFastCreateFontForStyle(nullptr, _paragraphStyle.get()) : nullptr;
        if (font && ascent) *ascent = font->ascent();
        if (font && descent) *descent = font->descent();
        return 0;
    }
    Ref<RVWPText> text = RVWPText::makeWithParagraphStyle_columnStyle(_paragraphStyle.get(), nullptr);
    // No width autosizing here, because the width is read from the line fragment and not from the
    // column's frame.
    Ref<RVWPColumn> column = text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
        _storage.get(), {0, 0}, {kOneLineWidth, 1.0e7}, {0, 0}, 0, 0, RVWPTextFlagAutosizeHeight);
    const RVWPLineFragment* line = column ? column->lineFragmentAtIndex(0) : nullptr;
    if (!line) return 0;
    if (ascent) *ascent = line->ascent;
    if (descent) *descent = line->descent;
    return line->width;
}

void RVWPStorageMeasurer::obRegister(OBRegistry& r) {
    r.def<RVWPStorageMeasurer, OBObject>("RVWPStorageMeasurer").factory({});
}
