/*
 * Holds the tiles and book texts of the table of contents and answers questions by chapter index
 * or by page. Setters call willModify before they change a field. Page questions pass down to the
 * tiles: the model's first page is that of its first tile, and printed numbers come from a search
 * that expects the tiles in ascending page order.
 */
#include "HXTOCModel.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXTOCModel);

int64_t HXTOCModel::toc_numberOfTilesInDivision(OBObject*, int64_t) const {
    // An empty model is reported, yet the call still goes on to return 0.
    if (_tiles.empty()) RVU_ASSERT_FAILURE("-[HXTOCModel toc:numberOfTilesInDivision:]", "No tiles in the TOC Model");
    return int64_t(_tiles.size());
}

// An index past the end gives null: with two tiles, 1 is the last that finds one.
Ref<HXTOCTileModel> HXTOCModel::toc_tileModelForChapterIndex(OBObject*, uint64_t index) const {
    return index < _tiles.size() ? _tiles[index] : nullptr;
}

void HXTOCModel::setTiles(std::vector<Ref<HXTOCTileModel>> tiles) {
    willModify();
    _tiles = std::move(tiles);
}

void HXTOCModel::setBookTitle(std::string title) {
    willModify();
    _bookTitle = std::move(title);
}

void HXTOCModel::setBookSubtitle(std::string subtitle) {
    willModify();
    _bookSubtitle = std::move(subtitle);
}

void HXTOCModel::setTocHeaderImageData(Ref<RVPData> data) {
    willModify();
    _tocHeaderImageData = std::move(data);
}

void HXTOCModel::setShowPageNumbers(bool show) {
    willModify();
    _showPageNumbers = show;
}

// A null first tile counts as no tiles, so 0 can mean either an empty model or one that starts at
// page 0.
uint64_t HXTOCModel::pageIndex() const { return _tiles.empty() || !_tiles.front() ? 0 : _tiles.front()->pageIndex(); }

std::optional<std::string> HXTOCModel::displayPageNumberForPageIndex(uint64_t pageIndex) const {
    return HXTOCDisplayPageNumberOfItems(_tiles, pageIndex);
}

void HXTOCModel::obRegister(OBRegistry& r) {
    r.def<HXTOCModel, RVPObject>("HXTOCModel")
        .exposed("tiles", &HXTOCModel::tiles)
        .exposed("bookTitle", &HXTOCModel::bookTitle)
        .exposed("bookSubtitle", &HXTOCModel::bookSubtitle)
        .exposed("showPageNumbers", &HXTOCModel::showPageNumbers)
        .exposed("pageIndex", &HXTOCModel::pageIndex)
        .exposed("numberOfDivisionsInTOC:", &HXTOCModel::numberOfDivisionsInTOC)
        .exposed("toc:numberOfTilesInDivision:", &HXTOCModel::toc_numberOfTilesInDivision)
        .exposed("toc:tileModelForChapterIndex:", &HXTOCModel::toc_tileModelForChapterIndex);
}
