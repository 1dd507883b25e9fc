#pragma once
// Where a table of contents reads the book's divisions, tiles and titles.
// All optional: an operation not answered gives none, zero or NO.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class HXTOCViewController;

class HXTOCViewControllerDataSource {
public:
    virtual ~HXTOCViewControllerDataSource() = default;
    virtual bool showPageNumbers() { return false; }                                       // "showPageNumbers"
    virtual int64_t numberOfDivisionsInTOC(HXTOCViewController*) { return 0; }             // "numberOfDivisionsInTOC:"
    virtual int64_t toc_numberOfTilesInDivision(HXTOCViewController*, int64_t) { return 0; }  // "toc:numberOfTilesInDivision:"
    // "toc:tileModelForChapterIndex:"
    virtual Ref<OBObject> toc_tileModelForChapterIndex(HXTOCViewController*, int64_t) { return nullptr; }
    virtual std::string bookTitleForTOC(HXTOCViewController*) { return {}; }               // "bookTitleForTOC:"
    virtual std::string bookSubtitleForTOC(HXTOCViewController*) { return {}; }            // "bookSubtitleForTOC:"
    virtual OBValue bookTOCHeaderImageDataForTOC(HXTOCViewController*) { return {}; }      // "bookTOCHeaderImageDataForTOC:"
};
