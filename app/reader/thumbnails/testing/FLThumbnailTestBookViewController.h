#pragma once
// A small fixed-layout reader over a PDF file, standing in for the picture-
// book and PDF readers in tests, ux-render and the benchmark: its pages are
// the file's pages (page n at the location of ordinal n), shown by the page
// scroller, drawn by the PDF layer, and its thumbnail cache is
// FLThumbnailTestCache. Page labels can be given; without them a page has none.

#include "app/reader/thumbnails/FLThumbnailBookViewController.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestCache.h"

#include <string>
#include <vector>

class GFPDFViewDocument;

class FLThumbnailTestBookViewController : public FLThumbnailBookViewController {
public:
    FLThumbnailTestBookViewController() = default;
    // None when the file cannot be read as a PDF.
    static Ref<FLThumbnailTestBookViewController> makeWithBook_pdfPath(DXBookInfo* book, const std::string& path,
                                                                      Ref<OBError>* error = nullptr);

    FLThumbnailTestCache* thumbnailCache() const noexcept { return _cache.get(); }
    GFPDFViewDocument* document() const noexcept { return _document.get(); }
    void setPageLabels(std::vector<std::string> labels) { _pageLabels = std::move(labels); }
    void setContentAspectRatio(double ratio) { _aspectRatio = ratio; }
    // The book's direction, for the strip and the grids too (a real reader has it from its book when made).
    void setRightToLeft(bool rightToLeft);

    // The page model's answers, by name.
    int64_t pageNumberForLocation_(FLLocation* location);
    Ref<FLLocation> pageLocation(int64_t page);
    OBRange pageRangeForChapter(OBObject* chapter);

    static void obRegister(OBRegistry&);

private:
    Ref<OBObject> impl_imageCache() { return _cache; }
    OBObject* impl_model() { return this; }
    Ref<FLLocation> impl_pageLocationForPageNumber(int64_t page) { return pageLocation(page); }
    double impl_aspectRatio() { return _aspectRatio; }
    bool impl_yes() { return true; }
    std::string impl_pageTitleForPageNumber(int64_t page);
    Ref<FLContentViewController> impl_contentViewControllerForLocation(FLLocation* location, bool isPreview);

    Ref<GFPDFViewDocument> _document;
    Ref<FLThumbnailTestCache> _cache;
    std::vector<std::string> _pageLabels;
    double _aspectRatio = 0.75;
};
