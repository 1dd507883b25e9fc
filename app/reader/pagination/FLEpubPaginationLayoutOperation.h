#pragma once
// Lays out one reflowable spine document to count its pages. Web views live
// on the main thread, so the operation hands the work there and waits on the
// factory's pulse event until the main thread reports the layout done,
// failed or abandoned; on the main thread the document loads into an
// off-screen paginating web view one page in size, and the live DOM answers
// where locations, anchors and annotations fall. Every wait is bounded: a
// document that does not finish loading in time is abandoned and recorded as
// failed, and a cancel or a new batch releases the wait.

#include "app/reader/pagination/FLPaginationLayoutOperation.h"

#include "app/reader/bookweb/PaginatingWebView.h"

#include <atomic>

class DOMRange;
class FLDocument;
class VXPulseEvent;

class FLEpubPaginationLayoutOperation : public FLPaginationLayoutOperation, public PaginatingWebViewDelegate {
public:
    // How long a document may take to load and lay out before it is abandoned.
    static constexpr double kDefaultLayoutTimeout = 60;

    // "init:paginationOperationController:"
    static Ref<FLEpubPaginationLayoutOperation> make(FLPaginationJob* job, OBObject* controller);
    ~FLEpubPaginationLayoutOperation() override;

    PaginatingWebView* paginator();
    void _paginateOneForeground();
    void execute() override;
    Ref<DOMRange> DOMRangeForLocation(FLLocation* location);
    Ref<DOMRange> extendedDOMRangeForLocation(FLLocation* location);
    OBRange pageRangeForLocation(FLLocation* location) override;
    std::optional<std::string> pageTitleForLocation(FLLocation* location) override;
    std::optional<std::string> chapterTitleForLocation(FLLocation* location) override;
    std::optional<std::string> cfiForLocation(FLLocation* location) override;
    Ref<FLLocation> locationForCfi(const std::string& cfi) override;
    int64_t pageOffsetForHref(const std::string& href) override;
    std::optional<std::string> text() override;
    void _paginationComplete_isFailure(bool failure);
    Ref<FLDocument> document();
    int64_t pageProgressionDirectionForPaginatingWebView(FLWebView* view) override;
    void webView_didFailLoadWithError(FLWebView* view, OBError* error) override;
    void webViewDidFinishLoad(FLWebView* view) override;

    VXPulseEvent* event() const noexcept { return _event.get(); }
    void setEvent(VXPulseEvent* event);
    void setRespectsPageBreaks(bool on) { _respectsPageBreaks = on; }
    void setRespectImageSizeClass(std::string name) { _respectImageSizeClass = std::move(name); }
    void setRespectImageSizeClassIsPrefix(bool on) { _respectImageSizeClassIsPrefix = on; }
    const std::string& bookLanguage() const noexcept { return _bookLanguage; }
    int32_t bookDirection() const noexcept { return _bookDirection; }
    // For every layout operation made from now on (tests shorten it).
    static void setLayoutTimeout(double seconds);
    // Lets go of an off-screen view on the main thread, its delegate cleared and its load stopped first.
    static void tearDownOnMainThread(Ref<FLWebView> view);

    static void obRegister(OBRegistry&);

private:
    FLEpubPaginationLayoutOperation(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);
    void impl_cancel();
    void finish();
    void reportLayoutToTestDriver(bool failure);
    bool isLoaded() const;

    std::string _bookLanguage;
    Ref<PaginatingWebView> _paginator;
    Ref<VXPulseEvent> _event;
    bool _respectsPageBreaks = false;
    bool _respectImageSizeClassIsPrefix = false;
    int32_t _bookDirection = 0;
    std::string _respectImageSizeClass;
    // Set on the main thread when the layout ended (done, failed or abandoned); read by the waiting thread.
    std::atomic<bool> _ended{false};
    bool _loaded = false;
    double _timeout = kDefaultLayoutTimeout;
};
