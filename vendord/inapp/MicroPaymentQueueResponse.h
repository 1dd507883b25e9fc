#pragma once
// What a store answer says of an application's in-app payments: the payment
// dictionaries (in server order, each stamped with the answer's account), the
// ranges of transactions still to load, the server's count and whether the
// server asks for a download-queue check. Filled by the one operation that
// made it and read after that one ended, so it takes no lock.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class OBRegistry;

// The store framework leaves this key's text open: it is its own name.
inline constexpr std::string_view kVITriggerDownloadQueueKey = "kVITriggerDownloadQueueKey";

class MicroPaymentQueueResponse : public OBObject {
public:
    static Ref<MicroPaymentQueueResponse> make() { return initWithRequestType(0); }
    // 1 for completed transactions read for a restore, 0 otherwise.
    static Ref<MicroPaymentQueueResponse> initWithRequestType(int64_t requestType);

    // True when the reply held a payment list ("app-list"); a reply that is no dictionary clears
    // the payments and leaves the rest.
    bool loadFromPropertyList(const OBValue& reply);
    // Adds the other's payments and ranges, its count, and its queue-check request.
    void appendResponse(const MicroPaymentQueueResponse* other);

    int64_t requestType() const noexcept { return _requestType; }
    const OBValue& userIdentifier() const noexcept { return _userIdentifier; }
    void setUserIdentifier(OBValue identifier) { _userIdentifier = std::move(identifier); }
    // None when no payment list was read.
    const std::optional<OBArray>& payments() const noexcept { return _payments; }
    void setPayments(std::optional<OBArray> payments) { _payments = std::move(payments); }
    // Start and end identifiers, in pairs.
    const std::optional<std::vector<uint64_t>>& rangesToLoad() const noexcept { return _rangesToLoad; }
    void setRangesToLoad(std::optional<std::vector<uint64_t>> ranges) { _rangesToLoad = std::move(ranges); }
    int64_t serverPaymentCount() const noexcept { return _serverPaymentCount; }
    void setServerPaymentCount(int64_t count) { _serverPaymentCount = count; }
    bool shouldTriggerQueueCheck() const noexcept { return _shouldTriggerQueueCheck; }
    void setShouldTriggerQueueCheck(bool triggers) { _shouldTriggerQueueCheck = triggers; }

    static void obRegister(OBRegistry&);

private:
    explicit MicroPaymentQueueResponse(int64_t requestType) : _requestType(requestType) {}
    OBValue _dsidFromDictionary(const OBValue& reply) const;
    std::optional<OBArray> _copyPaymentsFromDictionary(const OBValue& reply) const;

    const int64_t _requestType;
    OBValue _userIdentifier;
    std::optional<OBArray> _payments;
    std::optional<std::vector<uint64_t>> _rangesToLoad;
    int64_t _serverPaymentCount = 0;
    bool _shouldTriggerQueueCheck = false;
};
