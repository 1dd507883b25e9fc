/*
 * Converts a bag context to and from its message form and derives the key that URLBagForContext
 * caches bags under. Decoding needs a dictionary, but merely drops header values that are not
 * strings and a token that is not data.
 */
#include "platform/frameworks/tradewell/VSURLBagContext.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSURLBagContext);

Ref<VSURLBagContext> VSURLBagContext::contextWithBagType(int64_t bagType) { return adopt(new VSURLBagContext(bagType)); }

Ref<VSURLBagContext> VSURLBagContext::makeWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSURLBagContext> context = contextWithBagType(encoding["bagType"].longLongValue());
    for (const auto& [field, value] : encoding["headers"].dictionary())
        if (value.isString()) context->_headers.set(field, value);
    if (encoding["auditToken"].isData()) context->_auditToken = encoding["auditToken"].data();
    return context;
}

OBValue VSURLBagContext::copyWyreEncoding() const {
    OBDictionary encoding{{"bagType", _bagType}, {"headers", _headers}};
    // An empty token is left out, so the encoding has no "auditToken" entry at all.
    if (_auditToken.length() > 0) encoding.set("auditToken", _auditToken);
    return encoding;
}

std::string VSURLBagContext::valueForHTTPHeaderField(std::string_view field) const { return _headers[field].string(); }

void VSURLBagContext::setValue_forHTTPHeaderField(std::string value, std::string field) {
    // An empty value removes the field, which also takes it out of the cache key.
    if (value.empty()) _headers.erase(field);
    else _headers.set(std::move(field), std::move(value));
}

std::string VSURLBagContext::cacheKey() const {
    std::string key = std::to_string(_bagType);
    // Bag type 0 with the User-Agent "A" gives "0", a line break, then "User-Agent: A".
    for (const auto& [field, value] : _headers) key += "\n" + field + ": " + value.string();
    return key;
}

void VSURLBagContext::obRegister(OBRegistry& r) { r.def<VSURLBagContext, OBObject>("VSURLBagContext"); }
