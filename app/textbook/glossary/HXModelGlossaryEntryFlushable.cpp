/*
 * Reads a definition on first demand, keeps it, and drops it when told to unload. An ask for the
 * body notes the access, takes the lock and, with nothing held, stores an empty body and has the
 * importer fill it. The unload and the question whether there is anything to flush only try the
 * lock, so neither waits for a read on another thread.
 */
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(HXModelGlossaryEntryFlushable);

HXModelGlossaryEntryFlushable::HXModelGlossaryEntryFlushable() = default;

Ref<HXModelGlossaryEntryFlushable> HXModelGlossaryEntryFlushable::makeWithParent(HXModelGlossaryEntry* parent) {
    Ref<HXModelGlossaryEntryFlushable> flushable = makeRegistered<HXModelGlossaryEntryFlushable>();
    flushable->mParent = Weak<HXModelGlossaryEntry>(parent);
    return flushable;
}

HXModelGlossaryEntryFlushable::~HXModelGlossaryEntryFlushable() {
    mParent = Weak<HXModelGlossaryEntry>();
    p_clearFlushableMembers();
}

Ref<HXModelGlossaryEntry> HXModelGlossaryEntryFlushable::parent() const { return mParent.lock(); }

void HXModelGlossaryEntryFlushable::setParent(HXModelGlossaryEntry* parent) { mParent = Weak<HXModelGlossaryEntry>(parent); }

Ref<HXModelGlossaryEntryBody> HXModelGlossaryEntryFlushable::body() {
    // Noted before our lock is taken: a flushing pass takes the manager's lock, then ours.
    ownerAutoreleasedAccess();
    std::lock_guard hold(mLock);
    if (!mBody) {
        Ref<HXModelGlossaryEntry> entry = parent();
        // The parent is weak and may be gone; the body is then made without a context.
        Ref<HXModelGlossaryEntryBody> body = HXModelGlossaryEntryBody::makeWithContext(entry ? entry->context() : nullptr);
        // Stored before the read, because the importer's read asks body() for what it fills: with
        // nothing stored, that call would start another read, and so on without end.
        setBody(body.get());
        readBody();
    }
    return mBody;
}

void HXModelGlossaryEntryFlushable::readBody() {
    // A failed read leaves the body empty until the next flush; its answer changes nothing here.
    static const OBSel readSel = obSel("readFromOrivanePubWithDelegate:error:");
    // Until the importer has added its method there is nothing to send, and the body stays as it
    // was made.
    if (obRespondsToSelector(this, readSel))
        obSend<bool>(this, readSel, static_cast<OBObject*>(nullptr), static_cast<Ref<OBError>*>(nullptr));
}

void HXModelGlossaryEntryFlushable::setBody(HXModelGlossaryEntryBody* body) {
    // Declared before the guard so that it is destroyed after it: this call gives up its hold on
    // the lock before the old body is released.
    Ref<HXModelGlossaryEntryBody> old;
    std::lock_guard hold(mLock);
    old = std::exchange(mBody, Ref<HXModelGlossaryEntryBody>(body));
}

void HXModelGlossaryEntryFlushable::p_clearFlushableMembers() { setBody(nullptr); }

void HXModelGlossaryEntryFlushable::impl_unload() {
    // The pass holds the manager's lock; a body being read right now is in use and stays.
    std::unique_lock hold(mLock, std::try_to_lock);
    if (hold.owns_lock()) p_clearFlushableMembers();
}

bool HXModelGlossaryEntryFlushable::impl_hasFlushableContent() {
    std::unique_lock hold(mLock, std::try_to_lock);
    // A lock held by another thread counts as nothing to flush, even if a body is there.
    return hold.owns_lock() && mBody;
}

void HXModelGlossaryEntryFlushable::obRegister(OBRegistry& r) {
    using C = HXModelGlossaryEntryFlushable;
    r.def<C, RVUFlushableObject>("HXModelGlossaryEntryFlushable")
        .factory([] { return Ref<OBObject>(C::makeWithParent(nullptr)); })
        .exposed("parent", &C::parent)
        .exposed("setParent:", &C::setParent)
        .exposed("body", &C::body)
        .exposed("setBody:", &C::setBody)
        .exposed("p_clearFlushableMembers", &C::p_clearFlushableMembers)
        .dispatched("unload", &C::impl_unload)
        .dispatched("hasFlushableContent", &C::impl_hasFlushableContent);
}
