/*
 * Converts between rows of the "preorder" table, the preorder records handed to clients, and items
 * from the store. Reading works by position: values arrive in the order of the property list and
 * are picked out by index. Writing works by column name and passes along just what the item has.
 * The account is read from the row but does not come from an item, so it has to be set separately.
 */
#include "vendord/downloads/database/PreorderEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"
#include "platform/frameworks/tradewell/VSPreorder.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"

OB_REGISTERS(PreorderEntity);

const VSSQLiteEntityDescription* PreorderEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<PreorderEntity>("PreorderEntity", "preorder");
    return description;
}

// The order is a contract with newClientPreorderWithPersistentID_allValues, which reads by index:
// "artist_name" is 0, "kind" is 2, "title" is 8. A name added anywhere but at the end shifts the
// indexes after it.
const std::vector<std::string>& PreorderEntity::allProperties() {
    static const std::vector<std::string> properties = {"artist_name",      "image_collection_data", "kind",
                                                        "release_date",     "release_date_string",   "store_account_id",
                                                        "store_item_id",    "store_preorder_id",     "title"};
    return properties;
}

Ref<VSPreorder> PreorderEntity::newClientPreorderWithPersistentID_allValues(int64_t persistentID, const OBArray& values) {
    Ref<VSPreorder> preorder = VSPreorder::initWithPersistentID(persistentID);
    // An array shorter than the property list gives nulls for the missing tail instead of an
    // access past its end.
    auto value = [&](size_t index) { return index < values.size() ? values[index] : OBValue(); };
    preorder->artistName = value(0);
    preorder->itemKind = value(2);
    preorder->releaseDateString = value(4);
    preorder->storeAccountIdentifier = value(5);
    preorder->title = value(8);
    // A null date leaves the field unset; converting it would give the reference date itself. The
    // column holds seconds since that date, matching what newValueDictionaryWithItem writes.
    if (value(3).isNumber()) preorder->releaseDate = OBDate::withTimeIntervalSinceReferenceDate(value(3).doubleValue());
    if (!value(6).isNull()) preorder->storeItemIdentifier = VSGetItemIdentifierFromValue(value(6));
    if (!value(7).isNull()) preorder->storePreorderIdentifier = VSGetItemIdentifierFromValue(value(7));
    if (value(1).isData()) preorder->imageCollection = VSItemImageCollection::collectionWithArchivedData(value(1).data());
    return preorder;
}

// A value the item lacks gets no key at all, so empty strings and zero identifiers are not handed
// on as data. A null item gives an empty dictionary.
OBDictionary PreorderEntity::newValueDictionaryWithItem(const VSItem* item) {
    OBDictionary values;
    if (!item) return values;
    if (!item->artistName().empty()) values.set("artist_name", item->artistName());
    if (!item->itemKind().empty()) values.set("kind", item->itemKind());
    if (item->releaseDate()) values.set("release_date", item->releaseDate()->timeIntervalSinceReferenceDate());
    if (!item->releaseDateString().empty()) values.set("release_date_string", item->releaseDateString());
    // Zero stands for no identifier. The cast is there because SQLite integers are signed 64-bit.
    if (item->MelodexStoreIdentifier()) values.set("store_item_id", int64_t(item->MelodexStoreIdentifier()));
    if (item->preOrderIdentifier()) values.set("store_preorder_id", int64_t(item->preOrderIdentifier()));
    if (!item->itemTitle().empty()) values.set("title", item->itemTitle());
    if (item->imageCollection())
        if (auto data = item->imageCollection()->copyArchivedData()) values.set("image_collection_data", *data);
    return values;
}

bool PreorderEntity::setValuesWithItem(const VSItem* item) { return setValuesWithDictionary(newValueDictionaryWithItem(item)); }

void PreorderEntity::obRegister(OBRegistry& r) { r.def<PreorderEntity, VSSQLiteEntity>("PreorderEntity"); }
