/*
 * Carries one DOM range and hands it out through the runtime as an FLDOMRangeable; the range is
 * set after make, and until then the answer is empty.
 */
#include "FLHTMLContentViewControllerDummyLocation.h"

#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/UXWebView.h"

OB_REGISTERS(FLHTMLContentViewControllerDummyLocation);

FLHTMLContentViewControllerDummyLocation::FLHTMLContentViewControllerDummyLocation(int64_t ordinal) noexcept : FLLocation(ordinal) {}

FLHTMLContentViewControllerDummyLocation::~FLHTMLContentViewControllerDummyLocation() = default;

Ref<FLHTMLContentViewControllerDummyLocation> FLHTMLContentViewControllerDummyLocation::make(int64_t ordinal) {
    return adopt(new FLHTMLContentViewControllerDummyLocation(ordinal));
}

void FLHTMLContentViewControllerDummyLocation::setDomRange(DOMRange* range) { _range = Ref(range); }

// The web view argument is ignored, so asking for another view still gives the stored range. The
// answer is a Ref, so a caller's hold on the range does not depend on a later setDomRange.
Ref<DOMRange> FLHTMLContentViewControllerDummyLocation::DOMRangeInWebView(UXWebView*) const { return _range; }

void FLHTMLContentViewControllerDummyLocation::obRegister(OBRegistry& r) {
    using C = FLHTMLContentViewControllerDummyLocation;
    r.def<C, FLLocation>("FLHTMLContentViewControllerDummyLocation")
        .adopts("FLDOMRangeable")
        .ivar("DOMRange", &C::_range)
        .exposed("DOMRange", &C::domRange)
        .exposed("setDOMRange:", &C::setDomRange)
        .exposed("DOMRangeInWebView:", &C::DOMRangeInWebView)
        .exposed("extendedDOMRangeInWebView:", &C::DOMRangeInWebView);
}
