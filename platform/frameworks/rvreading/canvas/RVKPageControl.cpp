#include "RVKPageControl.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVKPageControl);

void RVKPageControl::takePagesFromScrollView(const UXScrollView* scrollView) {
    const double width = scrollView ? scrollView->bounds().size.width : 0;
    if (!(width > 0)) return;
    const double pages = std::ceil(scrollView->contentSize().width / width - 1e-9);
    setNumberOfPages(int64_t(std::clamp(pages, 1.0, double(kMaxPages))));
    setCurrentPage(int64_t(std::round(std::max(0.0, scrollView->contentOffset().x) / width)));
}

std::string RVKPageControl::pageStatus() const {
    if (numberOfPages() <= 0) return {};
    return obStringWithFormat("page %lld of %lld", static_cast<long long>(currentPage() + 1),
                              static_cast<long long>(numberOfPages()));
}

namespace {

// What the toolkit's accessibility answers for the control (a value or flag set on it), when it is loaded.
template <class R>
R setOnControl(OBObject* self, OBSel sel) {
    const OBClass* toolkit = obClassOf<UXPageControl>();
    return toolkit->instancesRespondToSelector(sel) ? obSendSuper<R>(self, toolkit, sel) : R();
}

// A value or element flag set on the control wins; otherwise a control with pages speaks where the reader is.
std::string spokenValue(OBObject* self, OBSel sel) {
    std::string set = setOnControl<std::string>(self, sel);
    return set.empty() ? static_cast<RVKPageControl*>(self)->pageStatus() : set;
}

bool isElement(OBObject* self, OBSel sel) {
    auto* dots = static_cast<RVKPageControl*>(self);
    return setOnControl<bool>(self, sel) || (dots->numberOfPages() > 0 && !dots->isHidden() && !GFRectIsEmpty(dots->bounds()));
}

}  // namespace

void RVKPageControl::obRegister(OBRegistry& r) {
    r.def<RVKPageControl, UXPageControl>("RVKPageControl")
        .factory([] { return Ref<OBObject>(UXView::makeWithFrame<RVKPageControl>(GFRectZero)); })
        .exposed("takePagesFromScrollView:", &RVKPageControl::takePagesFromScrollView)
        .function("accessibilityValue", spokenValue)
        .function("isAccessibilityElement", isElement);
}
