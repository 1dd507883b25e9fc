// The offers of items for the request's account ("VIURLBagKeyPersonalizeOffers"):
// the body's "items" (item ids, as numbers or text, or dictionaries with "id")
// answer {"items": [{"id", "offers": [{"offerType", "buyParams",
// "priceFormatted"}]}], "dsPersonId"}: a "redownload" offer for an item the
// account bought here, else a "buy" offer at the item's metadata
// "priceFormatted" ("Free" without one). Unknown items are listed under
// "failed-items"; a body without an "items" array answers 400.
#include "tools/store-fixture/SFXStore.h"

#include <charconv>

namespace {

// An item id of the request: a whole number, or decimal text of one; 0 for anything else.
uint64_t requestedItemId(const OBValue& value) {
    const OBValue& id = value.isDictionary() ? value["id"] : value;
    if (id.isNumber()) return id.unsignedLongLongValue();
    if (!id.isString()) return 0;
    uint64_t parsed = 0;
    const std::string& text = id.string();
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() && end == text.data() + text.size() ? parsed : 0;
}

}  // namespace

bool SFXStore::hasBought(uint64_t dsid, uint64_t itemId) const {
    for (const OBValue& buy : _buys)
        if (buy["bought"].boolValue() && buy["dsid"].unsignedLongLongValue() == dsid && buy["itemId"].unsignedLongLongValue() == itemId)
            return true;
    return false;
}

OBTestHTTPResponse SFXStore::personalizeOffers(const OBTestHTTPRequest&, const OBDictionary& p, const SFXAccount* account) {
    if (!p["items"].isArray()) return propertyListAnswer(OBValue(OBDictionary{{"failureType", OBValue("3004")}}), 400);
    OBArray items, failed;
    for (const OBValue& asked : p["items"].array()) {
        const uint64_t itemId = requestedItemId(asked);
        const SFXItem* item = itemId ? _scenario->itemWithId(itemId) : nullptr;
        if (!item) {
            failed.push_back(asked);
            continue;
        }
        const bool owned = account && hasBought(account->dsid, itemId);
        const std::string id = std::to_string(itemId);
        OBValue price = item->metadata.contains("priceFormatted") ? item->metadata["priceFormatted"] : OBValue("Free");
        OBDictionary offer{{"offerType", OBValue(owned ? "redownload" : "buy")},
                           {"buyParams", OBValue("productType=C&salableAdamId=" + id + "&pricingParameters=" + (owned ? "STDRDL" : "STDQ"))},
                           {"priceFormatted", owned ? OBValue("") : price}};
        items.push_back(OBValue(OBDictionary{{"id", OBValue(itemId)}, {"offers", OBValue(OBArray{OBValue(std::move(offer))})}}));
    }
    OBDictionary answer{{"items", OBValue(std::move(items))}, {"failed-items", OBValue(std::move(failed))}};
    if (account) answer.set("dsPersonId", OBValue(account->dsid));
    return propertyListAnswer(OBValue(std::move(answer)));
}
