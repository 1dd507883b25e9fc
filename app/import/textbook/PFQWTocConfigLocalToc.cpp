/*
 * Turns the text box of a local table of contents into a scrolling, linked viewport on the page.
 * At the end tag it takes the element's single child shape, and if its storage has no smart fields
 * yet, it walks the tile's entries and lays hyperlinks over their texts line by line. It then
 * measures the storage, wraps it in a viewport in the box's place and floats that on the page. The
 * tile model supplies texts and targets, while the storage is searched and marked in place, so the
 * viewport shows the same storage.
 */
#include "app/import/textbook/PFQWTocConfigLocalToc.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/textbook/PFQWTocConfigDrawablePlacement.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"

#include <optional>

OB_REGISTERS(PFQWTocConfigLocalToc);

namespace {

constexpr int32_t kStroke = 517;
constexpr uint64_t kCaseInsensitive = 1;

bool found(OBRange range) { return range.location != OBNotFound; }

// An end before the position gives an empty range instead of a wrapped unsigned length: from(10,
// 4) is {10, 0}.
OBRange from(uint64_t position, uint64_t end) { return {position, end > position ? end - position : 0}; }

// The next paragraph break at or after the position, or none.
OBRange nextParagraphBreak(RVWPStorage* storage, uint64_t position) {
    // At or past the end there is nothing to search, so the search is not tried.
    if (position >= storage->length()) return OBInvalidRange;
    return storage->rangeOfString_searchOptions_range("\n", 0, from(position, storage->length()));
}

// A title as the storage holds it: each line separator after a zero-width space, carriage returns gone.
std::string storedTitle(const std::string& title) {
    // Titles must match the storage character for character, or the search misses them. "One", a
    // carriage return, U+2028, "Two" becomes "One", U+200B, U+2028, "Two". The separator is three
    // bytes long in UTF-8; the space is put in at its first byte, and the loop then copies all
    // three.
    std::string out;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == '\r') continue;
        if (title.compare(i, 3, "\u2028") == 0) out += "\u200B";
        out += title[i];
    }
    return out;
}

Ref<RVDInfoGeometry> geometryOf(GFPoint position, GFSize size) { return RVDInfoGeometry::makeWithPosition_size_angle(position, size); }

// A shape style in the page's sheet that draws no stroke.
Ref<RVWPShapeStyle> strokelessStyle(RVPObjectContext* context, RVSStylesheet* sheet) {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStroke);
    Ref<RVWPShapeStyle> style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "", map.get(), false);
    // Without a sheet the style is still returned, just not registered anywhere.
    if (sheet) sheet->addStyle(style.get());
    return style;
}

// The viewport that scrolls the text box's storage, in the box's place.
Ref<HXWViewportInfo> viewportForShape(RVWPShapeInfo* shape, PFQWTocConfigState* state) {
    // The caller has already checked that the shape has a storage; it is used below without a
    // further test.
    RVPObjectContext* context = state->rvpContext();
    const GFPoint position = shape->geometry() ? shape->geometry()->position() : GFPoint{};
    GFSize size = shape->geometry() ? shape->geometry()->size() : GFSize{};
    // The extra 2 points run through all the widths below. A box 200 wide becomes 202: the text is
    // measured and laid out at 201, and the canvas is 200 wide. The shape itself is widened as
    // well. A shape without geometry counts as zero in size and position.
    size.width += 2;
    shape->setGeometry(geometryOf(position, size));
    Ref<HXWViewportInfo> viewport = HXWViewportInfo::makeWithContext_geometry(context, geometryOf(position, size));
    // Built whether or not the shape has a style of its own, and used only when it has none.
    Ref<RVDShapeStyle> background(strokelessStyle(context, state->stylesheet()));
    viewport->setBackgroundShape(RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, geometryOf(position, size), shape->shapeStyle() ? Ref<RVDShapeStyle>(shape->shapeStyle()) : background,
        Ref<RVDPathSource>(shape->pathSource())));
    viewport->setStroke(RVDStroke::emptyStroke());
    RVWPStorage* storage = shape->containedStorage();
    const double height = RVWPStorageMeasurer::makeWithStorage(storage)->sizeForWidth(size.width - 1).height;
    // The 10 extra points match the offset of the content below: text measured at 500 high gives a
    // canvas 510 high, with the text running from 10 to 510.
    viewport->setCanvasSize({size.width - 2, height + 10});
    viewport->setContentPadding(0);
    // Same width and height as the measurement above; another width could wrap the lines
    // differently and make the canvas height wrong.
    Ref<RVWPShapeInfo> content = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, geometryOf({0, 10}, {size.width - 1, height}), strokelessStyle(context, state->stylesheet()),
        Ref<RVWPStorage>(storage));
    viewport->setCanvasInfos({Ref<RVDDrawableInfo>(content)});
    return viewport;
}

}  // namespace

// Moves one cursor forward through the storage, one line per entry. Take "1 Intro 5" and "2 Maps
// 9" on two lines: "1" matches at 0, "Intro" at 2 and "5" at 8, which leaves the cursor at 9; the
// break found there moves it to 10, where the second entry starts. That first entry adds three
// links if the storage accepts them all. Returns the number accepted, 0 without a tile or storage.
size_t PFQWTocConfigLocalToc::linkEntriesOfTile_inStorage(const HXTOCTileModel* tile, RVWPStorage* storage,
                                                          RVPObjectContext* context) {
    if (!tile || !storage) return 0;
    size_t added = 0;
    uint64_t position = 0;
    for (const Ref<HXTOCTileModelEntry>& entry : tile->landscapeEntries()) {
        // A null entry uses up no line: the cursor stays for the entry after it.
        if (!entry) continue;
        const std::optional<std::string> page = entry->displayPageNumber();
        // The order matters, since each search starts where the previous match ended: identifier,
        // title, page number, from left to right. Empty texts are left out, as they would mark
        // nothing.
        const std::optional<std::string> texts[] = {
            entry->sectionIdentifier().empty() ? std::nullopt : std::optional(entry->sectionIdentifier()),
            entry->title().empty() ? std::nullopt : std::optional(storedTitle(entry->title())),
            page && !page->empty() ? page : std::nullopt,
        };
        Ref<OBURL> url = entry->modelLink() ? entry->modelLink()->url() : nullptr;
        for (const std::optional<std::string>& text : texts) {
            if (!text) continue;
            const OBRange lineBreak = nextParagraphBreak(storage, position);
            const uint64_t lineEnd = found(lineBreak) ? lineBreak.location + lineBreak.length : storage->length();
            // Bounded by the end of the current line, so a text missing here cannot match in a
            // later entry's line. Case is ignored, so a title shown in capitals is still found.
            const OBRange match = storage->rangeOfString_searchOptions_range(*text, kCaseInsensitive, from(position, lineEnd));
            if (!found(match) || match.length == 0) continue;
            // Advances even when the field is refused below; after a failed search it stays, so
            // the next text is tried from the same place.
            position = match.location + match.length;
            if (storage->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context, url).get(), match)) ++added;
        }
        // The next entry is on the next line; past the last line every search is empty.
        const OBRange lineBreak = nextParagraphBreak(storage, position);
        position = found(lineBreak) ? lineBreak.location + lineBreak.length : storage->length();
    }
    return added;
}

void PFQWTocConfigLocalToc::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFQWTocConfigState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // Exactly one result is expected; with none or several the element adds nothing to the page
    // here.
    if (!media || media->childResultCount() != 1) return;
    auto* shape = dynamic_cast<RVWPShapeInfo*>(media->childResultAtIndex(0));
    RVWPStorage* storage = shape ? shape->containedStorage() : nullptr;
    if (!storage) return;
    // Links already in the text are kept: a single smart field of any kind turns off the linking
    // for the whole storage.
    if (!storage->hasSmartFields()) linkEntriesOfTile_inStorage(state->tocTile(), storage, state->rvpContext());
    // Called directly, without a placement mode. The viewport is listed with the other drawables
    // and reaches the z-order when the body ends.
    PFQWTocConfigDrawablePlacement::floatOnPage(viewportForShape(shape, state), state);
}

void PFQWTocConfigLocalToc::obRegister(OBRegistry& r) {
    r.def<PFQWTocConfigLocalToc, PFXElementReader>("PFQWTocConfigLocalToc").factory([] { return Ref<OBObject>(make()); });
}
