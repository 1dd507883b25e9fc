#pragma once
// The store's side services a purchase may need on its way, as the scenario's
// services script them: code redemption ("redeem": {"codes": {code: answer},
// "metadata": {code: item id}}; headless and with dialogs), the terms and
// conditions ("terms": {"text", "version", "accepted": [dsid]}; a check and an
// acceptance per account) and the automatic-downloads discovery prompt
// ("serverPrompt": {"answer"}). Each request is kept for the state; codes are
// the fixture's own, so they are kept as sent.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class OBRegistry;

// The bag keys of the code metadata route and its code parameter: the store framework's names.
inline constexpr std::string_view SFXRedeemCodeMetadataKey = "VSVRedeemCodeMetadataURLBagKey";
inline constexpr std::string_view SFXRedeemCodeMetadataCodeParameter = "VSVRedeemCodeMetadataQueryParameterRedeemCode";

class SFXStoreExtras : public OBObject {
public:
    static Ref<SFXStoreExtras> make(const OBDictionary& services);
    static bool servesKey(std::string_view key);

    // A store route's answer for the request's account (the caller holds the store's lock).
    OBTestHTTPResponse answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters, uint64_t dsid);
    // The routes' addresses, and "discovery-prompt" inside the automatic-downloads dictionaries.
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"redemptions": [{"key", "code", "body"}], "metadataRequests": [code], "termsChecks", "termsAcceptances":
    // [{"dsid", "version"}], "prompts": [{"guid"}]}.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXStoreExtras() = default;
    OBTestHTTPResponse headlessRedemption(const OBDictionary& parameters);
    OBTestHTTPResponse redemption(const OBDictionary& parameters);
    OBTestHTTPResponse metadata(const OBDictionary& parameters);
    OBTestHTTPResponse terms(const OBTestHTTPRequest& request, const OBDictionary& parameters, uint64_t dsid);
    OBTestHTTPResponse prompt(const OBDictionary& parameters);
    OBDictionary termsRecord(uint64_t dsid) const;

    OBDictionary _redeem, _terms, _prompt;
    std::map<uint64_t, int64_t> _acceptedVersion;
    OBArray _redemptions, _metadataRequests, _termsChecks, _termsAcceptances, _prompts;
};
