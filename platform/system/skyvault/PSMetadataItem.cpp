/*
 * Keeps one item's attributes behind a mutex, so a reader on another thread sees either the old
 * set or the new one while the query replaces them.
 */
#include "PSMetadataItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSMetadataItem);

namespace {

// The attributes compared as plain values: an error by its domain and code.
OBDictionary comparable(const OBDictionary& attributes) {
    OBDictionary d;
    for (const auto& [key, value] : attributes) {
        // The query builds a new URL object at each gather, so it is left out; the path attribute
        // already tells where the item is.
        if (key == PSMetadataItemURLKey) continue;
        if (auto error = value.objectAs<OBError>()) d.set(key, error->domain() + " " + std::to_string(error->code()));
        else d.set(key, value);
    }
    return d;
}

}  // namespace

Ref<PSMetadataItem> PSMetadataItem::make(OBDictionary attributes) { return adopt(new PSMetadataItem(std::move(attributes))); }

OBValue PSMetadataItem::valueForAttribute(std::string_view name) const {
    // The value is copied out under the lock, so later updates do not touch what the caller holds.
    std::lock_guard guard(_mutex);
    return _attributes[name];
}

OBDictionary PSMetadataItem::attributes() const {
    std::lock_guard guard(_mutex);
    return _attributes;
}

bool PSMetadataItem::updateAttributes(OBDictionary attributes) {
    std::lock_guard guard(_mutex);
    // Compared before the move below empties the argument. The new attributes are stored even when
    // the answer is false.
    const bool changed = !(comparable(_attributes) == comparable(attributes));
    _attributes = std::move(attributes);
    return changed;
}

void PSMetadataItem::obRegister(OBRegistry& r) {
    r.def<PSMetadataItem, OBObject>("PSMetadataItem")
        .exposed("valueForAttribute:", &PSMetadataItem::valueForAttribute)
        .exposed("attributes", &PSMetadataItem::attributes);
}
