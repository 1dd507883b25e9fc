/*
 * Keeps weak references to popover controllers in the order they were added, and works out from
 * them whether the keyboard should be hidden. Adding, removing and listing also sweep out entries
 * whose controller has died, and the list itself is freed once empty. The keyboard question takes
 * strong references to the live controllers, then looks for the key window's first responder
 * inside their content views until one holds it. The shared list has no lock.
 */
#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <memory>

namespace {

// Made with the first popover and dropped with the last.
std::unique_ptr<std::vector<Weak<OBObject>>> registry;

// May leave the registry null, so callers test it again afterwards.
void forgetGone() {
    if (!registry) return;
    std::erase_if(*registry, [](const Weak<OBObject>& w) { return !w.lock(); });
    if (registry->empty()) registry.reset();
}

// The object as the named category, validated; none when it fails.
Ref<OBObject> asCategory(OBObject* object, const char* name) {
    const OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
    if (!category || !object) return nullptr;
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(category, object, true, &shouldAbort);
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

// A missing link, such as no key window or a responder that is not a view, counts as not holding
// it, which leans towards hiding the keyboard.
bool holdsFirstResponder(OBObject* registered) {
    Ref<OBObject> popover = asCategory(registered, "RVKPopoverControllerAccessibility");
    // What the application answers as its key window.
    Ref<OBObject> window = asCategory(UXWindow::keyWindow(), "RVUXWindowAccessibility");
    if (!popover || !window) return false;
    Ref<OBObject> responder = obSend<Ref<OBObject>>(window.get(), obSel("rvaxFirstResponder"));
    auto* view = dynamic_cast<UXView*>(responder.get());
    if (!view) return false;
    Ref<OBObject> content = obSend<Ref<OBObject>>(popover.get(), obSel("rvaxContentViewController"));
    Ref<OBObject> contentView = content ? rvaxValueForKey(content.get(), "view").object() : nullptr;
    if (!contentView) return false;
    // Looks at no more than 256 views, the responder itself included, so a superview chain that
    // loops still ends.
    int depth = 0;
    for (UXView* at = view; at && depth < 256; at = at->superview(), ++depth)
        if (at == contentView.get()) return true;
    return false;
}

}  // namespace

void RVAccessibilityAddVisiblePopoverController(OBObject* popoverController) {
    if (!popoverController) return;
    forgetGone();
    if (!registry) registry = std::make_unique<std::vector<Weak<OBObject>>>();
    // Adding a controller twice keeps its first place in the order.
    for (const Weak<OBObject>& w : *registry)
        if (w.lock().get() == popoverController) return;
    registry->emplace_back(popoverController);
}

void RVAccessibilityRemoveVisiblePopoverController(OBObject* popoverController) {
    if (!registry) return;
    // A null argument matches just the entries whose controller is gone, since their lock also
    // gives null.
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

bool RVAccessibilityShouldHideKeyboard() {
    std::vector<Ref<OBObject>> popovers = RVAccessibilityVisiblePopoverControllers();
    if (popovers.empty()) return false;
    // With two popovers up, a responder inside either one is enough to keep the keyboard.
    for (const Ref<OBObject>& popover : popovers)
        if (holdsFirstResponder(popover.get())) return false;
    return true;
}
