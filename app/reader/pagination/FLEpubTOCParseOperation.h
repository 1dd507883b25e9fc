#pragma once
// Once per book, during a batch: loads the table-of-contents page off screen
// and finds whether it is written vertically and which of its entries the
// reader must set horizontally or hide, as a small style sheet keyed by
// element identifiers. The results go to the book record through the
// results queue. Shares the factory's pulse event with the layouts, with the
// same bounded wait.

#include "app/reader/pagination/FLPaginationOperation.h"

#include "app/reader/bookweb/FLWebViewDelegate.h"

#include <atomic>
#include <optional>
#include <string>

class DOMDocument;
class FLWebView;
class VXPulseEvent;

class FLEpubTOCParseOperation : public FLPaginationOperation, public FLWebViewDelegate {
public:
    static Ref<FLEpubTOCParseOperation> make(FLPaginationJob* job, OBObject* controller, DXAnnotationProvider* provider);
    ~FLEpubTOCParseOperation() override;

    FLWebView* paginator();
    void loadTOC();
    std::string generateTocIdCssRulesWithDocument(DOMDocument* document);
    void parseTOC();
    void parseTOCFinishedWithVertical_tocIdCssRules(std::optional<bool> vertical, const std::string& rules);
    void execute() override;
    void webView_didFailLoadWithError(FLWebView* view, OBError* error) override;
    void webViewDidFinishLoad(FLWebView* view) override;

    VXPulseEvent* event() const noexcept { return _event.get(); }
    void setEvent(VXPulseEvent* event);
    std::optional<bool> vertical() const;
    std::string tocIdCssRules() const;

    // The rules string of the horizontal and hidden selector lists ("#a, #b").
    static std::string rulesForLists(const std::string& horizontal, const std::string& hidden);

    static void obRegister(OBRegistry&);

private:
    using FLPaginationOperation::FLPaginationOperation;
    void impl_cancel();
    void finish();

    Ref<FLWebView> _paginator;
    Ref<VXPulseEvent> _event;
    mutable std::mutex _resultLock;
    std::optional<bool> _vertical;
    std::string _tocIdCssRules;
    std::atomic<bool> _ended{false};
};
