#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_set>

namespace {

constexpr std::string_view kBaseName = "RVAccessibilitySafeCategory";

OBClass* classNamed(std::string_view name) { return OBRegistry::shared().classNamed(name); }
void registerBase(OBRegistry& r);

// Made on first use: categories of this library may register before this file's block runs.
OBClass* baseCategoryClass() {
    static OBClass* base = [] {
        registerBase(OBRegistry::shared());
        return classNamed(kBaseName);
    }();
    return base;
}

const OBSel& selTargetClassName() {
    static const OBSel s = obSel("rvaxTargetClassName");
    return s;
}
const OBSel& selBaseCategory() {
    static const OBSel s = obSel("rvaxBaseSafeCategoryClass");
    return s;
}
const OBSel& selDependencies() {
    static const OBSel s = obSel("rvaxAddSafeCategoryDependenciesToCollection:");
    return s;
}

std::string targetNameOf(const OBClass* category) { return obSend<std::string>(category, selTargetClassName()); }

// Categories installed in this process; guarded by the main-thread rule, locked all the same.
std::mutex& installedLock() {
    static std::mutex m;
    return m;
}
std::set<const OBClass*>& installed() {
    static std::set<const OBClass*> s;
    return s;
}

std::string base_rvaxTargetClassName(OBObject*, OBSel) { return {}; }
OBClass* base_rvaxTargetClass(OBObject* self, OBSel) {
    std::string name = obSend<std::string>(self, selTargetClassName());
    return name.empty() ? nullptr : classNamed(name);
}
OBClass* base_rvaxBaseSafeCategoryClass(OBObject*, OBSel) { return baseCategoryClass(); }
std::vector<std::string> base_rvaxAddDependencies(OBObject*, OBSel, std::vector<std::string> collection) {
    return collection;
}

// The line naming a replacement whose call shape differs from the target's: every send of the target's
// shape would throw.
std::string mismatchLine(const OBClass* target, bool classSide, OBSel s, const OBSignature& own, const OBSignature& replaced) {
    return std::string(classSide ? "+" : "-") + "[" + target->name() + " " + s.name() + "]: the category's " + own.readable() +
           " does not match the target's " + replaced.readable();
}

void copyMethod(OBClass* category, const OBMethod* method, OBClass* target, bool classSide) {
    const OBSel s = method->selector();
    const OBMethod* before = target->lookupMethod(s);
    const OBImp* previous = before ? before->implementation() : nullptr;
    if (previous && !previous->signature->sameCall(*method->implementation()->signature) && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportDeferred("Failed adding %@ (category %@)",
                                      mismatchLine(target, classSide, s, *method->implementation()->signature, *previous->signature),
                                      category->name());
    if (!target->addMethod(s, method->implementation())) target->replaceMethod(s, method->implementation());
    if (!previous) return;
    OBClass* stub = category->superclass();
    OBClass* base = obSend<OBClass*>(category, selBaseCategory());
    if (!stub || stub->superclass() != base) return;
    OBClass* stubSide = classSide ? stub->metaclass() : stub;
    // The stub keeps the target's own implementation for super sends only: it replaces nothing C++ calls.
    if (!stubSide->addMethod(s, previous, OBMethodKind::Dispatched) && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportDeferred("Failed adding %@[%@ %@]", std::string(classSide ? "+" : "-"), target->name(),
                                      s.name());
}

void base_rvaxAddCategoryMethod(OBObject* self, OBSel, const void* method, OBClass* target, bool classSide) {
    auto* category = static_cast<OBClass*>(self);
    if (method && target) copyMethod(category, static_cast<const OBMethod*>(method), target, classSide);
}

void base_rvaxInstallOnClass(OBObject* self, OBSel, OBClass* target) {
    auto* category = static_cast<OBClass*>(self);
    if (!target) return;
    {
        std::lock_guard lock(installedLock());
        if (!installed().insert(category).second) {
            __RVAccessibilityHandleValidationErrorWithDescription(
                false, false, "Safe category %@ is already installed; the repeat is ignored.", category->name());
            return;
        }
    }
    for (OBProtocol* protocol : category->ownProtocols())
        if (!target->addProtocol(protocol) && RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportDeferred("Failed adding protocol %@ from safe category %@ to target class %@.",
                                          protocol->name(), category->name(), target->name());
    static const OBSel addMethod = obSel("_rvaxAddCategoryMethod:toClass:isClass:");
    for (const OBMethod* m : category->ownMethods())
        obSend<void>(category, addMethod, static_cast<const void*>(m), target, false);
    for (const OBMethod* m : category->metaclass()->ownMethods())
        if (m->selector().name() != "load")
            obSend<void>(category, addMethod, static_cast<const void*>(m), target->metaclass(), true);
}

void base_rvaxInstallOnClassNamed(OBObject* self, OBSel, std::string targetName) {
    auto* category = static_cast<OBClass*>(self);
    OBClass* target = targetName.empty() ? nullptr : classNamed(targetName);
    if (!target) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportDeferred("Failed installing %@ on %@. %@ does not exist in runtime.", category->name(),
                                          targetName, targetName);
        return;
    }
    static const OBSel onClass = obSel("_rvaxInstallSafeCategoryOnClass:");
    obSend<void>(category, onClass, target);
}

void base_rvaxInitialize(OBObject* self, OBSel) {
    static const OBSel onNamed = obSel("_rvaxInstallSafeCategoryOnClassNamed:");
    obSend<void>(self, onNamed, obSend<std::string>(self, selTargetClassName()));
}

struct InstallRecord {
    OBClass* category;
    std::string name;
    std::string categoryChain;
    OBClass* target;
    std::string targetChain;
};

// Whether x's declared dependencies reach y, breadth first.
class DependencyWalk {
public:
    bool depends(const InstallRecord& x, const InstallRecord& y) {
        _queue.clear();
        _visited.clear();
        enqueueDependencies(x.category);
        while (!_queue.empty()) {
            std::string next = std::move(_queue.front());
            _queue.pop_front();
            _visited.insert(next);
            if (next == y.name) return true;
            if (OBClass* cls = RVAccessibilitySafeCategoryClassNamed(next)) enqueueDependencies(cls);
        }
        return false;
    }

private:
    void enqueueDependencies(const OBClass* category) {
        for (std::string& name : obSend<std::vector<std::string>>(category, selDependencies(), std::vector<std::string>()))
            if (!_visited.count(name) && std::find(_queue.begin(), _queue.end(), name) == _queue.end())
                _queue.push_back(std::move(name));
    }
    std::deque<std::string> _queue;
    std::unordered_set<std::string> _visited;
};

}  // namespace

OB_REGISTERS_FN(obRegisterRVAccessibilitySafeCategory);

void obRegisterRVAccessibilitySafeCategory(OBRegistry&) { baseCategoryClass(); }

namespace {

void registerBase(OBRegistry& r) {
    OBClass* root = obClassOf<OBObject>();
    if (OBClass* sentinel = r.allocateClass("__RVAccessibilityValidateBlockSignatureSentinel", root)) (void)sentinel;
    OBClass* base = r.allocateClass(kBaseName, root);
    if (!base) return;
    OBClass* side = base->metaclass();
    side->addMethod(obSel("rvaxTargetClassName"), obImpFromFunction(&base_rvaxTargetClassName));
    side->addMethod(obSel("rvaxTargetClass"), obImpFromFunction(&base_rvaxTargetClass));
    side->addMethod(obSel("rvaxBaseSafeCategoryClass"), obImpFromFunction(&base_rvaxBaseSafeCategoryClass));
    side->addMethod(obSel("rvaxAddSafeCategoryDependenciesToCollection:"), obImpFromFunction(&base_rvaxAddDependencies));
    side->addMethod(obSel("_rvaxInitializeSafeCategory"), obImpFromFunction(&base_rvaxInitialize));
    side->addMethod(obSel("_rvaxAddCategoryMethod:toClass:isClass:"), obImpFromFunction(&base_rvaxAddCategoryMethod));
    side->addMethod(obSel("_rvaxInstallSafeCategoryOnClassNamed:"), obImpFromFunction(&base_rvaxInstallOnClassNamed));
    side->addMethod(obSel("_rvaxInstallSafeCategoryOnClass:"), obImpFromFunction(&base_rvaxInstallOnClass));
}

}  // namespace

RVAccessibilitySafeCategoryDefinition::RVAccessibilitySafeCategoryDefinition(std::string_view name,
                                                                             std::string_view targetClassName,
                                                                             std::string_view baseCategoryName) {
    OBRegistry& r = OBRegistry::shared();
    OBClass* base = RVAccessibilitySafeCategoryClassNamed(baseCategoryName);
    if (!base) return;
    OBClass* stub = r.allocateClass("__" + std::string(name) + "_super", base);
    if (!stub) return;
    _category = r.allocateClass(name, stub);
    if (!_category) return;
    OBClass* side = _category->metaclass();
    std::string target(targetClassName);
    side->addMethodWithClosure(selTargetClassName(), std::function<std::string(OBObject*)>(
                                                         [target](OBObject*) { return target; }));
    side->addMethodWithClosure(selBaseCategory(),
                               std::function<OBClass*(OBObject*)>([base](OBObject*) { return base; }));
}

void RVAccessibilitySafeCategoryDefinition::addMethod(bool classSide, std::string_view selector, const OBImp* imp) {
    if (!_category) return;
    (classSide ? _category->metaclass() : _category)->addMethod(obSel(selector), imp);
}

RVAccessibilitySafeCategoryDefinition& RVAccessibilitySafeCategoryDefinition::adopts(std::string_view protocolName) {
    if (OBProtocol* p = OBRegistry::shared().protocolNamed(protocolName); p && _category) _category->addProtocol(p);
    return *this;
}

RVAccessibilitySafeCategoryDefinition& RVAccessibilitySafeCategoryDefinition::dependsOn(
    std::vector<std::string> categoryNames) {
    if (!_category) return *this;
    OBClass* category = _category;
    _category->metaclass()->addMethodWithClosure(
        selDependencies(), std::function<std::vector<std::string>(OBObject*, std::vector<std::string>)>(
                               [category, categoryNames](OBObject* self, std::vector<std::string> collection) {
                                   collection = RVAccessibilityClassSuper<std::vector<std::string>>(
                                       category, self, selDependencies(), std::move(collection));
                                   collection.insert(collection.end(), categoryNames.begin(), categoryNames.end());
                                   return collection;
                               }));
    return *this;
}

OBClass* RVAccessibilitySafeCategoryClassNamed(std::string_view name) {
    OBClass* base = baseCategoryClass();
    OBClass* cls = classNamed(name);
    return cls && base && cls->isSubclassOf(base) ? cls : nullptr;
}

std::string RVAccessibilityAncestorChain(const OBClass* cls) {
    std::vector<const OBClass*> line;
    for (const OBClass* c = cls; c && line.size() < 256; c = c->superclass()) line.push_back(c);
    std::string chain;
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
        if (!chain.empty()) chain += ',';
        chain += (*it)->name();
    }
    return chain;
}

std::vector<std::string> RVAccessibilitySafeCategorySignatureMismatches(std::string_view categoryName) {
    std::vector<std::string> lines;
    OBClass* category = RVAccessibilitySafeCategoryClassNamed(categoryName);
    OBClass* target = category ? obSend<OBClass*>(category, obSel("rvaxTargetClass")) : nullptr;
    if (!target) return lines;
    const bool installedHere = RVAccessibilityIsSafeCategoryInstalled(categoryName);
    OBClass* stub = category->superclass();
    for (const bool classSide : {false, true}) {
        const OBClass* own = classSide ? category->metaclass() : category;
        const OBClass* on = classSide ? target->metaclass() : target;
        const OBClass* kept = stub ? (classSide ? stub->metaclass() : stub) : nullptr;
        for (const OBMethod* m : own->ownMethods()) {
            if (classSide && m->selector().name() == "load") continue;
            // Once installed, the stub keeps what the target answered before; until then the target answers it.
            const OBMethod* replaced = nullptr;
            if (installedHere && kept) {
                for (const OBMethod* k : kept->ownMethods())
                    if (k->selector() == m->selector()) replaced = k;
            } else {
                replaced = on->lookupMethod(m->selector());
            }
            const OBImp* before = replaced ? replaced->implementation() : nullptr;
            if (before && !before->signature->sameCall(*m->implementation()->signature))
                lines.push_back(mismatchLine(target, classSide, m->selector(), *m->implementation()->signature, *before->signature));
        }
    }
    return lines;
}

bool RVAccessibilityIsSafeCategoryInstalled(std::string_view categoryName) {
    OBClass* cls = classNamed(categoryName);
    std::lock_guard lock(installedLock());
    return cls && installed().count(cls);
}

void RVAccessibilityInstallSafeCategory(std::string_view categoryName) {
    OBClass* category = RVAccessibilitySafeCategoryClassNamed(categoryName);
    if (!category) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportDeferred("Failed installing safe category: %@ does not exist in runtime.", categoryName);
        return;
    }
    static const OBSel initialize = obSel("_rvaxInitializeSafeCategory");
    obSend<void>(category, initialize);
}

void RVAccessibilityInstallSafeCategories(const std::vector<std::string>& categoryNames) {
    std::vector<InstallRecord> records;
    records.reserve(categoryNames.size());
    for (const std::string& name : categoryNames) {
        OBClass* category = RVAccessibilitySafeCategoryClassNamed(name);
        if (!category) {
            if (RVAccessibilityShouldPerformValidationChecks())
                RVAccessibilityReportDeferred("Failed installing safe category: %@ does not exist in runtime.", name);
            continue;
        }
        std::string targetName = targetNameOf(category);
        OBClass* target = targetName.empty() ? nullptr : classNamed(targetName);
        if (!target) {
            if (RVAccessibilityShouldPerformValidationChecks())
                RVAccessibilityReportDeferred("Failed installing %@ on %@. %@ does not exist in runtime.", name,
                                              targetName, targetName);
            continue;
        }
        records.push_back({category, name, RVAccessibilityAncestorChain(category), target,
                           RVAccessibilityAncestorChain(target)});
    }
    DependencyWalk walk;
    std::stable_sort(records.begin(), records.end(), [&walk](const InstallRecord& a, const InstallRecord& b) {
        if (int c = a.targetChain.compare(b.targetChain); c != 0) return c < 0;
        if (walk.depends(a, b)) return false;
        if (walk.depends(b, a)) return true;
        return a.categoryChain < b.categoryChain;
    });
    static const OBSel onClass = obSel("_rvaxInstallSafeCategoryOnClass:");
    for (const InstallRecord& r : records) obSend<void>(r.category, onClass, r.target);
}

namespace {

bool reportBlock(std::string_view message) {
    return __RVAccessibilityHandleValidationErrorWithDescription(RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                                 false, "%@", message);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool __RVAccessibilityValidateBlockSignature(const OBBlock* block, const OBBlock* reference,
                                             std::initializer_list<const OBClass*> categories) {
    const bool report = RVAccessibilityShouldPerformValidationChecks();
    if (!reference || !block) return !reference && report && reportBlock("Reference block is NULL.");
    if (!block->signature()) return report && reportBlock("block has no signature.");
    if (!reference->signature()) return report && reportBlock("reference block has no signature.");
    std::string expected = reference->signature();
    const OBClass* sentinel = classNamed("__RVAccessibilityValidateBlockSignatureSentinel");
    for (const OBClass* category : categories) {
        if (!category || category == sentinel) break;
        if (!baseCategoryClass() || !category->isSubclassOf(baseCategoryClass())) continue;
        replaceAll(expected, "@\"" + category->name() + "\"", "@\"" + targetNameOf(category) + "\"");
    }
    if (!report || expected == block->signature()) return false;
    return __RVAccessibilityHandleValidationErrorWithDescription(
        RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(), false,
        "Signature mismatch for block: '%s'; reference signature: '%s'", std::string(block->signature()), expected);
}
