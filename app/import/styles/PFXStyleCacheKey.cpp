/*
 * Builds the keys under which style mappers cache their answers, and gathers what a mapper needs
 * for one element. A mapper starts with mappingForEntry, works out a style, and hands the result
 * to recordAnswer with the same key. A null key runs through all of this as a plain "do not
 * cache".
 */
#include "app/import/styles/PFXStyleCacheKey.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <functional>

OB_REGISTERS(PFXStyleCacheKey);

Ref<PFXStyleCacheKey> PFXStyleCacheKey::makeForEntry(const PFXHtmlStackEntry* entry) {
    if (!entry || !entry->styleSelector()) return nullptr;
    Ref<PFXStyleCacheKey> key = adopt(new PFXStyleCacheKey());
    key->_selector = entry->styleSelector();
    const PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    // A root entry, or a parent without a media state, leaves the inherited fields at null and
    // zero, so such elements can still share answers.
    if (const PFXHtmlEntryMediaState* media = parent ? parent->currentEntryMediaState() : nullptr) {
        key->_parentStyle = media->characterStyle();
        key->_parentFontSize = media->fontSize();
        key->_parentWhitespace = media->whitespace();
    }
    size_t h = key->_selector->hash();
    // The parent style is hashed by address, in step with the pointer comparison in isEqual. The
    // key holds a reference to that style, so the address cannot pass to another style while the
    // key lives.
    for (size_t part : {std::hash<const void*>()(key->_parentStyle.get()), std::hash<double>()(key->_parentFontSize),
                        std::hash<int32_t>()(key->_parentWhitespace)})
        h = (h ^ part) * 1099511628211ull;
    key->_hash = h;
    return key;
}

Ref<PFXStyleCacheKey> PFXStyleCacheKey::cacheableKeyForEntry(const PFXHtmlStackEntry* entry) {
    // An empty style attribute changes nothing and does not prevent caching.
    const bool ownStyle = entry && entry->styleAttribute() && !entry->styleAttribute()->nsString().empty();
    return ownStyle ? nullptr : makeForEntry(entry);
}

std::optional<PFXStyleCacheKey::Mapping> PFXStyleCacheKey::mappingForEntry(PFXHtmlStackEntry* entry) {
    PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!document || !media) return std::nullopt;
    // The CSS is loaded before the key is made, so both are ready when the mapper gets them. The
    // key may be null even in a valid mapping; the other pointers are borrowed.
    entry->loadPropertiesIfNecessary();
    return Mapping{state, document, media, cacheableKeyForEntry(entry)};
}

void PFXStyleCacheKey::recordAnswer(PFXHtmlDocMediaState* document, const PFXStyleCacheKey* key, bool displayed,
                                    int32_t whitespace, const Ref<RVSStyle>& style, bool paragraph) {
    if (!document || !key) return;
    if (displayed) {
        document->setWhitespaceValue_forStyleSelector(whitespace, key);
        if (paragraph) document->setParagraphStyle_forStyleSelector(style, key);
        else document->setCharacterStyle_forStyleSelector(style, key);
    }
    // Written last: by the time an element is marked as displayed, its white space and style are
    // already stored. A hidden element stores this value alone.
    document->setDisplayValue_forStyleSelector(displayed, key);
}

bool PFXStyleCacheKey::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const PFXStyleCacheKey*>(other);
    // Comparing the hashes first settles most mismatches cheaply, before the selector's own
    // comparison. The selector is non-null because makeForEntry makes no key without one.
    return o && o->_hash == _hash && o->_parentStyle.get() == _parentStyle.get() && o->_parentFontSize == _parentFontSize &&
           o->_parentWhitespace == _parentWhitespace && o->_selector->isEqual(_selector.get());
}

void PFXStyleCacheKey::obRegister(OBRegistry& r) { r.def<PFXStyleCacheKey, OBObject>("PFXStyleCacheKey").factory(nullptr); }
