#pragma once
// An object whose content can be let go and read again. Owners hold it with
// "ownerRetain"/"ownerRelease"; a passing reader calls "ownerAutoreleasedAccess",
// which keeps it from the next flushing pass. The flushing manager calls "unload"
// on what is neither held nor accessed since the last pass and has content.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class RVUFlushableObject : public OBObject {
public:
    static Ref<RVUFlushableObject> make();

    void ownerRetain();
    // An unmatched release is reported and ignored.
    void ownerRelease();
    void ownerAutoreleasedAccess();
    bool isOwned() const;

    // Dispatched: subclasses let go of their content here.
    void unload();                  // "unload"
    bool hasFlushableContent();     // "hasFlushableContent"; default YES

    static void obRegister(OBRegistry&);

protected:
    RVUFlushableObject() = default;
    // Joins the shared manager; every make of a subclass calls it.
    static void registerWithManager(RVUFlushableObject* object);
    template <class T, class... A>
    static Ref<T> makeRegistered(A&&... args) {
        Ref<T> object = adopt(new T(std::forward<A>(args)...));
        registerWithManager(object.get());
        return object;
    }

private:
    friend class RVUFlushingManager;
    void impl_unload() {}
    bool impl_hasFlushableContent() { return true; }
    // Under the manager's lock: whether this pass may unload it; starts a new period.
    bool takeUnloadable();

    int64_t _ownerCount = 0;
    bool _accessed = false;
};
