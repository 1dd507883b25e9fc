/*
 * Inserts purchased-item records, links them to their database through the "database" key and
 * gathers the store identifiers held in the cache. The keys have to match the attribute and
 * relationship names in the model built by FLTolanoServerSource.
 */
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"

#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS(FLTolanoServerItem);

Ref<FLTolanoServerItem> FLTolanoServerItem::initIntoManagedObjectContext(OBManagedObjectContext* context) {
    return insertNewObjectInContext<FLTolanoServerItem>(context);
}

std::optional<std::set<std::string>> FLTolanoServerItem::allStoreIDsInManagedObjectContext(
    OBManagedObjectContext* context) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLTolanoServerItem");
    // Dictionary rows limited to one property avoid loading whole item objects just to read their
    // identifiers.
    request->setResultType(OBDictionaryResultType);
    request->setPropertiesToFetch({"storeID"});
    Ref<OBError> error;
    OBValue rows = context->executeFetchRequest_error(request.get(), &error);
    if (!rows.isArray()) {
        VX_LOG("Failed to execute fetch {%@} -- {%@}", request, error);
        return std::nullopt;
    }
    // The set folds duplicates, so rows "10", "10" and "9" give two entries; rows without a string
    // storeID are passed over. An empty set means the fetch worked and found nothing, unlike
    // nullopt above.
    std::set<std::string> ids;
    for (const auto& row : rows.array())
        if (row["storeID"].isString()) ids.insert(row["storeID"].string());
    return ids;
}

Ref<FLTolanoServerDatabase> FLTolanoServerItem::database() {
    return valueForKey("database").objectAs<FLTolanoServerDatabase>();
}

void FLTolanoServerItem::setDatabase(FLTolanoServerDatabase* database) { setValue_forKey(OBValue(database), "database"); }

void FLTolanoServerItem::obRegister(OBRegistry& r) {
    r.def<FLTolanoServerItem, OBManagedObject>("FLTolanoServerItem")
        .classMethod("initIntoManagedObjectContext:", &FLTolanoServerItem::initIntoManagedObjectContext);
}
