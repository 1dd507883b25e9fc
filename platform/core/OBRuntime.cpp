/*
 * Implements the parts of message sending that need no template: finding a method and publishing
 * it in the selector's one-entry cache, forwarding a selector the class lacks, and sends with
 * boxed arguments. The inline obSend reads the entry that resolveSend stores, and reaches
 * forwarding through sendSlow when the look-up fails. obSendBoxed looks the method up itself and
 * tries the same steps in the same order: method, forwarding target, invocation, exception. The
 * rest answers questions about an object's class, tears down side tables and registers the root
 * class.
 */
#include "platform/core/OBRuntime.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBInvocation.h"
#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBSideTable.h"

#include <cstdio>

namespace obdetail {

// A receiver whose class is a metaclass is itself a class, so the message starts with "+" and says
// "class"; an instance gets "-" and "instance". A null class counts as an instance, and
// obClassNameOf then supplies the C++ type's name.
void unrecognizedSelector(const OBObject* self, OBSel selector) {
    const OBClass* cls = self->obClass();
    bool classSide = cls && cls->isMetaclass();
    OBException::raise(OBInvalidArgumentException, "%c[%s %s]: unrecognized selector sent to %s %p",
                       classSide ? '+' : '-', obClassNameOf(self).c_str(), selector.name().c_str(),
                       classSide ? "class" : "instance", static_cast<const void*>(self));
}

// Reached from call() only after both the quick shape comparison and sameCall() have failed, so
// two different shapes that describe the same call do not raise.
void signatureMismatch(const OBObject* self, OBSel selector, const OBImp* imp, const OBSignature& asked) {
    OBException::raise(OBInvalidArgumentException, "-[%s %s] was sent as %s but is implemented as %s",
                       obClassNameOf(self).c_str(), selector.name().c_str(), asked.readable().c_str(),
                       imp->signature->readable().c_str());
}

// Sets method and imp before it can return, so they are valid even when the result is null; null
// means only that no cache entry was stored. Raises if there is no method or it has no
// implementation.
const OBSendCacheEntry* resolveSend(const OBObject* self, const OBClass* cls, OBSel selector, const OBMethod*& method,
                                    const OBImp*& imp) {
    // Read before the look-up: if the epoch moves on meanwhile, the entry carries the old number
    // and senders reject it. Read afterwards, it could mark a stale method as current.
    uint64_t epoch = obRuntimeEpoch.load(std::memory_order_acquire);
    method = cls ? cls->lookupMethod(selector) : nullptr;
    if (!method) unrecognizedSelector(self, selector);
    imp = implementationOrThrow(self, selector, method);
    // A selector sent to many classes stops refilling and uses the class caches.
    OBSelInfo* info = selector.info();
    // fetch_add returns the count before adding, so calls seeing 0 to 63 store an entry and the
    // 65th is the first to return null. As entries are never freed, this also caps their memory at
    // 64 per selector.
    if (info->refills.fetch_add(1, std::memory_order_relaxed) >= 64) return nullptr;
    // A null shape keeps obSend off its direct jump, which would skip the observers; such sends go
    // through sendSlow to call(), which notifies.
    const void* directShape = method->notifiesObservers() ? nullptr : imp->shape;
    auto* entry = new OBSendCacheEntry{cls, epoch, directShape, imp->function, method, imp};  // kept: readers may hold any entry
    obKeepForProcess(entry);
    // Release pairs with the acquire loads in obSend and sendSlow, so a thread that sees the
    // pointer also sees the filled fields.
    info->lastSend.store(entry, std::memory_order_release);
    return entry;
}

// Holds plain pointers and retains nothing, so the receiver must outlive this object.
SetterNotification::SetterNotification(OBObject* self, const OBMethod* method) : _self(self), _method(method) {
    obWillChangeValueForKey(_self, _method->observedKey());
}

// Runs on leaving the scope of the setter call, so the did-change follows the will-change even
// when the setter throws.
SetterNotification::~SetterNotification() { obDidChangeValueForKey(_self, _method->observedKey()); }

// Null means "no other object takes it", and the caller goes on to forwardInvocation. The
// forwarding selector itself is refused, or asking for a target could ask again without end; a
// receiver that names itself is refused because the send would return here.
Ref<OBObject> forwardingTarget(const OBObject* self, OBSel selector) {
    static const OBSel forwarding = obSel("forwardingTargetForSelector:");
    const OBClass* cls = self->obClass();
    if (!cls || selector == forwarding || !cls->lookupMethod(forwarding)) return nullptr;
    Ref<OBObject> target = obSend<Ref<OBObject>>(self, forwarding, selector);
    return target.get() == self ? nullptr : target;
}

// Both hooks must exist, and neither is forwarded through itself. A missing hook or a null
// signature ends in the unrecognized-selector exception, so the code below has a signature.
OBValue forwardInvocation(const OBObject* self, OBSel selector, const OBArray& args) {
    static const OBSel signatureFor = obSel("methodSignatureForSelector:");
    static const OBSel forward = obSel("forwardInvocation:");
    const OBClass* cls = self->obClass();
    bool forwards = cls && selector != signatureFor && selector != forward && cls->lookupMethod(signatureFor) &&
                    cls->lookupMethod(forward);
    Ref<OBMethodSignature> signature = forwards ? obSend<Ref<OBMethodSignature>>(self, signatureFor, selector) : nullptr;
    if (!signature) unrecognizedSelector(self, selector);
    Ref<OBInvocation> invocation = OBInvocation::invocationWithMethodSignature(signature.get());
    invocation->setTarget(const_cast<OBObject*>(self));
    invocation->setSelector(selector);
    // Indexes 0 and 1 belong to the target and selector, so args[0] goes to index 2. With
    // numberOfArguments() at 3 and two args, i = 1 fails 3 < 3 and the extra one is dropped.
    for (size_t i = 0; i < args.size() && i + 2 < signature->numberOfArguments(); ++i)
        invocation->setArgument_atIndex(args[i], int64_t(i + 2));
    obSend<void>(self, forward, invocation.get());
    return invocation->returnValue();
}

// The selector's info pointer is the key, giving one slot per receiver and selector.
void keepForwardedText(const OBObject* self, OBSel selector, const OBValue& result) {
    obSetAssociatedObject(self, selector.info(), result, OBAssociationPolicy::Retain);
}

}  // namespace obdetail

// A null receiver gives an empty value. No C++ shape is checked here, since the arguments go to
// the implementation's boxed entry point.
OBValue obSendBoxed(const OBObject* self, OBSel selector, const OBArray& args) {
    if (!self) return OBValue();
    const OBClass* cls = self->obClass();
    const OBMethod* method = cls ? cls->lookupMethod(selector) : nullptr;
    if (!method) {
        // The Ref holds the target until the nested send returns; that send may forward again.
        if (Ref<OBObject> target = obdetail::forwardingTarget(self, selector)) return obSendBoxed(target.get(), selector, args);
        return obdetail::forwardInvocation(self, selector, args);
    }
    const OBImp* imp = obdetail::implementationOrThrow(self, selector, method);
    auto* receiver = const_cast<OBObject*>(self);
    if (method->notifiesObservers() && obHasObservers(receiver)) {
        // Must stay a named local: a temporary would be destroyed at once and report the change
        // before the setter ran.
        obdetail::SetterNotification notify(receiver, method);
        return imp->boxed(imp, receiver, selector, args);
    }
    return imp->boxed(imp, receiver, selector, args);
}

// The argument is dropped for a selector without parameters; otherwise exactly one is passed, even
// if it is empty.
OBValue obPerformSelector(const OBObject* target, OBSel selector, const OBValue& argument) {
    if (selector.parameterCount() == 0) return obSendBoxed(target, selector);
    return obSendBoxed(target, selector, OBArray{argument});
}

bool obRespondsToSelector(const OBObject* object, OBSel selector) {
    if (!object || !selector) return false;
    const OBClass* cls = object->obClass();
    if (!cls) return false;
    if (cls->lookupMethod(selector)) return true;
    // A class that answers for others (a proxy) says itself what it responds to.
    static const OBSel responds = obSel("respondsToSelector:");
    // Asked only after the class look-up failed, so an object's own answer can add selectors but
    // not deny a method its class has.
    return selector != responds && cls->lookupMethod(responds) && obSend<bool>(object, responds, selector);
}

bool obConformsToProtocol(const OBObject* object, const OBProtocol* protocol) {
    if (!object || !protocol) return false;
    const OBClass* cls = object->obClass();
    return cls && cls->conformsTo(protocol);
}

bool obConformsToProtocol(const OBObject* object, std::string_view protocol) {
    return obConformsToProtocol(object, obProtocolNamed(protocol));
}

bool obIsKindOfClass(const OBObject* object, const OBClass* cls) {
    if (!object || !cls) return false;
    const OBClass* own = object->obClass();
    return own && own->isSubclassOf(cls);
}

std::string obClassName(const OBClass* cls) { return cls ? cls->name() : std::string("nil"); }

std::string obClassNameOf(const OBObject* object) {
    if (!object) return "nil";
    const OBClass* cls = object->obClass();
    // typeid on the dereferenced object gives its dynamic type, so an unregistered subclass shows
    // its own name.
    return cls ? cls->name() : obRuntimeNameOfType(typeid(*object));
}

void obRaiseUseDesignatedInitializer(const OBObject* self, std::string_view designatedSelector) {
    // A string_view need not end in a null character, so its length is passed as an int precision
    // ahead of the pointer.
    OBException::raise(OBInvalidArgumentException, "Please use the designated initializer -[%s %.*s]",
                       obClassNameOf(self).c_str(), int(designatedSelector.size()), designatedSelector.data());
}

OBSideTable* obCreateSideTable() { return new OBSideTable; }

// The table must not be null and must have no other users left, as it is deleted at the end.
void obDestroySideTable(OBSideTable* side) {
    // Values are released outside the lock: releasing one may free objects that use the runtime.
    std::vector<OBAssociationEntry> associations;
    std::vector<std::shared_ptr<OBObservationEntry>> observations;
    {
        // Swapping leaves the table's lists empty but valid, so code run by a release can still
        // lock and read it. The inner scope ends the lock before the releases and before the mutex
        // is destroyed.
        std::lock_guard lock(side->lock);
        associations.swap(side->associations);
        observations.swap(side->observations);
    }
    associations.clear();
    observations.clear();
    delete side;
}

// A string is looked up as a class name; otherwise the cast gives null for an object that is not a
// class.
OBClass* obClassFromValue(const OBValue& value) {
    if (value.isString()) return obClassNamed(value.string());
    return dynamic_cast<OBClass*>(value.object().get());
}

// The root object's own methods.
OB_REGISTERS(OBObject);

// Sends the selector instead of calling the default directly, so a method registered by a subclass
// is found first.
void OBObject::observeValueForKeyPath_ofObject_change_context(const std::string& keyPath, OBObject* object,
                                                              const OBDictionary& change, void* context) {
    static const OBSel sel = obSel("observeValueForKeyPath:ofObject:change:context:");
    obSend<void>(this, sel, keyPath, object, change, context);
}

// The fallback when no class overrides the selector: it reports the unhandled change and returns
// without raising.
void OBObject::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary&,
                                           void*) {
    OB_REPORT("-[OBObject observeValueForKeyPath:ofObject:change:context:]",
              "%s: an observation of '%s' on %s was received but not handled", description().c_str(),
              keyPath.c_str(), object ? object->description().c_str() : "nil");
}

// The observation selector is bound to impl_observeValueForKeyPath, not to the public method,
// which sends that same selector and would call itself forever. The root is defined first because
// OBString needs its class.
void OBObject::obRegister(OBRegistry& r) {
    OBClassBuilder<OBObject> root = r.def<OBObject, void>("OBObject");
    root.exposed("description", &OBObject::description)
        .exposed("hash", &OBObject::hash)
        .exposed("isEqual:", &OBObject::isEqual)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &OBObject::impl_observeValueForKeyPath);
    // Strings are plain std::string values; the class is there for the class methods
    // that categories add to it (found by name, as "OBString").
    r.allocateClass("OBString", root.cls());
}
