/*
 * Finds the floating drawables that a page body's text wraps around, and their drawing order, by
 * going from the target to its body layout and on to that body's page. The lookups keep no state
 * and walk this chain afresh on each call.
 */
#include "HXBodyTextWrapController.h"

#include "HXBodyLayout.h"
#include "HXPageLayout.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXBodyTextWrapController);

std::vector<Ref<RVDLayout>> HXBodyTextWrapController::floatingDrawableLayoutsForTarget(RVWPLayoutTarget* target) {
    auto* body = dynamic_cast<HXBodyLayout*>(target);
    HXPageLayout* page = body ? body->pageLayout() : nullptr;
    return page ? page->floatingDrawableLayouts() : std::vector<Ref<RVDLayout>>{};
}

uint64_t HXBodyTextWrapController::zOrderOfDrawable_forTarget(OBObject* drawableInfo, RVWPLayoutTarget* target) {
    auto* body = dynamic_cast<HXBodyLayout*>(target);
    HXPageLayout* page = body ? body->pageLayout() : nullptr;
    HXModelPageInfo* info = page ? page->pageInfo() : nullptr;
    // A missing link, be it body, page, info or order, gives OBNotFound.
    return info && info->drawablesZOrder() ? info->drawablesZOrder()->zOrderOfDrawable(drawableInfo) : OBNotFound;
}

void HXBodyTextWrapController::obRegister(OBRegistry& r) {
    r.def<HXBodyTextWrapController, HXTextWrapController>("HXBodyTextWrapController");
}
