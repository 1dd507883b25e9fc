#pragma once
// Tells whether the cloud matching service is on for an account (the bag's
// "isMatchServiceEnabled"), whether the bag offers a cloud welcome, and
// whether the account subscribes (the store's "getMatchStatusSrv" answer), as
// the bits of `VSVMatchStatus.h`. A failure keeps the bits found before it.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;
class VIURLBag;
class VIStoreURLOperation;

class LoadMatchStatusOperation : public VIOperation {
public:
    static Ref<LoadMatchStatusOperation> initWithAccountIdentifier(const OBValue& accountIdentifier);

    std::string userAgent() const;
    void setUserAgent(std::string userAgent);
    uint64_t matchStatus() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    LoadMatchStatusOperation() = default;
    Ref<VIStoreURLOperation> _newMatchStatusOperationWithURLBag(const VIURLBag* bag) const;

    mutable std::mutex _lock;
    OBValue _accountID;
    std::string _userAgent;
    uint64_t _matchStatus = 0;
};
