// An in-app answer that reaches the ordinary purchase path: the purchase manager hands it to the in-app
// queue by name, which merges it into the payment waiting for it in the daemon's main store.
#include "vendord/inapp/MicroPaymentQueue.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/purchases/PurchaseManagerOperation.h"
#include "vendord/purchases/PurchasesServiceSeams.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

}  // namespace

TEST(MicroPaymentQueuePurchasePath, AnInAppBuysPaymentsAreMergedIntoTheWaitingPayment) {
    OBTemporaryDeviceRoot root;
    PurchasesServiceSeams::setShared(PurchasesServiceSeams::make());
    OBTestHTTPServer buyStore;
    std::mutex lock;
    OBDictionary answer;
    buyStore.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"buyProduct", buyStore.URLString("/buy")}}))));
    buyStore.handle("/buy", [&](const OBTestHTTPRequest&) {
        std::lock_guard guard(lock);
        return OBTestHTTPResponse::text(plist(OBValue(answer)));
    });
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    for (const char* key : {"URLBagURL", "URLBagURL-1"}) defaults->setObject(OBValue(buyStore.URLString("/bag")), key);

    // The daemon's main store, with the model of the daemon's bundle; a payment waits for its buy.
    Ref<OBBundle> previous = OBBundle::mainBundle();
    OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
    MicroPaymentQueue::paymentQueue()->resetForTesting();
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    ASSERT_TRUE(MicroPayment::paymentEntityFromContext(context));
    auto client = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.inapp", false, context, true);
    auto waiting = MicroPayment::insertIntoContext(context);
    waiting->setValue_forKey(OBValue(Ref<OBManagedObject>(client)), "client");
    waiting->setValue_forKey(OBValue("gems-pmo"), "productIdentifier");
    waiting->setValue_forKey(OBValue(1), "quantity");
    waiting->setState(MicroPaymentStatePurchasing);
    ASSERT_TRUE(context->save(nullptr));
    OBThread_endManagedContextSession();

    auto transactions = [] {
        std::map<std::string, int64_t> states;
        OBManagedObjectContext* fresh = OBThread_beginManagedContextSession();
        auto stored = MicroPaymentClient::clientForIdentifier_sandboxed_inContext("com.example.inapp", false, fresh, false);
        for (const auto& payment : stored ? stored->payments() : std::vector<Ref<MicroPayment>>{})
            states[payment->transactionIdentifier().value_or("none")] = payment->state();
        OBThread_endManagedContextSession();
        return states;
    };
    auto buy = [&](bool inApp, const char* transaction) {
        {
            std::lock_guard guard(lock);
            answer = OBDictionary{{"dsid", "4242"},
                                  {"app-list", OBArray{OBDictionary{{"offer-name", "gems-pmo"}, {"quantity", 1}, {"transaction-id", transaction}},
                                                       OBValue("junk")}}};
            if (inApp) answer.set("chimroAction", "inAppBuy");
        }
        Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=7");
        purchase->setValue_forDownloadProperty(std::string(VSDownloadKindEBook), VSDownloadPropertyKind);
        Ref<PurchaseManagerOperation> operation = PurchaseManagerOperation::initWithPurchase(purchase.get());
        operation->setClientIdentifierHeader("Reader");
        operation->setPurchaseBlock([](DaemonPurchaseResponse*) {});
        Ref<VIOperationQueue> queue = VIOperationQueue::make("purchases");
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    };
    // Any other answer leaves the payments alone.
    buy(false, "T-other");
    buy(true, "T-77");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return transactions() == std::map<std::string, int64_t>{{"T-77", MicroPaymentStatePurchased}}; }))
        << "the waiting payment took the in-app answer";
    MicroPaymentQueue::paymentQueue()->waitUntilIdle();
    buyStore.stop();
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    OBBundle::setMainBundle(previous);
}
