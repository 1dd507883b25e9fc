/*
 * Pairs a found selection with its storage, holding the storage weakly, so storage() answers an
 * empty Ref once the storage is gone while selection() still answers. The range is the one found
 * by the search and does not follow later edits.
 */
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPSearchReference);

RVWPSearchReference::RVWPSearchReference(RVWPStorage* storage, Ref<RVWPSelection> selection)
    : _storage(storage), _selection(std::move(selection)) {}

Ref<RVWPSearchReference> RVWPSearchReference::makeWithStorage_selection(RVWPStorage* storage,
                                                                       Ref<RVWPSelection> selection) {
    return adopt(new RVWPSearchReference(storage, std::move(selection)));
}

Ref<RVWPStorage> RVWPSearchReference::storage() const { return _storage.lock(); }

void RVWPSearchReference::obRegister(OBRegistry& r) {
    r.def<RVWPSearchReference, OBObject>("RVWPSearchReference")
        .exposed("storage", &RVWPSearchReference::storage)
        .exposed("selection", &RVWPSearchReference::selection);
}
