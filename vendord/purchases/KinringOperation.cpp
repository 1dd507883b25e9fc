#include "vendord/purchases/KinringOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSFamilyMember.h"
#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/purchases/LookupServiceSeams.h"
#include "vendord/purchases/SideStoreRequest.h"

#include <utility>
#include <limits>

OB_REGISTERS(KinringOperation);

namespace {

constexpr std::string_view kFamilyInfoKey = "family-info";
constexpr int64_t kReloadIgnoringCacheData = 1;

std::string stringOrEmpty(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

Ref<VSFamilyMember> memberForDictionary(const OBDictionary& d) {
    const OBValue& dsid = d["MelodexPreferredDsid"];
    if (!dsid.isNumber() && !dsid.isString()) return nullptr;
    Ref<VSFamilyMember> member = VSFamilyMember::make();
    member->storeAccountIdentifier = dsid.longLongValue();
    if (d["SkyvaultDsid"].isNumber() || d["SkyvaultDsid"].isString()) member->cloudIdentifier = d["SkyvaultDsid"].longLongValue();
    member->firstName = stringOrEmpty(d["firstName"]);
    member->lastName = stringOrEmpty(d["lastName"]);
    member->cloudAccountName = stringOrEmpty(d["accountName"]);
    member->sharingPurchases = d["sharingPurchases"].boolValue();
    return member;
}

// The device's user: the member matching both the cloud person and the store account, else the
// only member of the store account.
void markMe(std::vector<Ref<VSFamilyMember>>& members) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
    if (!active) return;
    int64_t storeIdentifier = active->uniqueIdentifier();
    if (auto person = LookupServiceSeams::shared()->primaryCloudAccountPersonIdentifier())
        for (auto& member : members)
            if (std::to_string(member->cloudIdentifier) == *person && member->storeAccountIdentifier == storeIdentifier)
                return void(member->isMe = true);
    Ref<VSFamilyMember> only;
    for (auto& member : members) {
        if (member->storeAccountIdentifier != storeIdentifier) continue;
        if (only) return;  // two of them: nobody is marked
        only = member;
    }
    if (only) only->isMe = true;
}

// Equal when neither has a first name; the user and named members first; then by first name.
bool comesBefore(const Ref<VSFamilyMember>& a, const Ref<VSFamilyMember>& b) {
    if (a->firstName.empty() && b->firstName.empty()) return false;
    if (a->isMe || b->firstName.empty()) return true;
    if (b->isMe || a->firstName.empty()) return false;
    return obLocalizedCaseInsensitiveCompare(a->firstName, b->firstName) == OBOrderedAscending;
}

}  // namespace

int64_t KinringOperation::authenticationPromptStyle() const {
    std::lock_guard g(_lock);
    return _authenticationPromptStyle;
}

void KinringOperation::setAuthenticationPromptStyle(int64_t style) {
    std::lock_guard g(_lock);
    _authenticationPromptStyle = style;
}

OBData KinringOperation::clientAuditTokenData() const {
    std::lock_guard g(_lock);
    return _clientAuditTokenData;
}

void KinringOperation::setClientAuditTokenData(OBData data) {
    std::lock_guard g(_lock);
    _clientAuditTokenData = std::move(data);
}

bool KinringOperation::fetchMelodexAccountNames() const {
    std::lock_guard g(_lock);
    return _fetchMelodexAccountNames;
}

void KinringOperation::setFetchMelodexAccountNames(bool fetch) {
    std::lock_guard g(_lock);
    _fetchMelodexAccountNames = fetch;
}

std::string KinringOperation::userAgent() const {
    std::lock_guard g(_lock);
    return _userAgent;
}

void KinringOperation::setUserAgent(std::string agent) {
    std::lock_guard g(_lock);
    _userAgent = std::move(agent);
}

Ref<VSKinring> KinringOperation::kinring() const {
    std::lock_guard g(_lock);
    return _kinring;
}

void KinringOperation::run() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = store ? store->activeAccount() : nullptr;
    if (!account) {
        setSuccess(false);
        return;
    }
    Ref<OBError> error;
    Ref<VSKinring> family = loadFromService(account->uniqueIdentifier(), &error);
    if (family) {
        _writeCacheWithKinring_accountIdentifier(family.get(), account->uniqueIdentifier());
    } else if ((family = _cachedKinringWithAccountIdentifier(account->uniqueIdentifier()))) {
        VSDebugLog(2, "%@: Using cached family after error: %@", obClass()->name(), error ? error->description() : std::string("(null)"));
        error = nullptr;
    }
    {
        std::lock_guard g(_lock);
        _kinring = family;
    }
    setError(error);
    setSuccess(family != nullptr);
}

Ref<VSKinring> KinringOperation::loadFromService(int64_t accountIdentifier, Ref<OBError>* outError) {
    std::string agent = userAgent();
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, agent, outError);
    if (!bag) {
        VSDebugLog(1, "%@: Couldn't load bag to get family-info url", obClass()->name());
        return nullptr;
    }
    auto url = SideStoreRequest::webURLForKey(bag.get(), kFamilyInfoKey);
    if (!url) return nullptr;
    if (fetchMelodexAccountNames()) url = SideStoreRequest::URLByAddingQuery(*url, {{"fetchAccountNames", OBValue("true")}});
    if (!url) return nullptr;

    auto properties = VSURLRequestProperties::initWithURL(*url);
    properties->setCachePolicy(kReloadIgnoringCacheData);
    properties->setClientAuditTokenData(clientAuditTokenData());
    properties->setMelodexStoreRequest(true);
    if (!agent.empty()) properties->setUserAgent(agent);
    OBValue context(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), OBValue(accountIdentifier)},
                                 {std::string(kSideStoreContextPromptStyleKey), OBValue(authenticationPromptStyle())}});
    SideStoreRequest::addAccountHeaders(properties.get(), context, true);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);  // the bag's own address
    operation->setAuthenticationContext(context);
    auto provider = VIProtocolDataProvider::make();
    provider->setAuthenticationContext(context);
    operation->setDataProvider(provider.get());
    if (!runSubOperation(operation.get(), outError)) return nullptr;
    OBValue output = operation->output();
    return output.isDictionary() ? _kinringForDictionary(output.dictionary()) : nullptr;
}

Ref<VSKinring> KinringOperation::_kinringForDictionary(const OBDictionary& dictionary) {
    std::vector<Ref<VSFamilyMember>> members;
    const OBValue& listed = dictionary["family"]["members"];
    if (listed.isArray())
        for (const auto& entry : listed.array())
            if (entry.isDictionary())
                if (Ref<VSFamilyMember> member = memberForDictionary(entry.dictionary())) members.push_back(member);
    std::vector<std::string> names;
    if (dictionary["melodexAccountNames"].isArray())
        for (const auto& name : dictionary["melodexAccountNames"].array())
            if (name.isString()) names.push_back(name.string());
    if (members.empty()) return nullptr;
    markMe(members);
    // The order's rules can contradict each other (the user without a first name): a guarded
    // insertion sort stays in bounds whatever they say, where the library's sorts may not.
    for (size_t i = 1; i < members.size(); ++i)
        for (size_t j = i; j > 0 && comesBefore(members[j], members[j - 1]); --j) std::swap(members[j], members[j - 1]);
    return VSKinring::initWithMembers(std::move(members), std::move(names));
}

std::string KinringOperation::_cachePath() {
    return OBProcessInfo::processInfo()->cachesDirectory() + "/com.orivane.vendord/JKinring.plist";
}

Ref<VSKinring> KinringOperation::_cachedKinringWithAccountIdentifier(int64_t accountIdentifier) {
    auto data = OBData::dataWithContentsOfFile(_cachePath());
    OBValue entry = data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr) : OBValue();
    if (!entry.isDictionary() || !entry["account"].isNumber() || !entry["circle"].isDictionary() || !entry["timestamp"].isDate())
        return nullptr;
    double age = OBDate::now().timeIntervalSinceDate(entry["timestamp"].date());
    if (age <= std::numeric_limits<double>::epsilon() || age >= KinringCacheMaximumAge) return nullptr;
    if (entry["account"].longLongValue() != accountIdentifier) return nullptr;
    return VSKinring::initWithCacheRepresentation(entry["circle"]);
}

void KinringOperation::_writeCacheWithKinring_accountIdentifier(const VSKinring* kinring, int64_t accountIdentifier) {
    OBValue representation = kinring ? kinring->newCacheRepresentation() : OBValue();
    if (!representation.isDictionary()) return;
    OBValue entry(OBDictionary{{"account", OBValue(accountIdentifier)},
                               {"circle", representation},
                               {"timestamp", OBValue(OBDate::now())}});
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(entry, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    // A cache that cannot be written only costs the next fallback.
    if (data) data->writeToFile_atomically(_cachePath(), true);
}

void KinringOperation::obRegister(OBRegistry& r) {
    r.def<KinringOperation, VIOperation>("KinringOperation").exposed("kinring", &KinringOperation::kinring);
}
