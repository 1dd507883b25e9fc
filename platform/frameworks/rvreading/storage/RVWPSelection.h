#pragma once
// A range of a storage's text chosen by the reader or a search.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

class OBRegistry;

class RVWPSelection : public OBObject {
public:
    // "initWithRange:"
    static Ref<RVWPSelection> makeWithRange(OBRange range) { return adopt(new RVWPSelection(range)); }
    OBRange range() const noexcept { return _range; }
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    explicit RVWPSelection(OBRange range) : _range(range) {}
    OBRange _range;
};
