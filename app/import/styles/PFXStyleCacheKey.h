#pragma once
// What a layout's per-selector caches are asked with by the style mappers: the
// element's chain and what it inherits (the parent's run style, font size and
// white space). A chain holds only as many positions as the longest rule, so
// two elements of one chain may sit in different ancestors: they share a
// result only when they inherit the same.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>

class OBRegistry;
class PFXHtmlDocMediaState;
class PFXHtmlEntryMediaState;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVSStyle;

class PFXStyleCacheKey : public OBObject {
public:
    // The entry's key; null when the entry has no chain yet.
    static Ref<PFXStyleCacheKey> makeForEntry(const PFXHtmlStackEntry* entry);
    // The key of an entry whose answers may be kept: none for an element with a style attribute of its
    // own, which is no part of its chain.
    static Ref<PFXStyleCacheKey> cacheableKeyForEntry(const PFXHtmlStackEntry* entry);
    // What a mapper works with for an entry in the current layout, its CSS loaded; none without a layout.
    struct Mapping {
        PFXHtmlReaderState* state;
        PFXHtmlDocMediaState* document;
        PFXHtmlEntryMediaState* media;
        Ref<PFXStyleCacheKey> key;
    };
    static std::optional<Mapping> mappingForEntry(PFXHtmlStackEntry* entry);
    // Keeps a mapper's answer: whether the element is displayed and, when it is, its white space and style.
    static void recordAnswer(PFXHtmlDocMediaState* document, const PFXStyleCacheKey* key, bool displayed, int32_t whitespace,
                             const Ref<RVSStyle>& style, bool paragraph);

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
