#pragma once
// Describes an application's in-app products: finds the installed application
// behind the request (unless the application described itself), splits the
// identifiers into batches the store takes (by count and by 640 characters in
// all), asks the store's product offers for each batch in identifier order and
// gathers one products response.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
#include "platform/frameworks/tradewell/VKProductsResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"
class VIURLBag;
#include "vendord/inapp/MicroPaymentProductsResponse.h"

inline constexpr size_t LoadMicroPaymentProductsMaximumIdentifierLength = 640;
inline constexpr size_t LoadMicroPaymentProductsMaximumBatchLength = 640;
// What one request may ask about; more is refused before anything is sent.
inline constexpr size_t LoadMicroPaymentProductsMaximumIdentifiers = 10000;
inline constexpr int64_t LoadMicroPaymentProductsDefaultBatchSize = 25;
inline constexpr std::string_view LoadMicroPaymentProductsBatchLimitBagKey = "p2-product-offers-batch-limit";
inline constexpr std::string_view LoadMicroPaymentProductsBagKey = "p2-product-offers";

class LoadMicroPaymentProductsOperation : public VIOperation {
public:
    static Ref<LoadMicroPaymentProductsOperation> initWithProductIdentifiers(std::vector<std::string> identifiers);

    const std::vector<std::string>& productIdentifiers() const noexcept { return _productIdentifiers; }
    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(const PaywickClientIdentity* identity);
    // None until loaded, and after a failed batch.
    Ref<VKProductsResponse> copyProductsResponse() const;

    // The text cut at a character boundary at or below `bytes` bytes of UTF-8 (the store's limits of its fields).
    static std::string limitedUTF8(const std::string& text, size_t bytes);

    static void obRegister(OBRegistry&);

private:
    explicit LoadMicroPaymentProductsOperation(std::vector<std::string> identifiers)
        : _productIdentifiers(std::move(identifiers)) {}
    void run() override;
    bool _takeApplication(PaywickClientIdentity* identity);
    int64_t _batchSize(const PaywickClientIdentity* identity, Ref<VIURLBag>* bag, Ref<OBError>* outError);
    bool _loadResponseForIdentity_batchSize(const PaywickClientIdentity* identity, const VIURLBag* bag, int64_t batchSize,
                                            Ref<OBError>* outError);
    Ref<MicroPaymentProductsResponse> _copyResponseForIdentity_identifiers(const PaywickClientIdentity* identity,
                                                                          const VIURLBag* bag,
                                                                          const std::vector<std::string>& identifiers,
                                                                          Ref<OBError>* outError);

    const std::vector<std::string> _productIdentifiers;
    mutable std::mutex _fieldsLock;
    Ref<PaywickClientIdentity> _clientIdentity;  // under _fieldsLock
    Ref<VKProductsResponse> _response;           // under _fieldsLock
};
