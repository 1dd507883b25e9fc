/*
 * Builds the common core's base category class under the engine's base and routes definitions,
 * lookups and installs to the engine. The base is made once, by whichever comes first of
 * registration, a category definition, an install or a direct call. Its class methods resend the
 * engine's selectors to the receiving class, so a category that replaces an engine answer changes
 * the common core's answer too.
 */
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"

namespace {

// The common core's class-side names answer what the engine's do.
template <class R>
R forward(OBObject* self, const char* engineSelector) {
    return obSend<R>(self, obSel(engineSelector));
}
std::string vx_targetClassName(OBObject* self, OBSel) { return forward<std::string>(self, "rvaxTargetClassName"); }
OBClass* vx_baseSafeCategoryClass(OBObject* self, OBSel) { return forward<OBClass*>(self, "rvaxBaseSafeCategoryClass"); }
OBClass* vx_targetClass(OBObject* self, OBSel) { return forward<OBClass*>(self, "rvaxTargetClass"); }

// Called while the engine constructor's arguments are evaluated, so the base class is made before
// that constructor runs; the name passes through unchanged.
std::string_view ensureBase(std::string_view baseCategoryName) {
    VXAccessibilitySafeCategoryClass();
    return baseCategoryName;
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXAccessibilitySafeCategory);

void obRegisterVXAccessibilitySafeCategory(OBRegistry&) { VXAccessibilitySafeCategoryClass(); }

// Made on first use: a category of a library registered earlier may ask for it first.
OBClass* VXAccessibilitySafeCategoryClass() {
    static OBClass* const base = []() -> OBClass* {
        OBClass* engineBase = RVAccessibilitySafeCategoryClassNamed("RVAccessibilitySafeCategory");
        // A null from here or from the allocation below is kept by the static: later calls answer
        // null without another try.
        if (!engineBase) return nullptr;
        OBClass* cls = OBRegistry::shared().allocateClass(VXAccessibilitySafeCategoryName, engineBase);
        if (!cls) return nullptr;
        // On the metaclass, because these selectors are sent to the class itself, not to
        // instances.
        OBClass* side = cls->metaclass();
        side->addMethod(obSel("vxaxTargetClassName"), obImpFromFunction(&vx_targetClassName));
        side->addMethod(obSel("vxaxBaseSafeCategoryClass"), obImpFromFunction(&vx_baseSafeCategoryClass));
        side->addMethod(obSel("vxaxTargetClass"), obImpFromFunction(&vx_targetClass));
        return cls;
    }();
    return base;
}

VXAccessibilitySafeCategoryDefinition::VXAccessibilitySafeCategoryDefinition(std::string_view name,
                                                                             std::string_view targetClassName,
                                                                             std::string_view baseCategoryName)
    : RVAccessibilitySafeCategoryDefinition(name, targetClassName, ensureBase(baseCategoryName)) {}

VXAccessibilitySafeCategoryDefinition& VXAccessibilitySafeCategoryDefinition::targetClassNameFrom(std::string (*name)()) {
    // Without a category or a function the name given at construction stays. The function runs at
    // each send, so the answer follows a release switched later; vxaxTargetClassName follows as
    // well, since it forwards to this selector.
    if (OBClass* category = categoryClass(); category && name)
        category->metaclass()->replaceMethod(
            obSel("rvaxTargetClassName"),
            obImpFromClosure(std::function<std::string(OBObject*)>([name](OBObject*) { return name(); })));
    return *this;
}

OBClass* VXAccessibilitySafeCategoryClassNamed(std::string_view name) {
    return RVAccessibilitySafeCategoryClassNamed(name);
}

void VXAccessibilityInstallSafeCategory(std::string_view categoryName) {
    VXAccessibilitySafeCategoryClass();
    RVAccessibilityInstallSafeCategory(categoryName);
}

bool VXAccessibilityIsSafeCategoryInstalled(std::string_view categoryName) {
    return RVAccessibilityIsSafeCategoryInstalled(categoryName);
}
