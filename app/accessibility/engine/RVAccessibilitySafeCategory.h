#pragma once
// Safe categories: behaviour written as a run-time class whose methods are
// copied at start-up onto a target class looked up by name. The methods a
// target answered before stay reachable through the category's stub
// ("__Name_super"), so a super call from category code reaches them.
#include "platform/core/OBRuntime.h"

#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

// Registers a category: the stub derived from its base and the category derived
// from the stub, with the class-side rvaxTargetClassName and
// rvaxBaseSafeCategoryClass. Methods are written as plain functions taking the
// receiver (a target object, or the target class on the class side) and the selector.
class RVAccessibilitySafeCategoryDefinition {
public:
    RVAccessibilitySafeCategoryDefinition(std::string_view name, std::string_view targetClassName,
                                          std::string_view baseCategoryName = "RVAccessibilitySafeCategory");

    template <class R, class... A>
    RVAccessibilitySafeCategoryDefinition& method(std::string_view selector, R (*fn)(OBObject*, OBSel, A...)) {
        addMethod(false, selector, obImpFromFunction(fn));
        return *this;
    }
    template <class R, class... A>
    RVAccessibilitySafeCategoryDefinition& classMethod(std::string_view selector, R (*fn)(OBObject*, OBSel, A...)) {
        addMethod(true, selector, obImpFromFunction(fn));
        return *this;
    }
    RVAccessibilitySafeCategoryDefinition& adopts(std::string_view protocolName);
    // Categories to install before this one.
    RVAccessibilitySafeCategoryDefinition& dependsOn(std::vector<std::string> categoryNames);

    // None when the name was taken or the base is missing.
    OBClass* categoryClass() const noexcept { return _category; }

private:
    void addMethod(bool classSide, std::string_view selector, const OBImp* imp);

    OBClass* _category = nullptr;
};

// The category class registered under the name, when it is a safe category.
OBClass* RVAccessibilitySafeCategoryClassNamed(std::string_view name);

// A super call from category code: dispatch starts at the category's stub.
template <class R = void, class... A>
R RVAccessibilitySuper(const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    return obSendSuper<R>(self, category ? category->superclass() : nullptr, selector, std::forward<A>(args)...);
}
// Whether the target answered the selector before the category was installed.
inline bool RVAccessibilitySuperResponds(const OBClass* category, OBSel selector) {
    const OBClass* stub = category ? category->superclass() : nullptr;
    return stub && stub->lookupMethod(selector);
}
// The super call, or the value given when the target never answered the selector.
template <class R, class... A>
R RVAccessibilitySuperOr(R fallback, const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    if (!RVAccessibilitySuperResponds(category, selector)) return fallback;
    return RVAccessibilitySuper<R>(category, self, selector, std::forward<A>(args)...);
}
template <class R = void, class... A>
R RVAccessibilityClassSuper(const OBClass* category, OBObject* self, OBSel selector, A&&... args) {
    const OBClass* stub = category ? category->superclass() : nullptr;
    return obSendSuper<R>(self, stub ? stub->metaclass() : nullptr, selector, std::forward<A>(args)...);
}

// Installs one category by its class name; a second install of the same
// category is logged and ignored (it would fill the stub with the category's
// own code and make every super call recurse).
void RVAccessibilityInstallSafeCategory(std::string_view categoryName);
// Installs the named categories, ancestors' targets first, then by dependency and base.
void RVAccessibilityInstallSafeCategories(const std::vector<std::string>& categoryNames);
bool RVAccessibilityIsSafeCategoryInstalled(std::string_view categoryName);
// One line for each method of the category whose call shape differs from the one it replaces on its target
// ("-[Target selector]: the category's … does not match the target's …"); the install reports them too.
std::vector<std::string> RVAccessibilitySafeCategorySignatureMismatches(std::string_view categoryName);

// The names of the class's ancestors from the root down to itself, joined by ",".
std::string RVAccessibilityAncestorChain(const OBClass* cls);

class OBBlock;
// Whether the caller must abort: the closure's signature differs from the
// reference's once each category's object encoding is read as its target's.
// The class list ends at __RVAccessibilityValidateBlockSignatureSentinel.
bool __RVAccessibilityValidateBlockSignature(const OBBlock* block, const OBBlock* reference,
                                             std::initializer_list<const OBClass*> categories);
