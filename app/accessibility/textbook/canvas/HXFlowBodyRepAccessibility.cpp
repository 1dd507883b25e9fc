// A three-finger swipe past the flowing body: the reading goes on at the next element that turns the page,
// holds running text or is book content, else at the element right after the body.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool carriesTheReading(OBObject* element) {
    const uint64_t traits = UXAccessibility::traits(element);
    return (traits & UXAccessibilityTraitCausesPageTurn) || (traits & RVAccessibilityTraitBookContent) ||
           obConformsToProtocol(element, "UXAccessibilityReadingContent");
}

// The container's elements: those it lists for the reader when it answers that, else its children.
std::vector<Ref<OBObject>> containerElements(OBObject* container) {
    static const OBSel listed = obSel("accessibilityContainerElements");
    if (!obRespondsToSelector(container, listed)) return UXAccessibility::children(container);
    std::vector<Ref<OBObject>> out;
    const OBValue listedElements = rvaxValueForKey(container, "accessibilityContainerElements");
    for (const OBValue& e : listedElements.array()) out.push_back(e.object());
    return out;
}

// Which element the next page turn starts on; nothing is chosen when the body is not among its container's
// elements, none when it is the last of them.
std::optional<Ref<OBObject>> elementAfter(OBObject* self) {
    Ref<OBObject> container = rvaxValueForKey(self, "accessibilityContainer").object();
    if (!container) return std::nullopt;
    const std::vector<Ref<OBObject>> elements = containerElements(container.get());
    const auto at = std::find_if(elements.begin(), elements.end(), [self](const Ref<OBObject>& e) { return e.get() == self; });
    if (at == elements.end()) return std::nullopt;
    if (at + 1 == elements.end()) return Ref<OBObject>();
    for (auto e = at + 1; e != elements.end(); ++e)
        if (*e && carriesTheReading(e->get())) return *e;
    return *(at + 1);
}

bool scrollLeftPage(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([self] {
        if (std::optional<Ref<OBObject>> next = elementAfter(self))
            RVAccessibility::sharedInstance()->setFirstElementForUpcomingPageTurn(next->get());
    });
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(std::string()));
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXFlowBodyRepAccessibility);

void obRegisterHXFlowBodyRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXFlowBodyRepAccessibility", "HXFlowBodyRep");
    d.method("_accessibilityScrollLeftPage", &scrollLeftPage);
}
