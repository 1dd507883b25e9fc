#include "RVKPageControl.h"

#include "platform/core/OBRegistry.h"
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

void RVKPageControl::obRegister(OBRegistry& r) {
    r.def<RVKPageControl, UXPageControl>("RVKPageControl")
        .factory([] { return Ref<OBObject>(UXView::makeWithFrame<RVKPageControl>(GFRectZero)); })
        .exposed("takePagesFromScrollView:", &RVKPageControl::takePagesFromScrollView)
        .function("accessibilityValue", +[](OBObject* self, OBSel) { return static_cast<RVKPageControl*>(self)->pageStatus(); });
}
