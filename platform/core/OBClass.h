#pragma once
// Classes as objects: name, superclass, metaclass (the class side), own ordered
// method lists, instance variables, adopted protocols and a factory.

#include "platform/core/OBMethod.h"
#include "platform/core/OBObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class OBIvar;
class OBProtocol;

// Bumped by every change that can alter what a selector resolves to.
extern std::atomic<uint64_t> obRuntimeEpoch;

struct OBMethodCache {
    struct Slot {
        std::atomic<const void*> key{nullptr};
        std::atomic<const OBMethod*> method{nullptr};
    };
    uint64_t epoch = 0;
    size_t mask = 0;
    size_t used = 0;
    Slot* slots = nullptr;
};

class OBClass : public OBObject {
public:
    const std::string& name() const noexcept { return _name; }
    OBClass* superclass() const noexcept { return _superclass; }
    // The class side: class methods live in the metaclass's method list.
    OBClass* metaclass() const noexcept { return _metaclass; }
    bool isMetaclass() const noexcept { return _instanceClass != nullptr; }
    // For a metaclass, the class it describes.
    OBClass* instanceClass() const noexcept { return _instanceClass; }
    // Itself or a descendant of other.
    bool isSubclassOf(const OBClass* other) const noexcept;
    // The C++ type registered for the class; null for classes made at run time.
    const std::type_info* cppType() const noexcept { return _cppType; }
    // The library that registered the class (its build target's name); its resources bundle is named so.
    const std::string& libraryName() const noexcept { return _libraryName; }

    // Methods. lookupMethod searches the class, then its superclasses.
    const OBMethod* lookupMethod(OBSel selector) const;
    const OBMethod* ownMethod(OBSel selector) const;
    std::vector<const OBMethod*> ownMethods() const;
    bool instancesRespondToSelector(OBSel selector) const { return lookupMethod(selector) != nullptr; }
    // Fails (null) when the class itself already has the selector; an inherited one does not count.
    const OBMethod* addMethod(OBSel selector, const OBImp* imp, OBMethodKind kind = OBMethodKind::Runtime);
    // Sets the class's own implementation, adding the method when only inherited or absent,
    // and answers the implementation the class answered before (null when none). Replacing an
    // exposed method is reported: C++ callers would never reach the replacement.
    const OBImp* replaceMethod(OBSel selector, const OBImp* imp);
    template <class F>
    const OBMethod* addMethodWithClosure(OBSel selector, std::function<F> closure) {
        return addMethod(selector, obImpFromClosure(std::move(closure)));
    }

    // Instance variables, own or inherited.
    const OBIvar* ivarNamed(std::string_view name) const;
    std::vector<const OBIvar*> ownIvars() const;
    void addIvar(std::unique_ptr<OBIvar> ivar);

    // Protocols: conformance through the class and its ancestors.
    bool conformsTo(const OBProtocol* protocol) const;
    // False when the class itself already adopts it.
    bool addProtocol(OBProtocol* protocol);
    std::vector<OBProtocol*> ownProtocols() const;

    // A plain instance (the class's "init"), or null when it has no factory.
    Ref<OBObject> makeInstance() const;
    bool hasFactory() const noexcept { return bool(_factory); }
    void setFactory(std::function<Ref<OBObject>()> factory) { _factory = std::move(factory); }

    std::string description() const override { return _name; }

private:
    friend class OBRegistry;
    OBClass(std::string name, OBClass* superclass, OBClass* instanceClass);
    ~OBClass() override = default;

    const OBMethod* lookupMethodSlow(OBSel selector) const;
    const OBMethod* resolve(OBSel selector) const;
    void reportDeadReplacement(const OBMethod* method) const;

    std::string _name;
    OBClass* _superclass;
    OBClass* _metaclass = nullptr;
    OBClass* _instanceClass;
    const std::type_info* _cppType = nullptr;
    std::string _libraryName;
    std::vector<OBMethod*> _methods;  // guarded by the runtime lock; never shrinks; the methods live for the process
    std::vector<std::unique_ptr<OBIvar>> _ivars;
    std::vector<OBProtocol*> _protocols;
    std::function<Ref<OBObject>()> _factory;
    mutable std::atomic<OBMethodCache*> _cache{nullptr};
    mutable std::mutex _cacheLock;
};

inline const OBMethod* OBClass::lookupMethod(OBSel selector) const {
    const OBMethodCache* c = _cache.load(std::memory_order_acquire);
    if (c && c->epoch == obRuntimeEpoch.load(std::memory_order_acquire)) {
        const void* key = selector.identity();
        size_t i = (reinterpret_cast<uintptr_t>(key) >> 4) & c->mask;
        for (;;) {
            const void* k = c->slots[i].key.load(std::memory_order_acquire);
            if (k == key) return c->slots[i].method.load(std::memory_order_relaxed);
            if (!k) break;
            i = (i + 1) & c->mask;
        }
    }
    return lookupMethodSlow(selector);
}
