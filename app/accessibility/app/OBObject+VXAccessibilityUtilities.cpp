#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRange.h"
#include "platform/ui/UXView.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const char kIdentificationKey = 0;

Ref<OBObject> containerOf(const OBObject* object) { return vxaxValueForKey(object, "accessibilityContainer").object(); }

// The children the search goes through: the accessibility elements when the
// object reports some, else a view's subviews.
std::vector<Ref<OBObject>> searchChildren(OBObject* object) {
    static const OBSel countSel = obSel("accessibilityElementCount");
    static const OBSel atSel = obSel("accessibilityElementAtIndex:");
    std::vector<Ref<OBObject>> out;
    const int64_t count = obSend<int64_t>(object, countSel);
    if (count >= 1 && uint64_t(count) != OBNotFound) {
        for (int64_t i = 0; i < count; ++i)
            if (Ref<OBObject> e = obSend<Ref<OBObject>>(object, atSel, i)) out.push_back(std::move(e));
        return out;
    }
    if (auto* view = dynamic_cast<UXView*>(object))
        for (const Ref<UXView>& v : view->subviews()) out.push_back(v);
    return out;
}

}  // namespace

std::string vxaxIdentification(const OBObject* object) {
    if (!object) return {};
    OBValue v = obGetAssociatedObject(object, &kIdentificationKey);
    return v.isString() ? v.string() : std::string();
}

void vxaxSetIdentification(const OBObject* object, const std::string& identification) {
    if (!object) return;
    obSetAssociatedObject(object, &kIdentificationKey, identification.empty() ? OBValue() : OBValue(identification),
                          OBAssociationPolicy::Copy);
}

// Containers may form a loop (a category answering a descendant): each is visited once, 256 at most.
Ref<OBObject> vxaxFindAncestor(const OBObject* object, const VXAccessibilityObjectTest& test) {
    if (!object || !test) return nullptr;
    std::unordered_set<const OBObject*> seen{object};
    Ref<OBObject> at = containerOf(object);
    for (size_t depth = 0; at && depth < RVAccessibilityMaximumTreeDepth && seen.insert(at.get()).second; ++depth) {
        if (test(at.get())) return at;
        at = containerOf(at.get());
    }
    return nullptr;
}

Ref<OBObject> vxaxElementIsAncestor(const OBObject* object, const OBObject* element) {
    if (!element) return nullptr;
    return vxaxFindAncestor(object, [element](OBObject* candidate) { return candidate == element; });
}

Ref<OBObject> vxaxAncestorIsKindOf(const OBObject* object, const OBClass* cls) {
    if (!cls) return nullptr;
    return vxaxFindAncestor(object, [cls](OBObject* candidate) { return obIsKindOfClass(candidate, cls); });
}

Ref<OBObject> _accessibilityFindDescendant(OBObject* object, const VXAccessibilityObjectTest& test) {
    if (!object || !test) return nullptr;
    std::vector<std::pair<Ref<OBObject>, size_t>> stack{{Ref<OBObject>(object), 0}};
    std::unordered_set<const OBObject*> visited{object};
    while (!stack.empty()) {
        auto [candidate, depth] = std::move(stack.back());
        stack.pop_back();
        if (test(candidate.get())) return candidate;
        if (depth + 1 >= RVAccessibilityMaximumTreeDepth) continue;
        std::vector<Ref<OBObject>> children = searchChildren(candidate.get());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (visited.insert(it->get()).second) stack.push_back({*it, depth + 1});
    }
    return nullptr;
}

Ref<OBObject> vxaxDescendentOfType(OBObject* object, const OBClass* cls) {
    if (!cls) return nullptr;
    return _accessibilityFindDescendant(object, [cls](OBObject* candidate) { return obIsKindOfClass(candidate, cls); });
}

Ref<OBObject> vxaxUnignoredDescendant(OBObject* object) {
    static const OBSel isElement = obSel("isAccessibilityElement");
    return _accessibilityFindDescendant(object, [](OBObject* candidate) { return obSend<bool>(candidate, isElement); });
}

OB_REGISTERS_FN(obRegisterOBObjectVXAccessibilityUtilities);

void obRegisterOBObjectVXAccessibilityUtilities(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    auto add = [root](const char* selector, const OBImp* imp) { root->addMethod(obSel(selector), imp); };
    add("vxaxIdentification", obImpFromFunction(+[](OBObject* self, OBSel) { return vxaxIdentification(self); }));
    add("vxaxSetIdentification:", obImpFromFunction(+[](OBObject* self, OBSel, std::string identification) {
            vxaxSetIdentification(self, identification);
        }));
    add("vxaxFindAncestor:", obImpFromFunction(+[](OBObject* self, OBSel, VXAccessibilityObjectTest test) {
            return vxaxFindAncestor(self, test);
        }));
    add("vxaxElementIsAncestor:", obImpFromFunction(+[](OBObject* self, OBSel, OBObject* element) {
            return vxaxElementIsAncestor(self, element);
        }));
    add("vxaxAncestorIsKindOf:",
        obImpFromFunction(+[](OBObject* self, OBSel, OBClass* cls) { return vxaxAncestorIsKindOf(self, cls); }));
    add("_accessibilityFindDescendant:", obImpFromFunction(+[](OBObject* self, OBSel, VXAccessibilityObjectTest test) {
            return _accessibilityFindDescendant(self, test);
        }));
    add("vxaxDescendentOfType:",
        obImpFromFunction(+[](OBObject* self, OBSel, OBClass* cls) { return vxaxDescendentOfType(self, cls); }));
    add("vxaxUnignoredDescendant", obImpFromFunction(+[](OBObject* self, OBSel) { return vxaxUnignoredDescendant(self); }));
}
