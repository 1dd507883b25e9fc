#pragma once
// What names a URL bag: its bag type, the HTTP header fields its load sends
// (the user agent among them) and the audit token of the client it is for.
// Travels in messages as a dictionary {"bagType", "headers", "auditToken"}.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

class VSURLBagContext : public OBObject {
public:
    static Ref<VSURLBagContext> contextWithBagType(int64_t bagType);
    // Null when the encoding is no dictionary.
    static Ref<VSURLBagContext> makeWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    int64_t bagType() const noexcept { return _bagType; }
    std::string valueForHTTPHeaderField(std::string_view field) const;
    void setValue_forHTTPHeaderField(std::string value, std::string field);
    const OBDictionary& allHTTPHeaderFields() const noexcept { return _headers; }
    std::string userAgent() const { return valueForHTTPHeaderField("User-Agent"); }
    void setUserAgent(std::string agent) { setValue_forHTTPHeaderField(std::move(agent), "User-Agent"); }
    const OBData& auditTokenData() const noexcept { return _auditToken; }
    void setAuditTokenData(OBData token) { _auditToken = std::move(token); }
    // Bags are cached per bag type and header fields.
    std::string cacheKey() const;

    static void obRegister(OBRegistry&);

private:
    explicit VSURLBagContext(int64_t bagType) : _bagType(bagType) {}
    int64_t _bagType = 0;
    OBDictionary _headers;
    OBData _auditToken;
};
