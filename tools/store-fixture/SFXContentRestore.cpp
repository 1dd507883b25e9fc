// The restore of purchases after a device restore ("p2-content-restore"): the
// bag names the route with its limits, and the route answers the items asked
// for the request's account with their item dictionaries, or with the failure
// the scenario scripts for an item. Set in the scenario's "services":
// "restore" {"maxItemCount" (10), "gzip" (true), "allowedKinds", "owned" {dsid:
// [item ids]} (every item when absent), "failures" {item id: "3038" | "3701" |
// "soft" | "hard"}}.
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "tools/store-fixture/SFXStore.h"

namespace {

const OBDictionary& restoreSettings(const SFXScenario& scenario) { return scenario.services["restore"].dictionary(); }

bool ownsItem(const OBDictionary& settings, const SFXAccount* account, uint64_t itemId) {
    const OBValue& owned = settings["owned"];
    if (!owned.isDictionary()) return true;
    if (!account) return false;
    for (const OBValue& id : owned[std::to_string(account->dsid)].array())
        if (id.unsignedLongLongValue() == itemId) return true;
    return false;
}

// A failure of the whole answer: the terms' (with the store's dialog) or a soft one.
OBDictionary answerFailure(const std::string& failure) {
    if (failure == "3038")
        return {{"failureType", OBValue("3038")},
                {"customerMessage", OBValue("The store's terms and conditions have changed.")},
                {"dialog", OBValue(OBDictionary{{"message", OBValue("Terms and Conditions")},
                                                {"explanation", OBValue("The store's terms and conditions have changed.")},
                                                {"okButtonString", OBValue("OK")}})}};
    return {{"failureType", OBValue("2002")}, {"customerMessage", OBValue("The store is busy. Try again later.")}};
}

}  // namespace

void SFXStore::addContentRestoreConfiguration(OBDictionary& bag) const {
    const OBDictionary& settings = restoreSettings(*_scenario);
    OBDictionary options{{"url", OBValue(storeURL("p2-content-restore"))},
                         {"max-item-count", settings["maxItemCount"].isNumber() ? settings["maxItemCount"] : OBValue(int64_t(10))},
                         {"gzip", settings["gzip"].isBool() ? settings["gzip"] : OBValue(true)}};
    if (settings["allowedKinds"].isArray()) options.set("allowed-kinds", settings["allowedKinds"]);
    bag.set("p2-content-restore", OBValue(std::move(options)));
}

OBTestHTTPResponse SFXStore::contentRestore(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account) {
    const OBDictionary& settings = restoreSettings(*_scenario);
    OBArray items, failedItems;
    for (const OBValue& asked : p["items"].array()) {
        uint64_t itemId = asked["item-id"].unsignedLongLongValue();
        const SFXItem* item = _scenario->itemWithId(itemId);
        std::string failure = settings["failures"][std::to_string(itemId)].stringValue();
        if (failure == "3038" || failure == "soft") return propertyListAnswer(OBValue(answerFailure(failure)));
        if (failure == "3701")
            failedItems.push_back(OBValue(OBDictionary{{"item-id", OBValue(std::to_string(itemId))},
                                                       {"failureType", OBValue("3701")},
                                                       {"customerMessage", OBValue("The item is no longer available.")}}));
        if (!item || failure == "hard" || failure == "3701" || !ownsItem(settings, account, itemId)) continue;
        items.push_back(OBValue(itemDictionary(*item, "")));
    }
    OBDictionary answer{{"items", OBValue(std::move(items))}};
    if (account) answer.set("dsPersonId", OBValue(std::to_string(account->dsid)));
    if (!failedItems.empty()) answer.set("failed-items", OBValue(std::move(failedItems)));
    return propertyListAnswer(OBValue(std::move(answer)));
}
