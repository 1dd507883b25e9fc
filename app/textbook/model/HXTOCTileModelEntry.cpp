/*
 * Works out the printed number of a page by its distance from the entry's first page, then formats
 * it. Unsigned distances and checks made before each addition keep extreme values from
 * overflowing.
 */
#include "HXTOCTileModelEntry.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(HXTOCTileModelEntry);

std::optional<std::string> HXTOCTileModelEntry::displayPageNumberForPageIndex(uint64_t pageIndex) const {
    const int64_t value = _displayPageNumberValue;
    // OBNotFound marks an entry without a number, so it must be caught before it is counted on
    // from.
    if (value == int64_t(OBNotFound)) return {};
    // value + (pageIndex − first page) in signed terms, saturating; a page before the entry counts down.
    int64_t n;
    if (pageIndex >= _pageIndex) {
        const uint64_t ahead = pageIndex - _pageIndex;
        if (value >= 0) {
            // Compares with the room left below INT64_MAX, as the sum itself could overflow.
            // Passing the test also means the distance fits a signed number.
            n = ahead > uint64_t(INT64_MAX - value) ? INT64_MAX : value + int64_t(ahead);
        } else {
            // The magnitude of a negative value; adding 1 before negating keeps INT64_MIN from
            // overflowing. For -3 it is 3, so five pages ahead gives 2, and three pages ahead
            // gives none.
            const uint64_t deficit = uint64_t(-(value + 1)) + 1;
            if (ahead <= deficit) return {};
            n = ahead - deficit > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(ahead - deficit);
        }
    } else {
        const uint64_t behind = _pageIndex - pageIndex;
        // With 5 printed on page 20, page 18 gives 3 and page 15 gives none. Past this test the
        // distance is below value, so the cast fits.
        if (value <= 0 || uint64_t(value) <= behind) return {};
        n = value - int64_t(behind);
    }
    // Catches the one case the branches let through: a value of 0 asked for its own first page.
    if (n < 1) return {};
    std::string text = HXDisplayPageNumberString(n, _displayPageNumberFormat);
    // An empty text becomes no number, so the search over items can fall back to an earlier one.
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

std::string HXTOCTileModelEntry::displayPageNumberText() const { return displayPageNumber().value_or(""); }

std::string HXTOCTileModelEntry::description() const {
    const auto number = displayPageNumber();
    // The format goes through uint32_t first, so a negative one prints as 32 bits and is not
    // sign-extended.
    return obStringWithFormat(
        "<%@(%p) title=%@ section=%@ pageIndex=%@ pageCount=%@ displayPageNumber=%@ displayPageNumberFormat=%lu "
        "includeInToc=%@ modelLink=%@",
        obClassNameOf(this), static_cast<const void*>(this), _title, _sectionIdentifier, std::to_string(_pageIndex),
        std::to_string(_pageCount), number ? *number : std::string("(null)"),
        static_cast<unsigned long>(uint32_t(_displayPageNumberFormat)), _includeInTOC ? "YES" : "NO",
        _modelLink ? _modelLink->description() : std::string("(null)"));
}

void HXTOCTileModelEntry::obRegister(OBRegistry& r) {
    r.def<HXTOCTileModelEntry, OBObject>("HXTOCTileModelEntry")
        .exposed("sectionIdentifier", &HXTOCTileModelEntry::sectionIdentifier)
        .exposed("title", &HXTOCTileModelEntry::title)
        .exposed("nodeGUID", &HXTOCTileModelEntry::nodeGUID)
        .exposed("modelLink", &HXTOCTileModelEntry::modelLink)
        .exposed("indentLevel", &HXTOCTileModelEntry::indentLevel)
        .exposed("pageIndex", &HXTOCTileModelEntry::pageIndex)
        .exposed("pageCount", &HXTOCTileModelEntry::pageCount)
        .exposed("displayPageNumberValue", &HXTOCTileModelEntry::displayPageNumberValue)
        .exposed("displayPageNumberFormat", &HXTOCTileModelEntry::displayPageNumberFormat)
        .exposed("includeInTOC", &HXTOCTileModelEntry::includeInTOC)
        .exposed("displayPageNumber", &HXTOCTileModelEntry::displayPageNumberText)
        .factory([] { return Ref<OBObject>(make()); });
}
