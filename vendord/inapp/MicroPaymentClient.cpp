/*
 * Merges the store's payment answers into the stored payments of one application and reports the
 * outcome. Each valid response is matched to a stored record, which is updated, or else becomes a
 * new record; a queue answer may also delete records it leaves out. Everything happens in the
 * client's managed object context and is saved once at the end, so a failed save rolls the whole
 * merge back and yields null instead of results. The merges need a client that is already in a
 * context.
 */
#include "vendord/inapp/MicroPaymentClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClientMergeResults.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <algorithm>
#include <map>
#include <set>

OB_REGISTERS(MicroPaymentClient);

namespace {

constexpr std::string_view kClassName = "MicroPaymentClient";

// The client's stored payments, indexed the ways a server payment finds its record.
struct PaymentIndex {
    // One record per transaction identifier: if two stored payments share one, the payment added
    // last is the one found.
    std::map<std::string, Ref<MicroPayment>, std::less<>> byTransaction;
    // Payments without a transaction identifier, in the order they were added, so the earliest
    // match wins when a response is compared with them.
    std::vector<Ref<MicroPayment>> untracked;
    // A second index beside the other two: a payment that supports deferral is also in
    // byTransaction or untracked.
    std::map<std::string, Ref<MicroPayment>, std::less<>> deferredByProduct;

    void add(const Ref<MicroPayment>& payment) {
        if (auto transaction = payment->transactionIdentifier()) byTransaction[*transaction] = payment;
        else untracked.push_back(payment);
        if (payment->supportsDeferredPayment())
            if (auto product = payment->productIdentifier()) deferredByProduct[*product] = payment;
    }
    // Tries the strongest evidence first: the same transaction identifier, then a full field
    // comparison, then a purchase still waiting for its answer, then a deferred product. The last
    // two also move the record to purchased, because the caller sets a state only on payments it
    // inserts. The caller still has to merge the response's values into the record returned here.
    Ref<MicroPayment> find(const OBValue& response) {
        const OBValue& transaction = response["transaction-id"];
        if (transaction.isString())
            if (auto found = byTransaction.find(transaction.string()); found != byTransaction.end()) return found->second;
        for (const auto& payment : untracked)
            if (payment->isEqualToResponse_compareAllFields(response, true)) return payment;
        // A payment whose buy's answer never came (the daemon was stopped mid-buy) is the store's transaction of
        // its product: the store bought it. Taken once, so no second transaction lands on it.
        if (transaction.isString())
            for (auto it = untracked.begin(); it != untracked.end(); ++it)
                if ((*it)->state() == MicroPaymentStatePurchasing && (*it)->isEqualToResponse_compareAllFields(response, false)) {
                    // Copied before the erase, which destroys the list's own reference and
                    // invalidates the iterator.
                    Ref<MicroPayment> bought = *it;
                    untracked.erase(it);
                    bought->setState(MicroPaymentStatePurchased);
                    return bought;
                }
        // Product identifiers are stored as text, so a numeric item-id of 555 is looked up as
        // "555". With neither a string nor a number there is no product to look up, and the
        // response counts as new.
        const OBValue& item = response["item-id"];
        std::optional<std::string> product = item.isString() ? std::optional<std::string>(item.string())
                                             : item.isNumber() ? std::optional<std::string>(std::to_string(item.longLongValue()))
                                                               : std::nullopt;
        if (product)
            if (auto found = deferredByProduct.find(*product); found != deferredByProduct.end()) {
                found->second->setState(MicroPaymentStatePurchased);
                return found->second;
            }
        return nullptr;
    }
};

// The rollback keeps half-merged records from being written by a later save on the same context.
bool saveOrRollBack(OBManagedObjectContext* context) {
    if (SaveManagedObjectContext(context)) return true;
    context->rollback();
    return false;
}

}  // namespace

OBEntityDescription* MicroPaymentClient::entityForContext(OBManagedObjectContext* context) {
    return context ? OBEntityDescription::entityForName_inManagedObjectContext("MicroPaymentClient", context) : nullptr;
}

Ref<MicroPaymentClient> MicroPaymentClient::clientForIdentifier_sandboxed_inContext(const std::string& identifier, bool sandboxed,
                                                                                 OBManagedObjectContext* context, bool create) {
    // Stops before the fetch and the insert when there is no context or the entity is not in its
    // model.
    if (!entityForContext(context)) return nullptr;
    auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPaymentClient");
    // Both values form the key: the same bundle has one record for the sandbox and another for the
    // normal environment.
    request->setPredicate(OBPredicate::predicateWithFormat("identifier == %@ AND sandboxed == %@", OBValue(identifier), OBValue(sandboxed)));
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    for (const auto& record : found.array())
        if (auto client = record.objectAs<MicroPaymentClient>()) return client;
    if (!create) return nullptr;
    // The record is only inserted here, so a save on the context has to follow; either merge below
    // does one.
    auto client = insertNewObjectInContext<MicroPaymentClient>(context);
    client->setValue_forKey(OBValue(identifier), "identifier");
    client->setValue_forKey(OBValue(sandboxed), "sandboxed");
    return client;
}

std::optional<std::string> MicroPaymentClient::identifier() {
    OBValue value = valueForKey("identifier");
    if (!value.isString()) return std::nullopt;
    return value.string();
}

// Returns a list of its own, so a caller can insert or delete payments while walking it.
std::vector<Ref<MicroPayment>> MicroPaymentClient::payments() {
    std::vector<Ref<MicroPayment>> list;
    for (const auto& record : objectsForKey("payments"))
        if (auto payment = obCast<MicroPayment>(record)) list.push_back(payment);
    return list;
}

// Overwrites the stored settings with those of the identity; a missing version or bundle
// identifier is written as null, so that an old value does not linger. The identifier and the
// sandboxed flag are also the lookup key of clientForIdentifier_sandboxed_inContext, so the
// identity must agree with the pair the record was fetched by, or the next lookup misses it.
void MicroPaymentClient::setValuesWithClientIdentity(const PaywickClientIdentity* identity) {
    if (!identity) return;
    setValue_forKey(VKWyreOptionalValue(identity->bundleVersion()).value_or(OBValue()), "bundleVersion");
    setValue_forKey(VKWyreOptionalValue(identity->bundleIdentifier()).value_or(OBValue()), "identifier");
    setValue_forKey(identity->storeIdentifier(), "storeIdentifier");
    setValue_forKey(identity->storeVersion(), "storeVersion");
    setValue_forKey(OBValue(identity->isSandboxed()), "sandboxed");
    setValue_forKey(OBValue(identity->usesIdentityAttributes()), "usesIdentityAttributes");
    setValue_forKey(OBValue(identity->allowsBootstrapCellularData()), "allowsBootstrapCellularData");
    setValue_forKey(OBValue(identity->hidesConfirmationDialogs()), "hidesConfirmationDialogs");
    setValue_forKey(OBValue(identity->ignoresInAppPurchaseRestriction()), "ignoresInAppPurchaseRestriction");
    setValue_forKey(OBValue(identity->requiresAuthenticationForPayment()), "requiresAuthenticationForPayment");
}

// Sets only the payment's side of the relationship; payments() then lists the new record as well.
Ref<MicroPayment> MicroPaymentClient::_insertPayment() {
    auto payment = MicroPayment::insertIntoContext(managedObjectContext());
    payment->setValue_forKey(OBValue(Ref<OBManagedObject>(this)), "client");
    return payment;
}

Ref<MicroPaymentClientMergeResults> MicroPaymentClient::mergeResponse_withOptions(const OBArray& payments, int64_t requestType,
                                                                                 unsigned options) {
    const bool collects = options & MicroPaymentMergeCollectsChanges;
    const bool removes = options & MicroPaymentMergeRemovesUnmentioned;
    PaymentIndex index;
    std::vector<Ref<MicroPayment>> stored = this->payments();
    // Raw pointers are enough, as the stored list holds the references throughout the merge. The
    // set stays empty without the remove option, which makes the deletion loop below skip each
    // payment.
    std::set<MicroPayment*> unmatched;
    for (const auto& payment : stored) {
        index.add(payment);
        if (removes) unmatched.insert(payment.get());
    }
    std::vector<Ref<MicroPayment>> added, changed;
    for (const auto& response : payments) {
        if (!MicroPayment::responseIsValid(response)) continue;
        Ref<MicroPayment> payment = index.find(response);
        if (payment) {
            payment->mergeValuesFromResponse(response);
            unmatched.erase(payment.get());
        } else {
            // The values are merged before the state is chosen, because the choice reads the
            // original transaction identifier that the response brings. With request type 0, a
            // response naming original T0 gives state 7 and one without gives 2; request type 1
            // gives 6 in both cases.
            payment = _insertPayment();
            payment->mergeValuesFromResponse(response);
            payment->setState(requestType == 1                            ? MicroPaymentStateRestored
                              : payment->originalTransactionIdentifier() ? MicroPaymentStatePurchasedWithOriginal
                                                                          : MicroPaymentStatePurchased);
            // Indexed at once, so a repeat of the same transaction later in this answer updates
            // the new record instead of inserting a second one.
            index.add(payment);
            added.push_back(payment);
        }
        // One entry per valid response, not per payment: T1, T1, T2, T3, T3 gives five entries for
        // three payments.
        changed.push_back(payment);
    }
    std::vector<int64_t> removedDownloads;
    std::vector<Ref<MicroPayment>> removed;
    // Walks the list taken before the merge, so payments inserted above are not candidates for
    // deletion.
    for (const auto& payment : stored) {
        if (!unmatched.count(payment.get())) continue;
        const int64_t state = payment->state();
        // A restored payment is a completed one, which the pending queue never lists: removed, a restore that ran
        // beside a queue read would be lost to an application that reads its transactions later.
        if (state == MicroPaymentStateFailed || state == MicroPaymentStateDeferred || state == MicroPaymentStateRestored ||
            !payment->transactionIdentifier())
            continue;
        // The download identifiers are read while the record still exists, so the caller can learn
        // which downloads went with it.
        for (const auto& download : payment->objectsForKey("downloads"))
            removedDownloads.push_back(download->valueForKey("downloadID").longLongValue());
        removed.push_back(payment);
        managedObjectContext()->deleteObject(payment.get());
    }
    if (!saveOrRollBack(managedObjectContext())) return nullptr;
    auto results = MicroPaymentClientMergeResults::make();
    // Without the collect option both lists stay absent rather than empty, while removals are
    // reported in either case.
    if (collects) {
        results->setAddedPayments(std::move(added));
        results->setChangedPayments(std::move(changed));
    }
    results->setRemovedDownloadIDs(std::move(removedDownloads));
    results->setRemovedPayments(std::move(removed));
    return results;
}

// A null payment is allowed: each valid response then becomes a new purchased payment. A null
// result means only that the save failed; a buy that the answer does not confirm still returns
// results, with the payment marked failed in the changed list.
Ref<MicroPaymentClientMergeResults> MicroPaymentClient::replacePayment_withPurchaseResponse(MicroPayment* bought,
                                                                                           const OBArray& payments) {
    std::vector<Ref<MicroPayment>> added, changed;
    bool matched = false;
    for (const auto& response : payments) {
        if (!MicroPayment::responseIsValid(response)) continue;
        if (bought && bought->isEqualToResponse_compareAllFields(response, false)) {
            bought->mergeValuesFromResponse(response);
            bought->setState(MicroPaymentStatePurchased);
            changed.emplace_back(bought);
            matched = true;
            VSDebugLog(2, "%@: Merged existing payment with response payment", kClassName);
        } else {
            auto payment = _insertPayment();
            payment->mergeValuesFromResponse(response);
            payment->setState(MicroPaymentStatePurchased);
            added.push_back(payment);
            VSDebugLog(2, "%@: Merged in new payment from response", kClassName);
        }
    }
    // Left purchasing, the payment could later be taken by find() for another transaction of the
    // same product, so a buy missing from its own answer is closed as failed.
    if (bought && !matched) {
        VSDebugLog(1, "%@: Could not find payment to merge with existing payment", kClassName);
        bought->setFailedWithError(OBError::make(std::string(VKErrorDomain), 0).get());
        changed.emplace_back(bought);
    }
    if (!saveOrRollBack(managedObjectContext())) return nullptr;
    auto results = MicroPaymentClientMergeResults::make();
    results->setAddedPayments(std::move(added));
    results->setChangedPayments(std::move(changed));
    return results;
}

void MicroPaymentClient::obRegister(OBRegistry& r) {
    r.def<MicroPaymentClient, OBManagedObject>("MicroPaymentClient")
        .classMethod("entityForContext:", &MicroPaymentClient::entityForContext);
}
