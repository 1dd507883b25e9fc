/*
 * Holds the outcome of one purchase as a mutable object that is filled through setters or decoded
 * from a message. It does no locking, so an object shared between threads needs its owner to order
 * the access. Instances come from the two static makers, as the constructor is protected.
 */
#pragma once
// What one purchase came to: the purchase, its error, the store's answer and
// the downloads it made. Travels as {"purchase", "error", "URLResponse",
// "downloadIdentifiers", "cancelsPurchaseBatch"}.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"

#include <vector>

class OBRegistry;

class VSPurchaseResponse : public OBObject {
public:
    // Null for an encoding without a purchase.
    static Ref<VSPurchaseResponse> initWithWyreEncoding(const OBValue& encoding);
    // Starts with no purchase; set one before encoding, or the receiver decodes null.
    static Ref<VSPurchaseResponse> make();
    OBValue copyWyreEncoding() const;

    // The pointer is borrowed and may be null. It is good while this response holds the object, so
    // take a Ref to keep it past a setter call or the response itself.
    VSPurchase* purchase() const noexcept { return _purchase.get(); }
    OBError* error() const noexcept { return _error.get(); }
    VSURLConnectionResponse* URLResponse() const noexcept { return _URLResponse.get(); }
    // Refers to the member itself, so setDownloadIdentifiers changes what the caller sees.
    const std::vector<int64_t>& downloadIdentifiers() const noexcept { return _downloadIdentifiers; }
    bool cancelsPurchaseBatch() const noexcept { return _cancelsPurchaseBatch; }
    void setPurchase(Ref<VSPurchase> purchase) { _purchase = std::move(purchase); }
    void setError(Ref<OBError> error) { _error = std::move(error); }
    void setURLResponse(Ref<VSURLConnectionResponse> response) { _URLResponse = std::move(response); }
    void setDownloadIdentifiers(std::vector<int64_t> identifiers) { _downloadIdentifiers = std::move(identifiers); }
    void setCancelsPurchaseBatch(bool cancels) { _cancelsPurchaseBatch = cancels; }

    static void obRegister(OBRegistry&);

protected:
    VSPurchaseResponse() = default;

private:
    Ref<VSPurchase> _purchase;
    Ref<OBError> _error;
    Ref<VSURLConnectionResponse> _URLResponse;
    std::vector<int64_t> _downloadIdentifiers;
    bool _cancelsPurchaseBatch = false;
};
