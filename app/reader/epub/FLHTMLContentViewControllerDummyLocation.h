#pragma once
// Where a highlight being dragged (or a plain selection being copied or
// shared) lies: a document ordinal and a live DOM range of the page shown.
// It gives that range back whatever web view asks.
#include "app/reader/bookmodel/FLLocation.h"

class DOMRange;
class UXWebView;

class FLHTMLContentViewControllerDummyLocation : public FLLocation {
public:
    static Ref<FLHTMLContentViewControllerDummyLocation> make(int64_t ordinal = 0);

    DOMRange* domRange() const noexcept { return _range.get(); }
    void setDomRange(DOMRange* range);
    // "DOMRangeInWebView:" and "extendedDOMRangeInWebView:" both answer the range.
    Ref<DOMRange> DOMRangeInWebView(UXWebView*) const;

    ~FLHTMLContentViewControllerDummyLocation() override;

    static void obRegister(OBRegistry&);

private:
    explicit FLHTMLContentViewControllerDummyLocation(int64_t ordinal) noexcept;
    Ref<DOMRange> _range;
};
