#pragma once
// A search hit: the storage and the selection of the found text.

#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

class RVWPStorage;

class RVWPSearchReference : public OBObject {
public:
    static Ref<RVWPSearchReference> makeWithStorage_selection(RVWPStorage* storage, Ref<RVWPSelection> selection);
    Ref<RVWPStorage> storage() const;
    const Ref<RVWPSelection>& selection() const noexcept { return _selection; }
    static void obRegister(OBRegistry&);

private:
    RVWPSearchReference(RVWPStorage* storage, Ref<RVWPSelection> selection);
    Weak<RVWPStorage> _storage;
    Ref<RVWPSelection> _selection;
};
