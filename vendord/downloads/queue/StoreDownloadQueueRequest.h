#pragma once
// One check or load of one of the store's download queues ("apps", "books",
// "media") for one account, and why; two requests for the same purchase,
// account and queue are the same request.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// The queue of a download kind, none for kinds without one (audiobooks are "media").
std::optional<std::string> StoreQueueNameForDownloadKind(std::string_view kind);
// Every kind of the queue; empty for a name outside the table.
std::vector<std::string> StoreDownloadKindsForQueueName(std::string_view queueName);

class StoreDownloadQueueRequest : public OBObject {
public:
    static Ref<StoreDownloadQueueRequest> make() { return adopt(new StoreDownloadQueueRequest()); }
    Ref<StoreDownloadQueueRequest> copy() const;

    const std::optional<uint64_t>& accountIdentifier() const noexcept { return _accountIdentifier; }
    void setAccountIdentifier(std::optional<uint64_t> identifier) { _accountIdentifier = identifier; }
    bool cancelsDuplicateDownloads() const noexcept { return _cancelsDuplicateDownloads; }
    void setCancelsDuplicateDownloads(bool cancels) { _cancelsDuplicateDownloads = cancels; }
    int64_t purchaseIdentifier() const noexcept { return _purchaseIdentifier; }
    void setPurchaseIdentifier(int64_t identifier) { _purchaseIdentifier = identifier; }
    const std::string& queueIdentifier() const noexcept { return _queueIdentifier; }
    void setQueueIdentifier(std::string queue) { _queueIdentifier = std::move(queue); }
    const std::string& reason() const noexcept { return _reason; }
    void setReason(std::string reason) { _reason = std::move(reason); }

    // The bag keys listing and counting the queue's contents; none for a name outside the table.
    std::optional<std::string> queueContentsURLBagKey() const;
    std::optional<std::string> queueCountURLBagKey() const;

    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    StoreDownloadQueueRequest() = default;
    std::optional<uint64_t> _accountIdentifier;
    bool _cancelsDuplicateDownloads = false;
    int64_t _purchaseIdentifier = 0;
    std::string _queueIdentifier;
    std::string _reason;
};
