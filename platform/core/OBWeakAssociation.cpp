/*
 * Weak entries are built on the ordinary association calls: the association retains a small box,
 * and the box holds the value weakly. Reading locks the box's reference, so the value's lifetime
 * stays with its other owners.
 */
#include "platform/core/OBWeakAssociation.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"

namespace {

// The retained holder the association keeps; it holds the value weakly.
class OBWeakAssociationBox final : public OBObject {
public:
    explicit OBWeakAssociationBox(OBObject* value) : _value(value) {}
    Ref<OBObject> value() const { return _value.lock(); }
    static void obRegister(OBRegistry& r) { r.def<OBWeakAssociationBox, OBObject>("_OBWeakAssociationBox"); }

private:
    Weak<OBObject> _value;
};

}  // namespace

OB_REGISTERS_FN(obRegisterWeakAssociationBox);

void obRegisterWeakAssociationBox(OBRegistry& r) { OBWeakAssociationBox::obRegister(r); }

void obSetAssociatedWeakObject(const OBObject* object, const void* key, OBObject* value) {
    if (!object) return;
    // An empty OBValue is written here instead of a box around null, so that
    // obIsAssociatedWeakObject() does not report a weak entry afterwards.
    if (!value) {
        obSetAssociatedObject(object, key, OBValue(), OBAssociationPolicy::Retain);
        return;
    }
    obSetAssociatedObject(object, key, OBValue(make<OBWeakAssociationBox>(value)), OBAssociationPolicy::Retain);
}

Ref<OBObject> obGetAssociatedWeakObject(const OBObject* object, const void* key) {
    if (!object) return nullptr;
    Ref<OBWeakAssociationBox> box = obGetAssociatedObject(object, key).objectAs<OBWeakAssociationBox>();
    // Null has two sources here: no box under the key, or a box whose value has gone.
    return box ? box->value() : nullptr;
}

bool obIsAssociatedWeakObject(const OBObject* object, const void* key) {
    return object && obGetAssociatedObject(object, key).objectAs<OBWeakAssociationBox>();
}
