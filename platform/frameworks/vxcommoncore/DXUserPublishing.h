#pragma once
// The common core's publishing service: what the store says of a product (its
// cover and store page, through the store platform's lookup under the bag key
// "storeplatform-lookup-url") and the store links shared with a book.
//
// Profiles are asked once per store identifier and kept for the process; a store
// identifier is only ever digits, so nothing but a number goes into a lookup.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingProductProfile.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DXUserPublishingLookupOperation;
class VSURLBag;

inline constexpr std::string_view kDXUserPublishingLookupURLKey = "storeplatform-lookup-url";
inline constexpr std::string_view kDXUserPublishingProductPageURLKey = "product-page";
inline constexpr std::string_view DXUserPublishingErrorDomain = "DXUserPublishingErrorDomain";
enum DXUserPublishingError : int64_t {
    DXUserPublishingErrorInvalidStoreId = 1,   // not a store identifier (digits)
    DXUserPublishingErrorNoLookupURL = 2,      // the bag names no lookup address
    DXUserPublishingErrorUnknownProduct = 3,   // the store knows no such product
};

// At most this many identifiers go into one lookup, so a long list cannot make an address without end.
inline constexpr size_t kDXUserPublishingLookupBatch = 100;

class DXUserPublishing : public OBObject {
public:
    using ProfileCompletion = std::function<void(const Ref<DXUserPublishingProductProfile>&, const Ref<OBError>&)>;
    using Profiles = std::map<std::string, Ref<DXUserPublishingProductProfile>>;
    using ProfilesCompletion = std::function<void(std::optional<Profiles>)>;

    // Over the process's store bag.
    static DXUserPublishing* sharedInstance();
    static Ref<DXUserPublishing> makeWithURLBag(Ref<VSURLBag> bag);
    ~DXUserPublishing() override;

    // The completion runs once, on a global queue (at once when the profile is known).
    void productProfileForStoreId_completion(const std::string& storeId, ProfileCompletion completion);
    // "productProfilesForStoreIDs:completion:": the profiles of many identifiers, the known ones as they are and
    // the rest in as few lookups as it takes; products the store does not know and identifiers that are no store
    // identifiers are left out. None when a lookup fails. The completion runs once, on a global queue.
    void productProfilesForStoreIDs_completion(const std::vector<std::string>& storeIds, ProfilesCompletion completion);
    // The known profile, without asking; null when none has come yet.
    Ref<DXUserPublishingProductProfile> cachedProductProfileForStoreId(const std::string& storeId) const;

    // "storeURLForStoreId:dataSource:": the data source's store page when it gives a web address; else the
    // known profile's; else, when the data source allows local generation, the bag's product-page address
    // for the identifier; else a lookup, waited for at most `lookupTimeout` seconds. Null when none is found.
    Ref<OBURL> storeURLForStoreId_dataSource(const std::string& storeId, OBObject* dataSource);
    // "storeShortURLForStoreId:dataSource:": the data source's short link when it is a web address; the
    // store has no short links of its own here.
    Ref<OBURL> storeShortURLForStoreId_dataSource(const std::string& storeId, OBObject* dataSource);

    void setLookupTimeout(double seconds) { _lookupTimeout = seconds; }

    static bool isStoreIdentifier(std::string_view storeId);

    static void obRegister(OBRegistry&);

private:
    explicit DXUserPublishing(Ref<VSURLBag> bag);
    void lookUp(const std::string& storeId, const std::string& lookupURL);
    // One lookup of the identifiers into the answer (and the known profiles); false when it failed.
    bool lookUpBatch(const std::vector<std::string>& storeIds, const std::string& lookupURL, Profiles& answer);
    Ref<DXUserPublishingLookupOperation> lookupOperation(std::vector<std::string> storeIds, const std::string& lookupURL) const;
    void finishLookup(const std::string& storeId, const Ref<DXUserPublishingProductProfile>& profile,
                      const Ref<OBError>& error);
    Ref<OBURL> productPageURL(const std::string& storeId) const;

    Ref<VSURLBag> _bag;
    double _lookupTimeout = 10;
    mutable std::mutex _lock;
    std::map<std::string, Ref<DXUserPublishingProductProfile>> _profiles;
    std::map<std::string, std::vector<ProfileCompletion>> _waiting;
};
