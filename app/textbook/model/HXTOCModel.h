#pragma once
// The book's table of contents as tiles, one per chapter, with the book's
// title, subtitle and header image. It answers the table-of-contents views as
// their data source and gives printed page numbers of pages.

#include "app/textbook/model/HXTOCTileModel.h"

#include <map>

class HXTOCModel : public RVPObject {
public:
    // "initWithContext:"
    static Ref<HXTOCModel> makeWithContext(RVPObjectContext* context) { return adopt(new HXTOCModel(context)); }

    // The data source of the table-of-contents views; the view argument takes no part.
    int64_t numberOfDivisionsInTOC(OBObject*) const { return 1; }
    int64_t toc_numberOfTilesInDivision(OBObject*, int64_t division) const;
    Ref<HXTOCTileModel> toc_tileModelForChapterIndex(OBObject*, uint64_t index) const;
    std::string bookTitleForTOC(OBObject*) const { return _bookTitle; }
    std::string bookSubtitleForTOC(OBObject*) const { return _bookSubtitle; }
    Ref<RVPData> bookTOCHeaderImageDataForTOC(OBObject*) const { return _tocHeaderImageData; }

    const std::vector<Ref<HXTOCTileModel>>& tiles() const noexcept { return _tiles; }
    void setTiles(std::vector<Ref<HXTOCTileModel>> tiles);
    const std::string& bookTitle() const noexcept { return _bookTitle; }
    void setBookTitle(std::string title);
    const std::string& bookSubtitle() const noexcept { return _bookSubtitle; }
    void setBookSubtitle(std::string subtitle);
    const Ref<RVPData>& tocHeaderImageData() const noexcept { return _tocHeaderImageData; }
    void setTocHeaderImageData(Ref<RVPData> data);
    bool showPageNumbers() const noexcept { return _showPageNumbers; }
    void setShowPageNumbers(bool show);
    // Figure reference key to document path; a plain store.
    const std::map<std::string, std::string>& figureReference() const noexcept { return _figureReference; }
    void setFigureReference(std::map<std::string, std::string> references) { _figureReference = std::move(references); }

    uint64_t pageIndex() const;
    std::optional<std::string> displayPageNumberForPageIndex(uint64_t pageIndex) const;

    static void obRegister(OBRegistry&);

private:
    explicit HXTOCModel(RVPObjectContext* context) : RVPObject(context) {}

    std::string _bookTitle;
    std::string _bookSubtitle;
    std::vector<Ref<HXTOCTileModel>> _tiles;
    Ref<RVPData> _tocHeaderImageData;
    bool _showPageNumbers = false;
    std::map<std::string, std::string> _figureReference;
};
