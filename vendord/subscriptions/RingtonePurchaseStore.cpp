#include "vendord/subscriptions/RingtonePurchaseStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <filesystem>
#include <functional>
#include <mutex>

OB_REGISTERS(RingtonePurchaseStore);

namespace {

constexpr std::string_view kClassName = "RingtonePurchaseStore";

std::mutex& storeLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

OBArray readPurchases() {
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(RingtonePurchaseStore::storeFilePath(), 0,
                                                                                 nullptr, nullptr);
    OBArray purchases;
    if (stored["purchases"].isArray())
        for (const OBValue& each : stored["purchases"].array())
            if (each.isDictionary() && each["purchaseID"].isInteger()) purchases.push_back(each);
    return purchases;
}

bool writePurchases(const OBArray& purchases) {
    Ref<OBError> error;
    if (OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"purchases", purchases}}), RingtonePurchaseStore::storeFilePath(),
            OBPropertyListBinaryFormat_v1_0, &error))
        return true;
    VSDebugLog(1, "%@: Could not write tone purchases: %@", kClassName, error);
    return false;
}

// Reads, changes and writes the file under the class's lock.
bool changePurchases(const std::function<void(OBArray&)>& change) {
    std::lock_guard guard(storeLock());
    OBArray purchases = readPurchases();
    change(purchases);
    return writePurchases(purchases);
}

OBArray::iterator findPurchase(OBArray& purchases, int64_t purchaseID) {
    for (auto it = purchases.begin(); it != purchases.end(); ++it)
        if ((*it)["purchaseID"].longLongValue() == purchaseID) return it;
    return purchases.end();
}

// A property list holds no null: a purchase without an item, title or kind leaves the key out.
OBDictionary entryForPurchase(const VSPurchase& purchase) {
    OBDictionary entry{{"purchaseID", purchase.uniqueIdentifier()}, {"bought", false}, {"downloads", OBArray{}}};
    const std::pair<const char*, std::string_view> properties[] = {
        {"itemID", VSDownloadPropertyStoreItemIdentifier}, {"title", VSDownloadPropertyTitle}, {"kind", VSDownloadPropertyKind}};
    for (const auto& [key, property] : properties)
        if (OBValue value = purchase.valueForDownloadProperty(property); !value.isNull()) entry.set(key, std::move(value));
    return entry;
}

// Puts the entry in the purchase's place, or at the end for a new one.
void putEntry(OBArray& purchases, OBDictionary entry) {
    auto found = findPurchase(purchases, entry["purchaseID"].longLongValue());
    if (found != purchases.end()) *found = OBValue(std::move(entry));
    else purchases.push_back(OBValue(std::move(entry)));
}

OBArray downloadEntries(const std::vector<Ref<StoreDownload>>& downloads) {
    OBArray entries;
    for (const Ref<StoreDownload>& download : downloads)
        entries.push_back(OBValue(OBDictionary{
            {"itemID", int64_t(download->itemIdentifier())}, {"title", download->title()}, {"kind", download->kind()}}));
    return entries;
}

}  // namespace

std::string RingtonePurchaseStore::storeFilePath() {
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/RingtonePurchases.plist";
}

bool RingtonePurchaseStore::addRingtonesForPurchases(const std::vector<Ref<VSPurchase>>& purchases) {
    VSDebugLog(2, "%@: Adding %lu tone purchases", kClassName, (unsigned long)purchases.size());
    return changePurchases([&](OBArray& stored) {
        for (const Ref<VSPurchase>& purchase : purchases) putEntry(stored, entryForPurchase(*purchase));
    });
}

bool RingtonePurchaseStore::updateRingtonesForPurchases_withDownloads(const std::vector<Ref<VSPurchase>>& purchases,
                                                                      const std::vector<Ref<StoreDownload>>& downloads) {
    VSDebugLog(2, "%@: Updating %lu tone purchases with %lu downloads", kClassName, (unsigned long)purchases.size(),
               (unsigned long)downloads.size());
    OBArray bought = downloadEntries(downloads);
    return changePurchases([&](OBArray& stored) {
        for (const Ref<VSPurchase>& purchase : purchases) {
            auto found = findPurchase(stored, purchase->uniqueIdentifier());
            OBDictionary entry = found != stored.end() ? found->dictionary() : entryForPurchase(*purchase);
            entry.set("bought", true);
            entry.set("downloads", bought);
            putEntry(stored, std::move(entry));
        }
    });
}

bool RingtonePurchaseStore::removeRingtonesForPurchases(const std::vector<Ref<VSPurchase>>& purchases) {
    VSDebugLog(2, "%@: Removing %lu tone purchases", kClassName, (unsigned long)purchases.size());
    return changePurchases([&](OBArray& stored) {
        for (const Ref<VSPurchase>& purchase : purchases) {
            auto found = findPurchase(stored, purchase->uniqueIdentifier());
            if (found != stored.end()) stored.erase(found);
        }
    });
}

OBArray RingtonePurchaseStore::ringtonePurchases() const {
    std::lock_guard guard(storeLock());
    return readPurchases();
}

void RingtonePurchaseStore::obRegister(OBRegistry& r) {
    r.def<RingtonePurchaseStore, OBObject>("RingtonePurchaseStore");
}
