#pragma once
// Holds the body of one glossary entry, read from the package the first time anyone asks and let go when the
// flushing manager flushes; the next ask reads it again. The read is the importer's: it adds
// "readFromOrivanePubWithDelegate:error:" (bool(OBObject* delegate, Ref<OBError>* error)) to this class, and
// until it does a body stays empty. Reading, keeping and letting go of the body run under the object's own
// lock, so a flush never frees a body while it is read.

#include "platform/frameworks/rvutility/RVUFlushableObject.h"

#include <mutex>

class HXModelGlossaryEntry;
class HXModelGlossaryEntryBody;
class OBRegistry;

class HXModelGlossaryEntryFlushable : public RVUFlushableObject {
public:
    // "initWithParent:": the entry, not retained.
    static Ref<HXModelGlossaryEntryFlushable> makeWithParent(HXModelGlossaryEntry* parent);
    ~HXModelGlossaryEntryFlushable() override;

    Ref<HXModelGlossaryEntry> parent() const;
    void setParent(HXModelGlossaryEntry* parent);
    // The held body, read first when none is held (on the calling thread).
    Ref<HXModelGlossaryEntryBody> body();
    void setBody(HXModelGlossaryEntryBody* body);

    void p_clearFlushableMembers();

    static void obRegister(OBRegistry&);

private:
    friend class RVUFlushableObject;
    HXModelGlossaryEntryFlushable();
    void impl_unload();
    bool impl_hasFlushableContent();
    void readBody();

    // Recursive: the importer's read asks for the body it fills.
    mutable std::recursive_mutex mLock;
    Weak<HXModelGlossaryEntry> mParent;
    Ref<HXModelGlossaryEntryBody> mBody;
};
