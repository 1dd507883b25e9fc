#pragma once
// What a layout's per-selector caches are asked with by the style mappers: the
// element's chain and what it inherits (the parent's run style, font size and
// white space). A chain holds only as many positions as the longest rule, so
// two elements of one chain may sit in different ancestors: they share a
// result only when they inherit the same.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class PFXHtmlStackEntry;

class PFXStyleCacheKey : public OBObject {
public:
    // The entry's key; null when the entry has no chain yet.
    static Ref<PFXStyleCacheKey> makeForEntry(const PFXHtmlStackEntry* entry);

    size_t hash() const override { return _hash; }
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    PFXStyleCacheKey() = default;
    Ref<OBObject> _selector;
    Ref<OBObject> _parentStyle;
    double _parentFontSize = 0;
    int32_t _parentWhitespace = 0;
    size_t _hash = 0;
};
