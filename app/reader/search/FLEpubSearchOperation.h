#pragma once
// Searches one loaded EPUB document with the web view's find, on the main
// thread: each match becomes a result with the sentence around it, its page
// inside the document, its location and its printed-page name. A document the
// text index lacks is indexed from the loaded text first.

#include "app/reader/search/FLSearchOperation.h"

#include "platform/core/OBValue.h"

class FLWebView;

class FLEpubSearchOperation : public FLSearchOperation {
public:
    static Ref<FLEpubSearchOperation> make() { return adopt(new FLEpubSearchOperation()); }
    ~FLEpubSearchOperation() override;

    FLWebView* webView() const noexcept { return _webView.get(); }
    void setWebView(FLWebView* view);
    const OBArray& physicalPageMap() const noexcept { return _physicalPageMap; }
    void setPhysicalPageMap(OBArray map) { _physicalPageMap = std::move(map); }

    bool _doSearch() override;
    // Adds the selected match (when its sentence can be found); the count so far in, the new count out.
    uint64_t addOneResult(uint64_t count);

    static void obRegister(OBRegistry&);

private:
    FLEpubSearchOperation() = default;
    // False when the text index rules this document out (indexing it first when it lacks it).
    bool documentMayHoldQuery();

    Ref<FLWebView> _webView;
    OBArray _physicalPageMap;
};
