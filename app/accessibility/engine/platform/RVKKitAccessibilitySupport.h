#pragma once
// What the kit's categories share: a value read by key and handed out as the
// named category (validated, a failure reported and aborting when told to), a
// label given through the runtime, the views of a kind below a view, and the
// three element-list methods answered from one list.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <string>
#include <string_view>
#include <vector>

// None when the value is missing or not of the category's target kind.
Ref<OBObject> rvaxKitValueAsCategory(const OBObject* object, std::string_view key, std::string_view categoryName);
// Sets the localized text of the key as the object's label; nothing for none.
void rvaxKitSetLocalizedLabel(OBObject* object, const std::string& key);

// The views of kind T below the root (the root included), depth first in subview order; a view of the kind is not
// looked into. At most 4,096 views are visited.
template <class T>
std::vector<T*> rvaxKitDescendantsOfKind(UXView* root) {
    std::vector<T*> found;
    std::vector<UXView*> stack;
    if (root) stack.push_back(root);
    for (size_t seen = 0; !stack.empty() && seen < 4096; ++seen) {
        UXView* v = stack.back();
        stack.pop_back();
        if (auto* t = dynamic_cast<T*>(v)) {
            found.push_back(t);
            continue;
        }
        const auto& subs = v->subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back(it->get());
    }
    return found;
}
// The view a controller answers for "view", none when it answers none.
UXView* rvaxKitViewOf(OBObject* controller);

// accessibilityElements, accessibilityElementCount and accessibilityElementAtIndex: answered from one list.
template <std::vector<Ref<OBObject>> (*Elements)(OBObject*, OBSel)>
void rvaxKitListElements(RVAccessibilitySafeCategoryDefinition& category) {
    category.method("accessibilityElements", Elements)
        .method("accessibilityElementCount", +[](OBObject* self, OBSel sel) { return int64_t(Elements(self, sel).size()); })
        .method("accessibilityElementAtIndex:", +[](OBObject* self, OBSel sel, int64_t index) {
            const std::vector<Ref<OBObject>> all = Elements(self, sel);
            return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : Ref<OBObject>();
        });
}
