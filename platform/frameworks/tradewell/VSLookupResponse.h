#pragma once
// The answer of a store lookup: the server's dictionary, read by property
// name, and when it stops being fresh. Travels as {"results", "expirationDate"}.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSLookupPropertyIsAuthenticated = "isAuthenticated";

class VSLookupResponse : public OBObject {
public:
    // A dictionary's results; null for anything else.
    static Ref<VSLookupResponse> initWithLookupDictionary(const OBValue& dictionary);
    static Ref<VSLookupResponse> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    const OBDictionary& lookupDictionary() const noexcept { return _results; }
    OBValue valueForProperty(std::string_view name) const;
    const std::optional<OBDate>& expirationDate() const noexcept { return _expirationDate; }
    void setExpirationDate(std::optional<OBDate> date) { _expirationDate = date; }

    static void obRegister(OBRegistry&);

private:
    VSLookupResponse() = default;
    OBDictionary _results;
    std::optional<OBDate> _expirationDate;
};
