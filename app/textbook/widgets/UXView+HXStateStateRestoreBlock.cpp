/*
 * Keeps one callable on a view as an associated object and runs it at most once. The presence of
 * that object is the only state, so the has, get and restore functions all go through the same
 * getter.
 */
#include "UXView+HXStateStateRestoreBlock.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBBlock.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXView.h"

namespace {

// Only the address serves as the key; the value is never read.
const char kStateRestoreBlockKey = 0;

}  // namespace

std::function<void()> hx_stateRestoreBlock(const UXView* view) {
    if (!view) return {};
    const OBValue held = obGetAssociatedObject(view, &kStateRestoreBlockKey);
    auto* block = dynamic_cast<OBBlock*>(held.object().get());
    const std::function<void()>* fn = block ? block->template function<void()>() : nullptr;
    return fn ? *fn : std::function<void()>();
}

void hx_setStateRestoreBlock(UXView* view, std::function<void()> block) {
    if (!view) return;
    // An empty function is stored as a null value, so the getter and the has check then report no
    // step.
    OBValue value = block ? OBValue(Ref<OBObject>(OBBlock::make(std::move(block)))) : OBValue();
    obSetAssociatedObject(view, &kStateRestoreBlockKey, value, OBAssociationPolicy::Copy);
}

bool hx_hasStateRestoreBlock(const UXView* view) { return bool(hx_stateRestoreBlock(view)); }

void hx_restoreState(UXView* view) {
    // This local copy keeps the step and its captures alive once the view's own is cleared.
    std::function<void()> restore = hx_stateRestoreBlock(view);
    if (!restore) {
        RVU_ASSERT_FAILURE("-[UXView(HXStateStateRestoreBlock) hx_restoreState]", "invalid nil value for '%s'",
                           std::string("self.stateRestoreBlock"));
        return;
    }
    // Cleared first: the step may move the view again, which must find it without one.
    hx_setStateRestoreBlock(view, {});
    restore();
}
