/*
 * Pairs a text attachment with a second storage, given at creation and then only read through its
 * accessor.
 */
#pragma once
// A footnote's mark in the text; it holds the footnote's own storage.

#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"

class RVWPFootnoteReferenceAttachment : public RVWPAttachment {
public:
    static Ref<RVWPFootnoteReferenceAttachment> makeWithContext_containedStorage(RVPObjectContext* context,
                                                                                Ref<RVWPStorage> storage);
    const Ref<RVWPStorage>& containedStorage() const noexcept { return _containedStorage; }
    static void obRegister(OBRegistry&);

private:
    // Private because it does not set the storage's owning attachment; the maker does that once
    // the object exists.
    RVWPFootnoteReferenceAttachment(RVPObjectContext* context, Ref<RVWPStorage> storage);
    Ref<RVWPStorage> _containedStorage;
};
