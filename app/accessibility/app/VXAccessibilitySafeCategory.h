#pragma once
// The common core's safe categories: the engine's mechanism under the common
// core's names. A category derives (through its stub) from
// "VXAccessibilitySafeCategory", itself a kind of the engine's base, so the
// engine's installer, super calls and guarded casts serve it unchanged.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view VXAccessibilitySafeCategoryName = "VXAccessibilitySafeCategory";

// The base class of the common core's categories; its class side answers
// vxaxTargetClassName, vxaxBaseSafeCategoryClass and vxaxTargetClass.
OBClass* VXAccessibilitySafeCategoryClass();

// Registers a category on a target class named by a string (a category may
// derive from another category by naming it as the base).
class VXAccessibilitySafeCategoryDefinition : public RVAccessibilitySafeCategoryDefinition {
public:
    VXAccessibilitySafeCategoryDefinition(std::string_view name, std::string_view targetClassName,
                                          std::string_view baseCategoryName = VXAccessibilitySafeCategoryName);
    // Answers the target class name from a function of the class side: the name
    // may depend on the running release.
    VXAccessibilitySafeCategoryDefinition& targetClassNameFrom(std::string (*name)());
};

// The category class registered under the name, when it is a safe category.
OBClass* VXAccessibilitySafeCategoryClassNamed(std::string_view name);
// Installs one category by name; a second install is logged and ignored.
void VXAccessibilityInstallSafeCategory(std::string_view categoryName);
bool VXAccessibilityIsSafeCategoryInstalled(std::string_view categoryName);

template <class R = void, class... A>
R VXAccessibilitySuper(const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    return RVAccessibilitySuper<R>(category, self, selector, std::forward<A>(args)...);
}
inline bool VXAccessibilitySuperResponds(const OBClass* category, OBSel selector) {
    return RVAccessibilitySuperResponds(category, selector);
}
template <class R, class... A>
R VXAccessibilitySuperOr(R fallback, const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    return RVAccessibilitySuperOr<R>(std::move(fallback), category, self, selector, std::forward<A>(args)...);
}
template <class R = void, class... A>
R VXAccessibilityClassSuper(const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    return RVAccessibilityClassSuper<R>(category, self, selector, std::forward<A>(args)...);
}
