#pragma once
// Methods: a selector, a replaceable implementation and a signature.

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntimeArena.h"
#include "platform/core/OBTypeEncoding.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

class OBClass;

struct OBImp;
// Send-cache entries live for the process; keeping them listed keeps them
// reachable for leak checkers.
void obKeepForProcess(const void* object);

// An implementation. Its function has the type
//   R (*)(const OBImp*, OBObject* self, OBSel, OBPass<A>...)
// for the signature it carries. Implementations are never freed once made:
// another thread may still be running one that was just replaced. They are
// carved from the runtime's arena, which keeps them reachable.
struct OBImp {
    using Erased = void (*)();
    using Boxed = OBValue (*)(const OBImp*, OBObject* self, OBSel, const OBArray& args);

    Erased function = nullptr;
    Boxed boxed = nullptr;
    const OBSignature* signature = nullptr;
    const void* shape = nullptr;  // obCallShape of the signature

    OBImp() = default;
    OBImp(const OBImp&) = delete;
    OBImp& operator=(const OBImp&) = delete;
    virtual ~OBImp() = default;

    static void* operator new(size_t size) { return obRuntimeArenaAllocate(size, alignof(std::max_align_t)); }
    static void operator delete(void*) noexcept {}
};

namespace obdetail {

// Calls any implementation with boxed arguments, unboxing them by the signature's types.
template <class R, class... A>
struct BoxedCall {
    template <size_t... I>
    static OBValue call(const OBImp* imp, OBObject* self, OBSel sel, const OBArray& args, std::index_sequence<I...>) {
        std::tuple<std::remove_cvref_t<A>...> values{
            (I < args.size() ? obUnbox<A>(args[I]) : std::remove_cvref_t<A>{})...};
        auto fn = reinterpret_cast<std::remove_cvref_t<R> (*)(const OBImp*, OBObject*, OBSel, OBPass<A>...)>(imp->function);
        if constexpr (std::is_void_v<R>) {
            fn(imp, self, sel, std::get<I>(values)...);
            return OBValue();
        } else {
            return obBox(fn(imp, self, sel, std::get<I>(values)...));
        }
    }
    static OBValue entry(const OBImp* imp, OBObject* self, OBSel sel, const OBArray& args) {
        return call(imp, self, sel, args, std::index_sequence_for<A...>{});
    }
};

template <class R, class... A>
void fillImp(OBImp& imp, std::remove_cvref_t<R> (*fn)(const OBImp*, OBObject*, OBSel, OBPass<A>...)) {
    static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>) && ...),
                  "runtime methods take no writable references: pass a pointer");
    imp.function = reinterpret_cast<OBImp::Erased>(fn);
    imp.boxed = &BoxedCall<R, A...>::entry;
    imp.signature = &obSignature<R, A...>();
    imp.shape = obCallShape<R, A...>();
}

template <class C, class PMF, class R, class... A>
struct MemberImp : OBImp {
    PMF member;
    explicit MemberImp(PMF m) : member(m) { fillImp<R, A...>(*this, &MemberImp::call); }
    static std::remove_cvref_t<R> call(const OBImp* imp, OBObject* self, OBSel, OBPass<A>... args) {
        // Member pointer and receiver are read first: GCC's null check misfires on a
        // virtual member returning a class when the member pointer is read in the call.
        const PMF member = static_cast<const MemberImp*>(imp)->member;
        C* receiver = static_cast<C*>(self);
        return (receiver->*member)(std::forward<OBPass<A>>(args)...);
    }
};

template <class R, class... A>
struct StaticImp : OBImp {
    R (*target)(A...);
    explicit StaticImp(R (*t)(A...)) : target(t) { fillImp<R, A...>(*this, &StaticImp::call); }
    static std::remove_cvref_t<R> call(const OBImp* imp, OBObject*, OBSel, OBPass<A>... args) {
        return static_cast<const StaticImp*>(imp)->target(std::forward<OBPass<A>>(args)...);
    }
};

template <class R, class... A>
struct ClosureImp : OBImp {
    std::function<R(OBObject*, A...)> closure;
    explicit ClosureImp(std::function<R(OBObject*, A...)> c) : closure(std::move(c)) {
        fillImp<R, A...>(*this, &ClosureImp::call);
    }
    static std::remove_cvref_t<R> call(const OBImp* imp, OBObject* self, OBSel, OBPass<A>... args) {
        return static_cast<const ClosureImp*>(imp)->closure(self, std::forward<OBPass<A>>(args)...);
    }
};

// A plain function taking the receiver and the selector, as category code is written.
template <class R, class... A>
struct FunctionImp : OBImp {
    R (*target)(OBObject*, OBSel, A...);
    explicit FunctionImp(R (*t)(OBObject*, OBSel, A...)) : target(t) { fillImp<R, A...>(*this, &FunctionImp::call); }
    static std::remove_cvref_t<R> call(const OBImp* imp, OBObject* self, OBSel sel, OBPass<A>... args) {
        return static_cast<const FunctionImp*>(imp)->target(self, sel, std::forward<OBPass<A>>(args)...);
    }
};

template <class C, class R, class... A>
const OBImp* makeMemberImp(R (C::*m)(A...)) { return new MemberImp<C, R (C::*)(A...), R, A...>(m); }
template <class C, class R, class... A>
const OBImp* makeMemberImp(R (C::*m)(A...) const) { return new MemberImp<C, R (C::*)(A...) const, R, A...>(m); }
template <class C, class R, class... A>
const OBImp* makeMemberImp(R (C::*m)(A...) noexcept) { return new MemberImp<C, R (C::*)(A...) noexcept, R, A...>(m); }
template <class C, class R, class... A>
const OBImp* makeMemberImp(R (C::*m)(A...) const noexcept) {
    return new MemberImp<C, R (C::*)(A...) const noexcept, R, A...>(m);
}

template <class F> struct ClosureTraits;
template <class R, class... A> struct ClosureTraits<R(OBObject*, A...)> {
    static const OBImp* make(std::function<R(OBObject*, A...)> f) { return new ClosureImp<R, A...>(std::move(f)); }
};

// The class a member function pointer belongs to.
template <class PMF> struct MemberOwner;
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...)> { using type = C; };
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...) const> { using type = C; };
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...) noexcept> { using type = C; };
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...) const noexcept> { using type = C; };

}  // namespace obdetail

// An implementation made from a closure that receives the receiver first.
template <class F>
const OBImp* obImpFromClosure(std::function<F> closure) {
    return obdetail::ClosureTraits<F>::make(std::move(closure));
}
template <class R, class... A>
const OBImp* obImpFromFunction(R (*fn)(OBObject*, OBSel, A...)) {
    return new obdetail::FunctionImp<R, A...>(fn);
}

// How C++ reaches a method: an exposed method is also called directly by C++,
// so replacing it reaches only runtime sends; a dispatched one is always sent
// through the runtime; a runtime method exists only in the runtime.
enum class OBMethodKind : uint8_t { Exposed, Dispatched, Runtime };

// Methods live for the process, carved from the runtime's arena.
class OBMethod {
public:
    OBMethod(OBClass* owner, OBSel selector, const OBImp* imp, OBMethodKind kind);
    static void* operator new(size_t size) { return obRuntimeArenaAllocate(size, alignof(OBMethod)); }
    static void operator delete(void*) noexcept {}

    OBSel selector() const noexcept { return _selector; }
    OBClass* owner() const noexcept { return _owner; }
    OBMethodKind kind() const noexcept { return _kind; }
    const OBImp* implementation() const noexcept { return _imp.load(std::memory_order_acquire); }
    // The signature the method was registered with.
    const OBSignature& signature() const noexcept { return *_signature; }
    unsigned argumentCount() const noexcept { return _signature->argumentCount(); }
    const std::string& returnEncoding() const noexcept { return _signature->returnEncoding; }
    // Encoding of argument i (0 receiver, 1 selector, parameters from 2); "" past the end.
    std::string argumentEncoding(unsigned index) const;
    std::string typeString() const { return _signature->typeString(); }

    // For setters ("setTitle:"), the key whose observers hear each call; else empty.
    const std::string& observedKey() const noexcept { return _observedKey; }
    bool notifiesObservers() const noexcept { return _notifies; }

private:
    friend class OBClass;
    const OBImp* exchangeImplementation(const OBImp* imp) noexcept {
        return _imp.exchange(imp, std::memory_order_acq_rel);
    }

    OBClass* _owner;
    OBSel _selector;
    std::atomic<const OBImp*> _imp;
    const OBSignature* _signature;
    OBMethodKind _kind;
    bool _notifies;
    std::string _observedKey;
};
