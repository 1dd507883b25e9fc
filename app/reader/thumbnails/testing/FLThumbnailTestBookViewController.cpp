/*
 * Turns a PDF file into a working book reader whose page numbers start at 1 and equal the location
 * ordinals. The factory opens the file, lets the reader and its image cache share one document,
 * installs the page scroller and then sets the page count. A request for a page's content turns
 * the location into a number, checks it against that count and makes a page controller over the
 * shared cache. Registration ties selector names to these methods, so calls made by name reach
 * them.
 */
#include "app/reader/thumbnails/testing/FLThumbnailTestBookViewController.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestPageViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"

OB_REGISTERS(FLThumbnailTestBookViewController);

Ref<FLThumbnailTestBookViewController> FLThumbnailTestBookViewController::makeWithBook_pdfPath(DXBookInfo* book,
                                                                                             const std::string& path,
                                                                                             Ref<OBError>* error) {
    // The open comes first, so a file that fails leaves no half-built reader; the caller's error
    // pointer goes straight to the PDF layer.
    Ref<GFPDFDocument> pdf = GFPDFDocument::makeWithPath(path, error);
    if (!pdf) return nullptr;
    Ref<FLThumbnailTestBookViewController> reader = makeWithBook<FLThumbnailTestBookViewController>(book);
    reader->_document = GFPDFViewDocument::makeWithDocument(pdf);
    reader->_cache = FLThumbnailTestCache::makeWithDocument(reader->_document);
    Ref<FLPageScrollerViewController> pages = FLPageScrollerViewController::makeWithTransitionStyle_navigationOrientation_options(1, 0, {});
    pages->setDelegate(reader.get());
    reader->setPageNavigationViewController(pages.get());
    reader->addChildViewController(pages.get());
    // pageLocation takes this count as its upper limit, so locations exist just for the file's own
    // pages.
    reader->setPageCount(pdf->pageCount());
    return reader;
}

// The reader and both directories take 1 or 0, while the scrubber takes the UX enum. All four
// change together, or the strip and grids would run against the pages.
void FLThumbnailTestBookViewController::setRightToLeft(bool rightToLeft) {
    setLayoutDirection(rightToLeft ? 1 : 0);
    scrubber()->setLayoutDirection(rightToLeft ? UXUserInterfaceLayoutDirectionRightToLeft : UXUserInterfaceLayoutDirectionLeftToRight);
    pageDirectory()->setLayoutDirection(rightToLeft ? 1 : 0);
    bookmarkDirectory()->setLayoutDirection(rightToLeft ? 1 : 0);
}

int64_t FLThumbnailTestBookViewController::pageNumberForLocation_(FLLocation* location) {
    return location ? location->ordinal() : FLThumbnailNotFound;
}

Ref<FLLocation> FLThumbnailTestBookViewController::pageLocation(int64_t page) {
    // The qualified call runs the base class's version directly, past any override. With a count
    // of 12, pages 1 to 12 get a location, while 0 and 13 get none; a not-found count is tested by
    // itself so that it never serves as a limit.
    const int64_t count = FLBookViewController::pageCount();
    if (page < 1 || count == FLThumbnailNotFound || page > count) return nullptr;
    return FLLocation::makeWithOrdinal(page);
}

OBRange FLThumbnailTestBookViewController::pageRangeForChapter(OBObject*) { return OBMakeRange(OBNotFound, 0); }

std::string FLThumbnailTestBookViewController::impl_pageTitleForPageNumber(int64_t page) {
    // Testing for less than 1 first keeps a negative number out of the unsigned cast. With three
    // labels, page 3 reads index 2 and page 4 gives an empty title.
    if (page < 1 || size_t(page) > _pageLabels.size()) return {};
    return _pageLabels[size_t(page - 1)];
}

Ref<FLContentViewController> FLThumbnailTestBookViewController::impl_contentViewControllerForLocation(FLLocation* location, bool) {
    const int64_t page = pageNumberForLocation_(location);
    // The location made here is thrown away; the call serves as the range check, which also turns
    // away the not-found number of a null location.
    if (!pageLocation(page)) return nullptr;
    return FLThumbnailTestPageViewController::makeWithPage_cache(page, _cache.get());
}

void FLThumbnailTestBookViewController::obRegister(OBRegistry& r) {
    using C = FLThumbnailTestBookViewController;
    // The reader names itself as its pagination controller, so page questions sent to that object
    // come back to the methods here.
    r.def<C, FLThumbnailBookViewController>("FLThumbnailTestBookViewController")
        .exposed("pageNumberForLocation:", &C::pageNumberForLocation_)
        .exposed("pageRangeForChapter:", &C::pageRangeForChapter)
        .dispatched("imageCache", &C::impl_imageCache)
        .dispatched("paginationController", &C::impl_model)
        .dispatched("pageLocationForPageNumber:", &C::impl_pageLocationForPageNumber)
        .dispatched("_contentAspectRatio", &C::impl_aspectRatio)
        .dispatched("canOrdinalOnlyLocationsBeVisible", &C::impl_yes)
        .dispatched("pageTitleForPageNumber:", &C::impl_pageTitleForPageNumber)
        .dispatched("contentViewControllerForLocation:isPreview:", &C::impl_contentViewControllerForLocation);
}
