// Book series in the store lookup: an item's "series" {"seriesId", "sequenceNumber", "sequenceDisplayName",
// "genre", "price", "buyParams"} puts it in a series and gives its offer; the scenario's services "series"
// {series id: {"title", "artist", "genre"}} are the series themselves, looked up by their ids like items, each
// answering its books in sequence order. Values go out as the scenario gives them, so a test can plant wrong
// kinds.
#include "tools/store-fixture/SFXStore.h"

#include <algorithm>

namespace {

void copyIfPresent(OBDictionary& to, std::string_view toKey, const OBValue& value) {
    if (!value.isNull()) to.set(std::string(toKey), value);
}

}  // namespace

void SFXStore::addSeriesFields(OBDictionary& result, const SFXItem& item) const {
    if (item.series.empty()) return;
    const OBDictionary& series = item.series;
    result.set("artistName", OBValue(item.artist));
    OBDictionary info;
    copyIfPresent(info, "seriesId", series["seriesId"]);
    copyIfPresent(info, "sequenceNumber", series["sequenceNumber"]);
    copyIfPresent(info, "sequenceDisplayName", series["sequenceDisplayName"]);
    result.set("seriesInfo", OBValue(std::move(info)));
    if (!series["genre"].isNull()) result.set("genreNames", OBValue(OBArray{series["genre"]}));
    OBDictionary offer;
    copyIfPresent(offer, "priceFormatted", series["price"]);
    copyIfPresent(offer, "buyParams", series["buyParams"]);
    if (!offer.empty()) result.set("offers", OBValue(OBArray{OBValue(std::move(offer))}));
}

std::optional<OBDictionary> SFXStore::seriesResult(const std::string& seriesId) const {
    const OBValue& series = _scenario->services["series"][seriesId];
    if (!series.isDictionary()) return std::nullopt;
    std::vector<const SFXItem*> books;
    for (const SFXItem& item : _scenario->items)
        if (item.series["seriesId"].stringValue() == seriesId) books.push_back(&item);
    std::stable_sort(books.begin(), books.end(), [](const SFXItem* a, const SFXItem* b) {
        return a->series["sequenceNumber"].doubleValue() < b->series["sequenceNumber"].doubleValue();
    });
    OBArray ids;
    for (const SFXItem* book : books) ids.emplace_back(std::to_string(book->itemId));
    OBDictionary result{{"id", OBValue(seriesId)}, {"kind", OBValue("bookSeries")}, {"seriesBooks", OBValue(std::move(ids))},
                        {"url", OBValue(storeURL("product-page") + "?id=" + seriesId)}};
    copyIfPresent(result, "name", series["title"]);
    copyIfPresent(result, "artistName", series["artist"]);
    if (!series["genre"].isNull()) result.set("genreNames", OBValue(OBArray{series["genre"]}));
    return result;
}

// An item outside a series offers itself when its metadata gives "buyParams" (and "priceFormatted", else
// "Free"), with its "artist" as "artistName".
void SFXStore::addItemOffer(OBDictionary& result, const SFXItem& item) const {
    if (!item.series.empty() || !item.metadata.contains("buyParams")) return;
    result.set("artistName", OBValue(item.artist));
    const OBValue price = item.metadata.contains("priceFormatted") ? item.metadata["priceFormatted"] : OBValue("Free");
    result.set("offers", OBValue(OBArray{OBValue(OBDictionary{{"priceFormatted", price}, {"buyParams", item.metadata["buyParams"]}})}));
}
