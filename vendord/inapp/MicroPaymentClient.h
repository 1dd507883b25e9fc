#pragma once
// The stored record of one application (and environment) that buys inside
// itself, owning its payments; and the merges of store answers into them.

#include "platform/persist/OBManagedObject.h"

#include <optional>
#include <string>

class MicroPayment;
class MicroPaymentClientMergeResults;
class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;
class PaywickClientIdentity;

// Merge options: collect the added and changed lists; delete stored payments the answer does not mention.
inline constexpr unsigned MicroPaymentMergeCollectsChanges = 1;
inline constexpr unsigned MicroPaymentMergeRemovesUnmentioned = 2;

class MicroPaymentClient : public OBManagedObject {
public:
    MicroPaymentClient() = default;

    static OBEntityDescription* entityForContext(OBManagedObjectContext* context);
    // The client of the bundle and environment, made (unsaved) when there is none; none without a model.
    static Ref<MicroPaymentClient> clientForIdentifier_sandboxed_inContext(const std::string& identifier, bool sandboxed,
                                                                        OBManagedObjectContext* context, bool create);

    std::optional<std::string> identifier();
    bool isSandboxed() { return valueForKey("sandboxed").boolValue(); }
    std::vector<Ref<MicroPayment>> payments();
    void setValuesWithClientIdentity(const PaywickClientIdentity* identity);

    // A queue answer's payments merged in (`requestType` 1: a restore); none, rolled back, when it
    // could not be saved.
    Ref<MicroPaymentClientMergeResults> mergeResponse_withOptions(const OBArray& payments, int64_t requestType,
                                                                  unsigned options);
    // A buy answer merged into the bought payment (and any other payments it names).
    Ref<MicroPaymentClientMergeResults> replacePayment_withPurchaseResponse(MicroPayment* payment, const OBArray& payments);

    static void obRegister(OBRegistry&);

private:
    Ref<MicroPayment> _insertPayment();
};
