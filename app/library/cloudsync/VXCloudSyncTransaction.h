#pragma once
// One unit of work of the sync engine: a GET or a SET of some keys of one
// domain at one address, with the processor that supplies and merges the data.

#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <string>

class OBRegistry;

inline constexpr int32_t VXCloudSyncTransactionTypeGet = 1;
inline constexpr int32_t VXCloudSyncTransactionTypeSet = 2;

class VXCloudSyncTransaction : public OBObject {
public:
    static Ref<VXCloudSyncTransaction> initWithType_domain_URL_keys(int32_t type, std::string domain, Ref<OBURL> URL, VXCloudSyncKeys keys);

    std::string domain() const;
    void setDomain(std::string domain);
    Ref<OBURL> URL() const;
    void setURL(Ref<OBURL> URL);
    int32_t type() const;
    void setType(int32_t type);
    const VXCloudSyncKeys& keys() const noexcept { return _keys; }
    // The processor object; it derives from VXCloudSyncTransactionProcessing.
    Ref<OBObject> processor() const;
    void setProcessor(OBObject* processor);
    VXCloudSyncTransactionProcessing* processing() const;
    // Whether the processor registers the optional message.
    bool processorRespondsTo(std::string_view selector) const;

    // The service's refusals of the account in this transaction, and its re-sends after a version
    // mismatch: each counts one more and answers the count, so the engine bounds both.
    int32_t countAuthenticationRefusal();
    int32_t authenticationRefusals() const;
    int32_t countMismatchResend();

    OBDictionary userInfo() const;
    void setUserInfoValue_forKey(OBValue value, const std::string& key);
    OBValue userInfoValueForKey(const std::string& key) const;

    // "<VXCloudSyncTransaction:0x… type:GETkey>", " keyCount:N" with several keys.
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncTransaction(int32_t type, std::string domain, Ref<OBURL> URL, VXCloudSyncKeys keys)
        : _type(type), _domain(std::move(domain)), _URL(std::move(URL)), _keys(std::move(keys)) {}

    mutable std::mutex _lock;
    int32_t _type;
    std::string _domain;
    Ref<OBURL> _URL;
    const VXCloudSyncKeys _keys;
    Ref<OBObject> _processor;
    OBDictionary _userInfo;
    int32_t _authenticationRefusals = 0;
    int32_t _mismatchResends = 0;
};
