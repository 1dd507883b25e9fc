#pragma once
// The object runtime: classes by name, selectors, sends, key-value coding and
// observation, associated storage, protocols and blocks. See README.md for the
// rules every class follows.

#include "platform/core/OBAssociation.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"

#include <string>
#include <string_view>
#include <utility>

namespace obdetail {

[[noreturn]] void unrecognizedSelector(const OBObject* self, OBSel selector);
[[noreturn]] void signatureMismatch(const OBObject* self, OBSel selector, const OBImp* imp, const OBSignature& asked);

// Observers of a setter's key hear the change around the call.
class SetterNotification {
public:
    SetterNotification(OBObject* self, const OBMethod* method);
    ~SetterNotification();
    SetterNotification(const SetterNotification&) = delete;
    SetterNotification& operator=(const SetterNotification&) = delete;

private:
    OBObject* _self;
    const OBMethod* _method;
};

template <class R>
R zero() {
    if constexpr (!std::is_void_v<R>) return R{};
}

template <class R, class... A>
R call(const OBImp* imp, const OBMethod* method, const OBObject* self, OBSel selector, A&&... args) {
    if (imp->shape != obCallShape<R, A...>()) [[unlikely]] {
        const OBSignature& asked = obSignature<R, A...>();
        if (!imp->signature->sameCall(asked)) signatureMismatch(self, selector, imp, asked);
    }
    auto fn = reinterpret_cast<std::remove_cvref_t<R> (*)(const OBImp*, OBObject*, OBSel, OBPass<A>...)>(imp->function);
    auto* receiver = const_cast<OBObject*>(self);
    if (method && method->notifiesObservers() && obHasObservers(receiver)) [[unlikely]] {
        SetterNotification notify(receiver, method);
        return fn(imp, receiver, selector, std::forward<A>(args)...);
    }
    return fn(imp, receiver, selector, std::forward<A>(args)...);
}

// Resolves through the class's cache and remembers the answer on the selector.
const OBSendCacheEntry* resolveSend(const OBObject* self, const OBClass* cls, OBSel selector, const OBMethod*& method,
                                    const OBImp*& imp);

inline const OBMethod* lookupOrThrow(const OBObject* self, OBSel selector) {
    const OBClass* cls = self->obClass();
    const OBMethod* method = cls ? cls->lookupMethod(selector) : nullptr;
    if (!method) [[unlikely]] unrecognizedSelector(self, selector);
    return method;
}

// A method whose implementation was taken away (a replacement undone to
// nothing) answers no sends, even to a sender that found it just before.
inline const OBImp* implementationOrThrow(const OBObject* self, OBSel selector, const OBMethod* method) {
    const OBImp* imp = method->implementation();
    if (!imp) [[unlikely]] unrecognizedSelector(self, selector);
    return imp;
}

// Forwarding, consulted before an unknown selector raises. First the receiver's
// "forwardingTargetForSelector:" (Ref<OBObject>(OBSel)), when its class answers
// it: another object takes the send as it is. Then "methodSignatureForSelector:"
// (Ref<OBMethodSignature>(OBSel)) and "forwardInvocation:" (void(OBInvocation*)):
// the message, boxed, goes to the receiver as an invocation, and its result
// comes back. Without a signature the send raises as before.
Ref<OBObject> forwardingTarget(const OBObject* self, OBSel selector);
OBValue forwardInvocation(const OBObject* self, OBSel selector, const OBArray& args);
// A forwarded result read as a view of text refers to the box's text: the
// receiver keeps that box, as a getter's text is its object's own, until the
// same selector is forwarded to it again or it goes.
void keepForwardedText(const OBObject* self, OBSel selector, const OBValue& result);

template <class R, class... A>
R sendSlow(const OBObject* self, OBSel selector, A&&... args);

template <class R, class... A>
[[gnu::noinline]] R forwardSend(const OBObject* self, OBSel selector, A&&... args) {
    if constexpr (std::is_reference_v<R>) {
        unrecognizedSelector(self, selector);  // a forwarded result has nothing to refer to
    } else {
        if (Ref<OBObject> target = forwardingTarget(self, selector))
            return sendSlow<R, A...>(target.get(), selector, std::forward<A>(args)...);
        OBArray boxed;  // pushed one by one: an initializer list of boxes trips GCC's uninitialised-use warning
        boxed.reserve(sizeof...(A));
        (boxed.push_back(obBox(args)), ...);
        OBValue result = forwardInvocation(self, selector, boxed);
        using U = std::remove_cvref_t<R>;
        if constexpr (std::is_same_v<U, std::string_view> || std::is_same_v<U, const char*>) keepForwardedText(self, selector, result);
        if constexpr (!std::is_void_v<R>) return obUnbox<R>(result);
    }
}

// Every send but the common one: a look-up past the selector's last answer, a
// shape to check, observers to tell. Kept out of line so the common path stays
// small enough to inline and ends in a plain jump to the implementation.
template <class R, class... A>
[[gnu::noinline]] R sendSlow(const OBObject* self, OBSel selector, A&&... args) {
    const OBClass* cls = self->obClass();
    const OBSendCacheEntry* last = selector.info()->lastSend.load(std::memory_order_acquire);
    const OBMethod* method;
    const OBImp* imp;
    if (last && last->cls == cls && last->epoch == obRuntimeEpoch.load(std::memory_order_acquire)) {
        method = last->method;
        imp = last->imp;
    } else {
        if (!cls || !cls->lookupMethod(selector)) [[unlikely]]
            return forwardSend<R, A...>(self, selector, std::forward<A>(args)...);
        resolveSend(self, cls, selector, method, imp);
    }
    return call<R, A...>(imp, method, self, selector, std::forward<A>(args)...);
}

}  // namespace obdetail

// Sends a message. A send to null answers zero (or nothing); an unknown
// selector raises "OBInvalidArgumentException"; a call whose C++ shape differs
// from the method's raises it too.
template <class R = void, class... A>
[[gnu::always_inline]] inline R obSend(const OBObject* self, OBSel selector, A&&... args) {
    if (!self) return obdetail::zero<R>();
    const OBClass* cls = self->obKnownClass();
    // The selector's last answer, when it is this class's, of this call's shape, and tells no observers.
    const OBSendCacheEntry* last = selector.info()->lastSend.load(std::memory_order_acquire);
    if (cls && last && last->cls == cls && last->directShape == obCallShape<R, A...>() &&
        last->epoch == obRuntimeEpoch.load(std::memory_order_acquire)) [[likely]] {
        auto fn = reinterpret_cast<std::remove_cvref_t<R> (*)(const OBImp*, OBObject*, OBSel, OBPass<A>...)>(
            last->function);
        return fn(last->imp, const_cast<OBObject*>(self), selector, std::forward<A>(args)...);
    }
    return obdetail::sendSlow<R, A...>(self, selector, std::forward<A>(args)...);
}
template <class R = void, class T, class... A>
R obSend(const Ref<T>& self, OBSel selector, A&&... args) {
    return obSend<R>(static_cast<const OBObject*>(self.get()), selector, std::forward<A>(args)...);
}

// A send whose look-up starts at startClass: super calls of subclasses and categories.
template <class R = void, class... A>
R obSendSuper(const OBObject* self, const OBClass* startClass, OBSel selector, A&&... args) {
    if (!self) return obdetail::zero<R>();
    const OBMethod* method = startClass ? startClass->lookupMethod(selector) : nullptr;
    if (!method) obdetail::unrecognizedSelector(self, selector);
    const OBImp* imp = obdetail::implementationOrThrow(self, selector, method);
    return obdetail::call<R, A...>(imp, method, self, selector, std::forward<A>(args)...);
}

// Calls an implementation kept aside (the original of a replaced method).
template <class R = void, class... A>
R obCallImplementation(const OBImp* imp, const OBObject* self, OBSel selector, A&&... args) {
    if (!self || !imp) return obdetail::zero<R>();
    return obdetail::call<R, A...>(imp, nullptr, self, selector, std::forward<A>(args)...);
}

// A send with boxed arguments and result, for key-value reads, performs and test drivers.
OBValue obSendBoxed(const OBObject* self, OBSel selector, const OBArray& args = {});
// target/action and delayed performs: passes the argument when the selector takes one.
OBValue obPerformSelector(const OBObject* target, OBSel selector, const OBValue& argument = {});

bool obRespondsToSelector(const OBObject* object, OBSel selector);
bool obConformsToProtocol(const OBObject* object, const OBProtocol* protocol);
bool obConformsToProtocol(const OBObject* object, std::string_view protocol);
// Is the object an instance of cls or of a subclass?
bool obIsKindOfClass(const OBObject* object, const OBClass* cls);
std::string obClassName(const OBClass* cls);
std::string obClassNameOf(const OBObject* object);

// Raises "OBInvalidArgumentException" with the system's message
// "Please use the designated initializer -[Class selector]".
[[noreturn]] void obRaiseUseDesignatedInitializer(const OBObject* self, std::string_view designatedSelector);

// The per-object side table behind associations and observation.
OBSideTable* obCreateSideTable();
void obDestroySideTable(OBSideTable* side);
