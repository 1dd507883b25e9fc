/*
 * Answers the side routes of the store from three dictionaries of the scenario's services:
 * redemption, terms and prompt. Control enters at answer(), which picks a handler by bag key; the
 * handler adds the request to its own list and then builds a property-list answer. servesKey() has
 * to be asked first, as answer() sends a key it does not match to the prompt. addBagValues() tells
 * clients where the routes are, and state() gives the lists back. The terms route alone lets one
 * request change a later answer, through the accepted versions kept per account.
 */
#include "tools/store-fixture/SFXStoreExtras.h"

#include "platform/core/OBRuntime.h"
#include "tools/store-fixture/SFXStore.h"

OB_REGISTERS(SFXStoreExtras);

namespace {

constexpr std::string_view kHeadlessKey = "p2-headless-redemption";
constexpr std::string_view kRedeemKey = "redeemCodeSrv";
constexpr std::string_view kTermsKey = "terms-check";
constexpr std::string_view kPromptKey = "discovery-prompt";
constexpr int64_t kInvalidCodeFailure = 3500;
const char kInvalidCodeMessage[] = "This code is not valid.";

OBTestHTTPResponse plist(const OBValue& value) { return SFXStore::propertyListAnswer(value); }

// A code or guid sent as something other than a string is turned into text, so it is looked up and
// recorded like one sent as text.
std::string text(const OBValue& value) { return value.isString() ? value.string() : value.stringValue(); }

}  // namespace

Ref<SFXStoreExtras> SFXStoreExtras::make(const OBDictionary& services) {
    Ref<SFXStoreExtras> made = adopt(new SFXStoreExtras());
    made->_redeem = services["redeem"].dictionary();
    made->_terms = services["terms"].dictionary();
    made->_prompt = services["serverPrompt"].dictionary();
    // Accounts listed as accepted start at the scenario's current version, 1 when it names none.
    // With "version": 3 and "accepted": [7], account 7 holds 3. The default must stay the same as
    // in termsRecord(), or these accounts would count as not accepted.
    if (made->_terms["accepted"].isArray())
        for (const auto& dsid : made->_terms["accepted"].array())
            made->_acceptedVersion[uint64_t(dsid.longLongValue())] = made->_terms["version"].isNull() ? 1 : made->_terms["version"].longLongValue();
    return made;
}

bool SFXStoreExtras::servesKey(std::string_view key) {
    return key == kHeadlessKey || key == kRedeemKey || key == SFXRedeemCodeMetadataKey || key == kTermsKey || key == kPromptKey;
}

OBTestHTTPResponse SFXStoreExtras::answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters,
                                          uint64_t dsid) {
    if (key == kHeadlessKey) return headlessRedemption(parameters);
    if (key == kRedeemKey) return redemption(parameters);
    if (key == SFXRedeemCodeMetadataKey) return metadata(parameters);
    if (key == kTermsKey) return terms(request, parameters, dsid);
    // No test of the key here: whatever the branches above leave over is taken for the discovery
    // prompt.
    return prompt(parameters);
}

void SFXStoreExtras::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    // The prompt's key is left out of this list because its address goes inside the
    // automatic-downloads dictionaries instead.
    for (std::string_view key : {kHeadlessKey, kRedeemKey, SFXRedeemCodeMetadataKey, kTermsKey}) bag.set(std::string(key), OBValue(storeURL(key)));
    for (const char* dictionaryKey : {"automatic-downloads2", "automatic-downloads"}) {
        // A dictionary the bag lacks is not created, so the caller has to put both in before this
        // call for them to get the prompt's address.
        if (!bag[dictionaryKey].isDictionary()) continue;
        OBDictionary values = bag[dictionaryKey].dictionary();
        values.set(std::string(kPromptKey), OBValue(storeURL(kPromptKey)));
        bag.set(dictionaryKey, OBValue(std::move(values)));
    }
}

// A scripted code answers its dictionary; any other code fails as invalid.
OBTestHTTPResponse SFXStoreExtras::headlessRedemption(const OBDictionary& parameters) {
    std::string code = text(parameters["certId"]);
    // Recorded before the lookup, so a code that is then refused shows in the state too.
    _redemptions.push_back(OBValue::dictionary({{"key", std::string(kHeadlessKey)}, {"code", code}}));
    const OBValue& scripted = _redeem["codes"][code];
    if (scripted.isDictionary()) return plist(scripted);
    return plist(OBValue::dictionary({{"failureType", kInvalidCodeFailure}, {"customerMessage", kInvalidCodeMessage}}));
}

OBTestHTTPResponse SFXStoreExtras::redemption(const OBDictionary& parameters) {
    std::string code = text(parameters["code"]);
    _redemptions.push_back(OBValue::dictionary({{"key", std::string(kRedeemKey)}, {"code", code}, {"body", OBValue(parameters)}}));
    const OBValue& scripted = _redeem["codes"][code];
    if (scripted.isDictionary()) return plist(scripted);
    // The same failure number as the headless route, but under the keys of the dialog route:
    // "status" and "errorNumber" in place of "failureType".
    return plist(OBValue::dictionary(
        {{"status", int64_t(-1)}, {"errorNumber", kInvalidCodeFailure}, {"userPresentableErrorMessage", kInvalidCodeMessage}}));
}

// A code the scenario's "metadata" names is for that item; others have no metadata.
OBTestHTTPResponse SFXStoreExtras::metadata(const OBDictionary& parameters) {
    std::string code = text(parameters[SFXRedeemCodeMetadataCodeParameter]);
    _metadataRequests.push_back(OBValue(code));
    const OBValue& item = _redeem["metadata"][code];
    if (item.isNull()) return plist(OBValue::dictionary({{"failureType", kInvalidCodeFailure}}));
    // With "metadata": {"ABC": 1001}, the code ABC answers one item whose itemIdentifier is 1001.
    return plist(OBValue::dictionary({{"items", OBArray{OBValue::dictionary({{"itemIdentifier", item.longLongValue()}})}}}));
}

OBDictionary SFXStoreExtras::termsRecord(uint64_t dsid) const {
    int64_t version = _terms["version"].isNull() ? 1 : _terms["version"].longLongValue();
    auto accepted = _acceptedVersion.find(dsid);
    std::string body = _terms["text"].isString() ? _terms["text"].string() : "The store's terms and conditions.";
    // Acceptance is equality with the current version; an account without an entry has not
    // accepted.
    return OBDictionary{{"currentText", OBValue(body)},
                        {"currentVersionIdentifier", OBValue(version)},
                        {"userAccepted", OBValue(accepted != _acceptedVersion.end() && accepted->second == version)}};
}

// GET: the account's record. POST {"accepted": version}: the current version is accepted for the account.
OBTestHTTPResponse SFXStoreExtras::terms(const OBTestHTTPRequest& request, const OBDictionary& parameters, uint64_t dsid) {
    // Any method but POST counts as a check and changes no acceptance.
    if (request.method != "POST") {
        _termsChecks.push_back(OBValue(int64_t(dsid)));
        return plist(OBValue(termsRecord(dsid)));
    }
    int64_t version = parameters["accepted"].longLongValue();
    _termsAcceptances.push_back(OBValue::dictionary({{"dsid", int64_t(dsid)}, {"version", version}}));
    // An acceptance of another version is recorded above but has no effect: with version 3
    // current, a POST of 2 leaves a new account not accepted. The answer below is built after this
    // step, so a matching POST already reads as accepted.
    if (version == termsRecord(dsid)["currentVersionIdentifier"].longLongValue()) _acceptedVersion[dsid] = version;
    return plist(OBValue(termsRecord(dsid)));
}

OBTestHTTPResponse SFXStoreExtras::prompt(const OBDictionary& parameters) {
    _prompts.push_back(OBValue::dictionary({{"guid", text(parameters["guid"])}}));
    const OBValue& scripted = _prompt["answer"];
    // Without a scripted dictionary the answer is an empty one, so the client still gets a
    // property list.
    return plist(scripted.isDictionary() ? scripted : OBValue(OBDictionary{}));
}

OBDictionary SFXStoreExtras::state() const {
    return OBDictionary{{"redemptions", OBValue(_redemptions)},   {"metadataRequests", OBValue(_metadataRequests)},
                        {"termsChecks", OBValue(_termsChecks)},   {"termsAcceptances", OBValue(_termsAcceptances)},
                        {"prompts", OBValue(_prompts)}};
}

// Registered with a null factory; the constructor is private, and make() is what builds and fills
// an instance.
void SFXStoreExtras::obRegister(OBRegistry& r) { r.def<SFXStoreExtras, OBObject>("SFXStoreExtras").factory(nullptr); }
