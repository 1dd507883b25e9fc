/*
 * Converts a lookup's dictionary into an item and an item back into a dictionary, which the series
 * manager both writes to its plist and compares to tell whether an item changed. The two
 * directions differ on purpose in one field: buy parameters are read but never written out. So
 * they do not survive a reload, and a new offer alone does not make two items compare as
 * different.
 */
#include "FLSeriesItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSeriesItem);

namespace {

// A value of another kind ends as the empty string, so callers treat it just like an empty text.
std::string text(const OBValue& d, std::string_view key) {
    const OBValue& v = d[key];
    return v.isString() ? v.string() : std::string();
}

}  // namespace

Ref<FLSeriesItem> FLSeriesItem::makeWithDictionary(const OBValue& d) {
    // The kind is tested first, so no key is read from something that is not a dictionary. An
    // empty id is refused too, because the manager files items under it.
    if (!d.isDictionary() || text(d, "davuId").empty()) return nullptr;
    Ref<FLSeriesItem> item = adopt(new FLSeriesItem());
    item->_davuId = text(d, "davuId");
    item->_author = text(d, "author");
    item->_title = text(d, "title");
    item->_seriesId = text(d, "seriesId");
    item->_genre = text(d, "genre");
    item->_sequenceDisplayName = text(d, "sequenceDisplayName");
    item->_isContainer = d["isContainer"].boolValue();
    if (d["sequenceNumber"].isNumber()) item->_sequenceNumber = d["sequenceNumber"];
    // Kept as given: a reader of the price decides what a value that is not a string means.
    if (d["price"].isString() || d["price"].isNumber()) item->_price = d["price"];
    // A text over the limit is dropped whole, not cut: 16384 bytes are kept, 16385 leave the field
    // empty.
    if (std::string buy = text(d, "buyParams"); buy.size() <= kMaximumBuyParametersLength) item->_buyParameters = std::move(buy);
    return item;
}

OBDictionary FLSeriesItem::dictionaryRepresentation() const {
    // These two keys are always written. Empty texts are left out below, so an item read back from
    // this dictionary yields an equal dictionary again.
    OBDictionary d{{"davuId", _davuId}, {"isContainer", _isContainer}};
    auto put = [&](const char* key, const std::string& v) {
        if (!v.empty()) d.set(key, v);
    };
    put("author", _author);
    put("title", _title);
    put("seriesId", _seriesId);
    put("genre", _genre);
    put("sequenceDisplayName", _sequenceDisplayName);
    if (_sequenceNumber.isNumber()) d.set("sequenceNumber", _sequenceNumber);
    if (!_price.isNull()) d.set("price", _price);
    return d;
}

void FLSeriesItem::obRegister(OBRegistry& r) {
    r.def<FLSeriesItem, OBObject>("FLSeriesItem")
        .exposed("davuId", &FLSeriesItem::davuId)
        .exposed("author", &FLSeriesItem::author)
        .exposed("title", &FLSeriesItem::title)
        .exposed("seriesId", &FLSeriesItem::seriesId)
        .exposed("genre", &FLSeriesItem::genre)
        .exposed("sequenceDisplayName", &FLSeriesItem::sequenceDisplayName)
        .exposed("isContainer", &FLSeriesItem::isContainer)
        .exposed("sequenceNumber", &FLSeriesItem::sequenceNumber)
        .exposed("price", &FLSeriesItem::price)
        .exposed("buyParameters", &FLSeriesItem::buyParameters);
}
