#pragma once
// One in-app transaction as the daemon and an application both hold it: the
// payment asked for, where the server has got with it, and its hosted content.
// The daemon sends 10000 for "purchased or restored"; the receiving program
// reads it by the release it was built for.

#include "VKWyre.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/core/OBError.h"
class OBRegistry;
class VKDownload;
class VKPayment;
class VKPaymentTransaction;

enum VKPaymentTransactionState : int64_t {
    VKPaymentTransactionStatePurchasing = 0,
    VKPaymentTransactionStatePurchased = 1,
    VKPaymentTransactionStateFailed = 2,
    VKPaymentTransactionStateRestored = 3,
    VKPaymentTransactionStateDeferred = 4,
    VKPaymentTransactionStatePurchasedOrRestored = 10000,
};

struct VKPaymentTransactionInternal {
    Ref<VKPayment> payment;
    int64_t transactionState = VKPaymentTransactionStatePurchasing;
    std::optional<std::string> transactionIdentifier;
    std::optional<std::string> temporaryIdentifier;
    std::optional<OBDate> transactionDate;
    std::optional<OBData> transactionReceipt;
    Ref<OBError> error;
    Ref<VKPaymentTransaction> originalTransaction;
    std::vector<Ref<VKDownload>> downloads;
};

class VKPaymentTransaction : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKPaymentTransaction> make() { return adopt(new VKPaymentTransaction()); }
    static Ref<VKPaymentTransaction> initWithPayment(const VKPayment* payment);
    // None for anything but a dictionary.
    static Ref<VKPaymentTransaction> initWithWyreEncoding(const OBValue& encoding);
    ~VKPaymentTransaction() override;

    const Ref<VKPayment>& payment() const noexcept { return _internal.payment; }
    int64_t transactionState() const noexcept { return _internal.transactionState; }
    const std::optional<std::string>& transactionIdentifier() const noexcept { return _internal.transactionIdentifier; }
    const std::optional<std::string>& _transactionIdentifier() const noexcept { return _internal.transactionIdentifier; }
    const std::optional<std::string>& temporaryIdentifier() const noexcept { return _internal.temporaryIdentifier; }
    const std::optional<OBDate>& transactionDate() const noexcept { return _internal.transactionDate; }
    const std::optional<OBData>& transactionReceipt() const noexcept { return _internal.transactionReceipt; }
    const Ref<OBError>& error() const noexcept { return _internal.error; }
    const Ref<VKPaymentTransaction>& originalTransaction() const noexcept { return _internal.originalTransaction; }
    const std::vector<Ref<VKDownload>>& downloads() const noexcept { return _internal.downloads; }

    void _setDownloads(const std::vector<Ref<VKDownload>>& downloads);
    void _setError(Ref<OBError> error) { _internal.error = std::move(error); }
    void _setOriginalTransaction(Ref<VKPaymentTransaction> original) { _internal.originalTransaction = std::move(original); }
    void _setTemporaryIdentifier(std::optional<std::string> identifier) { _internal.temporaryIdentifier = std::move(identifier); }
    void _setTransactionDate(std::optional<OBDate> date) { _internal.transactionDate = date; }
    void _setTransactionIdentifier(std::optional<std::string> identifier) {
        _internal.transactionIdentifier = std::move(identifier);
    }
    void _setTransactionReceipt(std::optional<OBData> receipt) { _internal.transactionReceipt = std::move(receipt); }
    void _setTransactionState(int64_t state) noexcept { _internal.transactionState = state; }

    // The server's identifier once there is one, else the daemon's temporary one.
    const std::optional<std::string>& matchingIdentifier() const noexcept;
    bool canMergeWithTransaction(const OBObject* other) const;
    // Takes the other's newer state; true when the state or the downloads changed.
    bool mergeWithTransaction(const VKPaymentTransaction* other);

    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKPaymentTransaction() = default;
    void _decodePayment(const OBValue& encoding, const Ref<VKPaymentTransaction>& original);

    VKPaymentTransactionInternal _internal;
};
