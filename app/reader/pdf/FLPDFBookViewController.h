#pragma once
// The view controller of an open PDF book, on the thumbnail reader: one page
// content controller a page, shown by the page scroller; thumbnails from the
// book's page-image cache, in the document's own aspect ratio; observation of
// the book's highlights for the pages on screen; print and e-mail; a scrubber
// that turns the book once it rests; search without a length limit, each
// result zoomed to fit; and the open document let go when the book closes.

#include "app/reader/pdf/FLPdfContentViewController.h"
#include "app/reader/shell/book/FLPDFActionController.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBFetchedResultsControllerDelegate.h"

#include <limits>

class FLPDFBookViewController : public FLThumbnailBookViewController, public OBFetchedResultsControllerDelegate {
public:
    // The page-image cache's memory: a protected document's images never go to disk, so it gets more.
    static constexpr uint64_t kImageCacheMemorySize = 1048576;
    static constexpr uint64_t kProtectedImageCacheMemorySize = 7340032;
    static constexpr double kScrubTurnDelay = 0.1;
    static constexpr int32_t kHighlightType = 2;

    FLPDFBookViewController() = default;
    ~FLPDFBookViewController() override;
    static Ref<FLPDFBookViewController> makeWithBook(DXBookInfo* book);
    // "initWithBook:": the base's, then the default page theme and no page count until pagination counts.
    void initWithBook(DXBookInfo* book);

    VXPerformSelectorProxy* performSelectorProxy();
    OBFetchedResultsController* frc() const noexcept { return _frc.get(); }
    bool annotationEditorIsShowing() const noexcept { return _annotationEditorIsShowing; }
    bool viewIsAppearing() const noexcept { return _viewIsAppearing; }
    double aspectRatioFromPDF() const noexcept { return _aspectRatioFromPDF; }
    void setAspectRatioFromPDF(double ratio) { _aspectRatioFromPDF = ratio; }

    // The observed highlights of one page.
    std::vector<Ref<DXAnnotation>> dxAnnotationsFor(int64_t pageOffset);
    void startObservingAnnotations();
    void stopObservingAnnotations();
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController* controller, OBObject* object,
                                                                          OBIndexPath* at, uint64_t type, OBIndexPath* to) override;
    // Never makes one.
    FLContentViewController* contentViewControllerForAnnotation(DXAnnotation* annotation);
    bool isSharingSupported() const { return false; }
    FLPageScrollerViewController* pageScroller();
    // Print and e-mail, the toolbar's action controller here; none for a managed book whose annotations may
    // not sync.
    FLPDFActionController* pdfActionController();
    uint64_t searchStringLengthLimit() const { return std::numeric_limits<uint64_t>::max(); }
    void scrub(OBObject* scrubber);
    void scrubValueChanged(OBObject* scrubber);
    std::string assetBookType() override { return "PDF"; }
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 1; }
    void assetViewControllerDidCloseAnimated(bool animated) override;
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) override;
    bool thumbnailDirectoryWantsPageNumber(OBObject*) { return true; }
    // A page the scroller is about to show loads first.
    void pageNavigationContentViewWillAppear(UXViewController* content) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewWillAppear(bool animated);
    void takeDocumentPageCount();
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    double impl_contentAspectRatio();
    bool impl_no() { return false; }
    bool impl_yes() { return true; }
    Ref<FLContentViewController> impl_contentViewControllerForLocation_isPreview(FLLocation* location, bool isPreview);
    int64_t impl_searchStringLengthLimit() { return std::numeric_limits<int64_t>::max(); }
    void impl_highlightSearchResult(OBObject* result);
    Ref<FLLocation> impl_pageLocationForPageNumber(int64_t page);
    void impl_jumpToLocation_animated(FLLocation* location, bool animated);
    Ref<OBObject> impl_imageCache();
    FLActionController* impl_actionController() { return pdfActionController(); }
    void impl_willShowAnnotationEditor(OBObject* editor);
    void impl_willHideAnnotationEditor(OBObject* editor);
    void impl_signalBookContentDidLoad(OBObject* content);
    void setEditorShowing(OBObject* editor, bool showing);
    FLPdfContentViewController* visiblePdfPage();

    Ref<OBFetchedResultsController> _frc;
    bool _annotationEditorIsShowing = false;
    bool _viewIsAppearing = false;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
    double _aspectRatioFromPDF = 0;
    Ref<FLPageScrollerViewController> _pageScroller;
    Ref<FLPDFActionController> _pdfActionController;
    Ref<OBObject> _imageCache;
};
