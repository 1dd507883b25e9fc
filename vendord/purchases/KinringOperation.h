#pragma once
// Loads the family that shares purchases with the active store account from
// the store's "family-info" service, falling back to the copy of the last
// answer cached for at most seven days in "JKinring.plist" of the daemon's
// caches folder.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;
#include "platform/frameworks/tradewell/VSKinring.h"

inline constexpr double KinringCacheMaximumAge = 604800;

class KinringOperation : public VIOperation {
public:
    static Ref<KinringOperation> make() { return adopt(new KinringOperation()); }

    int64_t authenticationPromptStyle() const;
    void setAuthenticationPromptStyle(int64_t style);
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData data);
    bool fetchMelodexAccountNames() const;
    void setFetchMelodexAccountNames(bool fetch);
    std::string userAgent() const;
    void setUserAgent(std::string agent);
    Ref<VSKinring> kinring() const;

    // "<caches>/com.orivane.vendord/JKinring.plist".
    static std::string _cachePath();
    static Ref<VSKinring> _cachedKinringWithAccountIdentifier(int64_t accountIdentifier);
    static void _writeCacheWithKinring_accountIdentifier(const VSKinring* kinring, int64_t accountIdentifier);
    // The family of a "family-info" answer, or none when no member has a store identifier.
    static Ref<VSKinring> _kinringForDictionary(const OBDictionary& dictionary);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    KinringOperation() = default;
    // The family the service answers for the account, or none with the error.
    Ref<VSKinring> loadFromService(int64_t accountIdentifier, Ref<OBError>* outError);

    mutable std::mutex _lock;
    int64_t _authenticationPromptStyle = 0;
    OBData _clientAuditTokenData;
    bool _fetchMelodexAccountNames = false;
    std::string _userAgent;
    Ref<VSKinring> _kinring;
};
