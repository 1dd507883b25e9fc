#include "vendord/subscriptions/RingtonePurchaseStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/system/PSActivityAlert.h"
#include "platform/system/PSContact.h"
#include "platform/system/PSContactStore.h"
#include "platform/system/PSSaveRequest.h"
#include "platform/system/PSToneManager.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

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
    if (const auto* tone = dynamic_cast<const VSTonePurchase*>(&purchase)) {
        if (!tone->toneStyle().empty()) entry.set("toneStyle", tone->toneStyle());
        if (tone->assigneeIdentifier() > 0) entry.set("assignToPersonID", tone->assigneeIdentifier());
        if (!tone->assigneeContactIdentifier().empty()) entry.set("assignToContactID", tone->assigneeContactIdentifier());
        entry.set("shouldMakeDefault", tone->shouldMakeDefaultRingtone());
        entry.set("shouldMakeDefaultTextTone", tone->shouldMakeDefaultTextTone());
    }
    return entry;
}

// The oldest bought purchase of the item, taken out of the list; none when no such purchase waits.
std::optional<OBDictionary> takeBoughtPurchase(OBArray& purchases, int64_t veskID) {
    for (auto it = purchases.begin(); it != purchases.end(); ++it)
        if ((*it)["bought"].boolValue() && (*it)["itemID"].isInteger() && (*it)["itemID"].longLongValue() == veskID) {
            OBDictionary taken = it->dictionary();
            purchases.erase(it);
            return taken;
        }
    return std::nullopt;
}

void assignToneToContact(PSContactStore* contacts, const std::string& contactID, const std::string& sound, bool textTone) {
    Ref<OBError> error;
    Ref<PSContact> contact = contacts->unifiedContactWithIdentifier_keysToFetch_error(contactID, {"CallAlert", "TextAlert"}, &error);
    if (!contact) return;
    Ref<PSContact> changed = contact->mutableCopy();
    Ref<PSActivityAlert> alert = PSActivityAlert::alertWithSound_vibration_ignoreMute(sound, "", false);
    if (textTone) changed->setTextAlert(alert.get());
    else changed->setCallAlert(alert.get());
    Ref<PSSaveRequest> save = PSSaveRequest::make();
    save->updateContact(changed.get());
    VSDebugLog(2, "%@: Assigning tone (%@) to contact (%@).", kClassName, sound, contactID);
    if (!contacts->executeSaveRequest_error(save.get(), &error)) VSDebugLog(2, "%@: Failed to assign tone to contact. %@", kClassName, error);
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

bool RingtonePurchaseStore::finalizeRingtoneForVeskID_ringtoneGUID(int64_t veskID, const std::string& ringtoneGUID) {
    std::optional<OBDictionary> taken;
    changePurchases([&](OBArray& stored) { taken = takeBoughtPurchase(stored, veskID); });
    if (taken) applyUserActionsOfPurchase_withIdentifier(*taken, "melodex:" + ringtoneGUID);
    return taken.has_value();
}

bool RingtonePurchaseStore::removeRingtoneForVeskID(int64_t veskID) {
    bool removed = false;
    changePurchases([&](OBArray& stored) { removed = takeBoughtPurchase(stored, veskID).has_value(); });
    return removed;
}

void RingtonePurchaseStore::applyUserActionsOfPurchase_withIdentifier(const OBDictionary& purchase, const std::string& soundIdentifier) {
    Ref<PSContactStore> contacts = PSContactStore::make();
    bool textTone = purchase["toneStyle"].stringValue() == VSItemToneStyleTextTone;
    if (purchase["assignToPersonID"].isInteger() && purchase["assignToPersonID"].longLongValue() > 0)
        if (std::string contact = contacts->identifierForLegacyPersonID(purchase["assignToPersonID"].longLongValue()); !contact.empty())
            assignToneToContact(contacts.get(), contact, soundIdentifier, textTone);
    if (purchase["assignToContactID"].isString() && !purchase["assignToContactID"].string().empty())
        assignToneToContact(contacts.get(), purchase["assignToContactID"].string(), soundIdentifier, textTone);
    bool textDefault = purchase["shouldMakeDefaultTextTone"].boolValue();
    if (purchase["shouldMakeDefault"].boolValue() || textDefault)
        PSToneManager::sharedToneManager()->setCurrentToneIdentifier_forAlertType(soundIdentifier, textDefault ? PSToneAlertTypeTextTone
                                                                                                             : PSToneAlertTypeRingtone);
}

OBArray RingtonePurchaseStore::ringtonePurchases() const {
    std::lock_guard guard(storeLock());
    return readPurchases();
}

void RingtonePurchaseStore::obRegister(OBRegistry& r) {
    r.def<RingtonePurchaseStore, OBObject>("RingtonePurchaseStore");
}
