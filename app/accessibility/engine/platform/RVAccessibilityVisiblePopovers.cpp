#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"

#include <algorithm>
#include <memory>

namespace {

// Made with the first popover and dropped with the last.
std::unique_ptr<std::vector<Weak<OBObject>>> registry;

void forgetGone() {
    if (!registry) return;
    std::erase_if(*registry, [](const Weak<OBObject>& w) { return !w.lock(); });
    if (registry->empty()) registry.reset();
}

}  // namespace

void RVAccessibilityAddVisiblePopoverController(OBObject* popoverController) {
    if (!popoverController) return;
    forgetGone();
    if (!registry) registry = std::make_unique<std::vector<Weak<OBObject>>>();
    for (const Weak<OBObject>& w : *registry)
        if (w.lock().get() == popoverController) return;
    registry->emplace_back(popoverController);
}

void RVAccessibilityRemoveVisiblePopoverController(OBObject* popoverController) {
    if (!registry) return;
    std::erase_if(*registry, [popoverController](const Weak<OBObject>& w) { return w.lock().get() == popoverController; });
    forgetGone();
}

std::vector<Ref<OBObject>> RVAccessibilityVisiblePopoverControllers() {
    std::vector<Ref<OBObject>> out;
    forgetGone();
    if (registry)
        for (const Weak<OBObject>& w : *registry)
            if (Ref<OBObject> alive = w.lock()) out.push_back(std::move(alive));
    return out;
}
