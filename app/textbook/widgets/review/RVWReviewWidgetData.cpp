/*
 * Reads the page number so that a value that is missing or not a number gives 0, and registers the
 * record class with its page accessors.
 */
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewWidgetData);

int64_t RVWReviewWidgetData::currentPage() {
    const OBValue page = valueForKey("currentPageNumber");
    return page.isNumber() ? page.longLongValue() : 0;
}

void RVWReviewWidgetData::obRegister(OBRegistry& r) {
    using C = RVWReviewWidgetData;
    r.def<C, OBManagedObject>("RVWReviewWidgetData")
        .exposed("currentPage", &C::currentPage)
        .exposed("setCurrentPage:", &C::setCurrentPage);
}
