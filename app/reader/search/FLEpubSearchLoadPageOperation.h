#pragma once
// Loads one EPUB document into an off-screen web view for its search. The view
// is made and loaded on the main thread; the queue's thread waits on a pulse
// that the load's end, a failure, a missing document, a cancel or the time-out
// gives, so a document that never loads is skipped rather than holding the
// queue. Ruby annotation text is taken out of the loaded page, so a query
// matches the base text across it.

#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"

#include "app/reader/bookmodel/DXBookInfo.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <atomic>

class FLSearchOperationDelegate;
class VXPulseEvent;

class FLEpubSearchLoadPageOperation : public OBOperation, public PaginatingWebViewDelegate {
public:
    static constexpr double kDefaultLoadTimeout = 60;

    static Ref<FLEpubSearchLoadPageOperation> make() { return adopt(new FLEpubSearchLoadPageOperation()); }
    ~FLEpubSearchLoadPageOperation() override;

    // The search controller: it gives the layout the view is made for.
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    DXBookInfo* searchBook() const noexcept { return _searchBook.get(); }
    void setSearchBook(DXBookInfo* book) { _searchBook = Ref<DXBookInfo>(book); }
    int64_t ordinal() const noexcept { return _ordinal; }
    void setOrdinal(int64_t o) { _ordinal = o; }
    bool isDone() const noexcept { return _isDone; }
    void setIsDone(bool done) { _isDone = done; }

    // Made on first use, on the main thread (waited for from another).
    FLWebView* webView();
    void clearWebView();

    void webViewDidFinishLoad(FLWebView* view) override;
    void webView_didFailLoadWithError(FLWebView* view, OBError* error) override;
    int64_t pageProgressionDirectionForPaginatingWebView(FLWebView* view) override;

    // For every load operation made from now on (tests shorten it).
    static void setLoadTimeout(double seconds);

    static void obRegister(OBRegistry&);

private:
    FLEpubSearchLoadPageOperation();
    void impl_main();
    void impl_cancel();
    void makeWebView();
    void startLoadOnMainThread();
    void pulse();

    OBWeakDelegate<FLSearchOperationDelegate> _delegate;
    Ref<DXBookInfo> _searchBook;
    int64_t _ordinal = 0;
    std::atomic<bool> _isDone{false};
    std::atomic<bool> _ended{false};  // the wait is over: loaded, failed, skipped or timed out
    Ref<FLWebView> _webView;
    Ref<VXPulseEvent> _event;
    double _timeout;
};
