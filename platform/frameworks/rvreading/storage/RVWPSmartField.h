#pragma once
// A field over a range of a storage's text (a link, a placeholder). The storage
// keeps its range as the text around it changes; a field whose text is all
// removed leaves the storage.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>

class OBRegistry;
class RVWPStorage;

// The attribute kinds of smart fields.
enum RVWPSmartFieldKind : int32_t {
    RVWPSmartFieldKindHyperlink = 6,
    RVWPSmartFieldKindPlaceholder = 7,
};

class RVWPSmartField : public RVPObject {
public:
    Ref<RVWPStorage> parentStorage() const;
    void setParentStorage(RVWPStorage* storage);
    // "range": where it is in its storage; OBInvalidRange outside one.
    OBRange range() const;
    virtual int32_t attributeKind() const { return RVWPSmartFieldKindPlaceholder; }

    static void obRegister(OBRegistry&);

protected:
    explicit RVWPSmartField(RVPObjectContext* context) : RVPObject(context) {}

private:
    Weak<RVWPStorage> _parentStorage;
};
