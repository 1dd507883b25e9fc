#pragma once
// The class registry and the registration builder. Every class registers in
// one block in its .cpp, from a static obRegister(OBRegistry&) that the build
// collects into its library's registration function (see README.md):
//
//     OB_REGISTERS(VXCountedHold);
//     void VXCountedHold::obRegister(OBRegistry& r) {
//         r.def<VXCountedHold, OBObject>("VXCountedHold")
//             .ivar("_count", &VXCountedHold::_count)
//             .exposed("takeHold", &VXCountedHold::takeHold)
//             .dispatched("holdDidChange:", &VXCountedHold::impl_holdDidChange);
//     }

#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBProtocol.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <vector>

class OBRegistry;

// Registration records a method and makes its implementation when the class is first used (looked up, messaged
// or enumerated): from the bytes of the member or function pointer given, by a function made for its type.
using OBImpMaker = const OBImp* (*)(const void* bytes);
inline constexpr size_t kOBImpMakerBytes = 16;
void obBuilderRecord(OBClass* cls, std::string_view selector, OBImpMaker make, const void* bytes, size_t size,
                     OBMethodKind kind, bool classSide);

namespace obdetail {
template <class P>
P pointerFromBytes(const void* bytes) {
    P pointer;
    std::memcpy(&pointer, bytes, sizeof pointer);
    return pointer;
}
template <class PMF>
const OBImp* memberImpFromBytes(const void* bytes) { return makeMemberImp(pointerFromBytes<PMF>(bytes)); }
template <class R, class... A>
const OBImp* staticImpFromBytes(const void* bytes) { return new StaticImp<R, A...>(pointerFromBytes<R (*)(A...)>(bytes)); }
template <class R, class... A>
const OBImp* functionImpFromBytes(const void* bytes) {
    return obImpFromFunction(pointerFromBytes<R (*)(OBObject*, OBSel, A...)>(bytes));
}
}  // namespace obdetail

class OBProtocolBuilder {
public:
    explicit OBProtocolBuilder(OBProtocol* protocol) : _protocol(protocol) {}
    OBProtocolBuilder& inherits(std::string_view parent);
    // F is the method's C++ type without receiver, e.g. void(const Ref<OBObject>&).
    template <class F> OBProtocolBuilder& required(std::string_view selector) { return add<F>(selector, true, true); }
    template <class F> OBProtocolBuilder& optional(std::string_view selector) { return add<F>(selector, false, true); }
    template <class F> OBProtocolBuilder& requiredClass(std::string_view selector) { return add<F>(selector, true, false); }
    template <class F> OBProtocolBuilder& optionalClass(std::string_view selector) { return add<F>(selector, false, false); }
    OBProtocol* protocol() const noexcept { return _protocol; }

private:
    template <class F> struct Types;
    template <class R, class... A> struct Types<R(A...)> {
        static std::string get() { return obSignature<R, A...>().typeString(); }
    };
    template <class F>
    OBProtocolBuilder& add(std::string_view selector, bool required, bool instance) {
        _protocol->addMethod({obSel(selector), Types<F>::get(), required, instance});
        return *this;
    }
    OBProtocol* _protocol;
};

template <class C>
class OBClassBuilder {
public:
    OBClassBuilder(OBRegistry& registry, OBClass* cls) : _registry(registry), _class(cls) {}
    OBClass* cls() const noexcept { return _class; }

    template <class T, class Owner>
    OBClassBuilder& ivar(std::string_view name, T Owner::*member, std::string encoding = {}) {
        static_assert(std::is_base_of_v<Owner, C>, "the instance variable must belong to the class or a base");
        _class->addIvar(std::make_unique<obdetail::MemberIvar<Owner, T>>(std::string(name), member, std::move(encoding)));
        return *this;
    }

    // Callable by name; C++ also calls it directly, so it must not be replaced.
    template <class PMF>
    OBClassBuilder& exposed(std::string_view selector, PMF member) {
        static_assert(std::is_member_function_pointer_v<PMF>, "exposed takes a member function");
        record(selector, &obdetail::memberImpFromBytes<PMF>, member, OBMethodKind::Exposed, false);
        return *this;
    }

    // Always sent through the runtime; a category or a registered subclass may replace it.
    template <class PMF>
    OBClassBuilder& dispatched(std::string_view selector, PMF member) {
        static_assert(std::is_member_function_pointer_v<PMF>, "dispatched takes a member function");
        using Owner = typename obdetail::MemberOwner<PMF>::type;
        if constexpr (!std::is_same_v<Owner, C>) reportInheritedImplementation(selector, typeid(Owner));
        record(selector, &obdetail::memberImpFromBytes<PMF>, member, OBMethodKind::Dispatched, false);
        return *this;
    }

    // A runtime method whose implementation is a closure receiving the receiver first.
    template <class F>
    OBClassBuilder& method(std::string_view selector, std::function<F> closure) {
        add(selector, obImpFromClosure(std::move(closure)), OBMethodKind::Runtime);
        return *this;
    }
    // A runtime method written as a function of (receiver, selector, parameters…).
    template <class R, class... A>
    OBClassBuilder& function(std::string_view selector, R (*fn)(OBObject*, OBSel, A...)) {
        record(selector, &obdetail::functionImpFromBytes<R, A...>, fn, OBMethodKind::Runtime, false);
        return *this;
    }

    // A class method from a static member function (the receiver, the class, is not passed).
    template <class R, class... A>
    OBClassBuilder& classMethod(std::string_view selector, R (*fn)(A...)) {
        record(selector, &obdetail::staticImpFromBytes<R, A...>, fn, OBMethodKind::Exposed, true);
        return *this;
    }
    // A class method that C++ callers send through the runtime, so a category's replacement reaches them.
    template <class R, class... A>
    OBClassBuilder& classDispatched(std::string_view selector, R (*fn)(A...)) {
        record(selector, &obdetail::staticImpFromBytes<R, A...>, fn, OBMethodKind::Dispatched, true);
        return *this;
    }
    // A class method written as a function of (class object, selector, parameters…).
    template <class R, class... A>
    OBClassBuilder& classFunction(std::string_view selector, R (*fn)(OBObject*, OBSel, A...)) {
        record(selector, &obdetail::functionImpFromBytes<R, A...>, fn, OBMethodKind::Exposed, true);
        return *this;
    }

    // A property: the getter under its name and, when given, the setter under "setName:",
    // whose calls through the runtime notify the property's observers.
    template <class G>
    OBClassBuilder& property(std::string_view name, G getter) {
        return exposed(name, getter);
    }
    template <class G, class S>
    OBClassBuilder& property(std::string_view name, G getter, S setter) {
        exposed(name, getter);
        return exposed(obSetterName(name), setter);
    }

    OBClassBuilder& adopts(std::string_view protocol);
    OBClassBuilder& factory(std::function<Ref<OBObject>()> make) {
        _class->setFactory(std::move(make));
        return *this;
    }

private:
    void add(std::string_view selector, const OBImp* imp, OBMethodKind kind);
    // The implementation is made from the pointer's bytes when the class is first used.
    template <class P>
    void record(std::string_view selector, OBImpMaker make, P pointer, OBMethodKind kind, bool classSide) {
        static_assert(sizeof(P) <= kOBImpMakerBytes, "a member or function pointer fits a record");
        obBuilderRecord(_class, selector, make, &pointer, sizeof(P), kind, classSide);
    }
    void reportInheritedImplementation(std::string_view selector, const std::type_info& owner);
    static std::string obSetterName(std::string_view key);

    OBRegistry& _registry;
    OBClass* _class;
};

class OBRegistry {
public:
    static OBRegistry& shared();

    // A library registers once per process: false when it already has.
    bool beginLibrary(std::string_view library);
    void endLibrary(std::string_view library);

    // Registers the C++ class C under name, as a subclass of Super (void for a root).
    template <class C, class Super>
    OBClassBuilder<C> def(std::string_view name) {
        static_assert(std::is_base_of_v<OBObject, C>, "registered classes derive from OBObject");
        static_assert(std::is_void_v<Super> || std::is_base_of_v<Super, C>, "Super must be a base of C");
        const std::type_info* super = nullptr;
        if constexpr (!std::is_void_v<Super>) super = &typeid(Super);
        OBClass* cls = defineClass(name, typeid(C), super, &isInstanceOf<C>);
        if constexpr (requires { { C::make() } -> std::convertible_to<Ref<C>>; })
            cls->setFactory([] { return Ref<OBObject>(C::make()); });
        else if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            cls->setFactory([] { return Ref<OBObject>(adopt(new C())); });
        return OBClassBuilder<C>(*this, cls);
    }

    // Additions to a class registered elsewhere: by its C++ type, or by name.
    template <class C>
    OBClassBuilder<C> extend() {
        return OBClassBuilder<C>(*this, requireClass(typeid(C)));
    }
    OBClassBuilder<OBObject> extend(std::string_view className);

    // A class that exists only in the runtime (no C++ type of its own).
    OBClass* allocateClass(std::string_view name, OBClass* superclass);

    OBProtocolBuilder protocol(std::string_view name);

    OBClass* classNamed(std::string_view name) const;
    OBProtocol* protocolNamed(std::string_view name) const;
    std::vector<OBClass*> allClasses() const;
    OBClass* classForType(const std::type_info& type) const;
    // The registered class of an object's dynamic type; an unregistered C++
    // subclass is reported once and answers its nearest registered ancestor.
    OBClass* classForObject(const OBObject* object);

private:
    template <class C>
    static bool isInstanceOf(const OBObject* o) { return dynamic_cast<const C*>(o) != nullptr; }
    OBClass* defineClass(std::string_view name, const std::type_info& type, const std::type_info* super,
                         bool (*isInstance)(const OBObject*));
    OBClass* requireClass(const std::type_info& type);
};

// The registered class of a C++ type (null before it registers).
template <class T>
OBClass* obClassOf() { return OBRegistry::shared().classForType(typeid(T)); }
inline OBClass* obClassNamed(std::string_view name) { return OBRegistry::shared().classNamed(name); }
inline OBProtocol* obProtocolNamed(std::string_view name) { return OBRegistry::shared().protocolNamed(name); }

// Marks a class whose static obRegister(OBRegistry&) the build collects into its
// library's registration function; OB_REGISTERS_FN does the same for a free function.
#define OB_REGISTERS(Class) \
    static_assert(std::is_invocable_v<decltype(&Class::obRegister), OBRegistry&>, #Class " needs obRegister")
#define OB_REGISTERS_FN(fn) void fn(OBRegistry&)

// Builder verbs that need the registry's internals.
void obBuilderAdd(OBClass* cls, std::string_view selector, const OBImp* imp, OBMethodKind kind);
void obBuilderAdopt(OBClass* cls, std::string_view protocol);
void obBuilderReportInherited(OBClass* cls, std::string_view selector, const std::type_info& owner);
std::string obSetterNameForKey(std::string_view key);

template <class C>
void OBClassBuilder<C>::add(std::string_view selector, const OBImp* imp, OBMethodKind kind) {
    obBuilderAdd(_class, selector, imp, kind);
}
template <class C>
OBClassBuilder<C>& OBClassBuilder<C>::adopts(std::string_view protocol) {
    obBuilderAdopt(_class, protocol);
    return *this;
}
template <class C>
void OBClassBuilder<C>::reportInheritedImplementation(std::string_view selector, const std::type_info& owner) {
    obBuilderReportInherited(_class, selector, owner);
}
template <class C>
std::string OBClassBuilder<C>::obSetterName(std::string_view key) { return obSetterNameForKey(key); }
