/*
 * Keeps records in a managed object context, looked up by store identifier and kind, and turns
 * them into arrays that another library can merge. Local setters and merges both write through
 * store(), which updates the record it finds or inserts a new one. The setters stamp the current
 * time and then call changedLocally(); a merge keeps the incoming time and announces nothing.
 * Nothing here saves the context, so the caller has to.
 */
#include "platform/frameworks/fllibrary/FLTolanoStatus.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLTolanoStatus);

namespace {

// A store identifier is digits, as the store gives them; anything longer than this is no identifier.
constexpr size_t kMaximumStoreIDLength = 64;

// Names the field that carries the value in a serialised entry. Writing and merging both use it,
// so the two sides agree; a kind other than local is treated as hidden.
const char* valueKey(int16_t kind) { return kind == FLTolanoStatus::kKindLocal ? "status" : "hidden"; }

// A hidden mark may also arrive as an integer, which store() reduces to 0 or 1.
bool valueFits(int16_t kind, const OBValue& v) { return kind == FLTolanoStatus::kKindLocal ? (v.isInteger() || v.isReal()) : v.isBool() || v.isInteger(); }

}  // namespace

Ref<OBEntityDescription> FLTolanoStatus::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make(std::string(kFLTolanoStatusEntityName), "FLTolanoStatus");
    // Indexed because merging looks a record up by storeID for each well-formed entry.
    e->addAttribute("storeID", OBStringAttributeType, true, OBValue())->setIndexed(true);
    e->addAttribute("kind", OBInteger16AttributeType, true, OBValue(int16_t(0)));
    e->addAttribute("value", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("modificationDate", OBDateAttributeType, true, OBValue());
    return e;
}

// Answers the first match, or null when there is none. The fetch is given no error slot, so a
// caller cannot tell a failed fetch from a missing record.
Ref<FLTolanoStatus> FLTolanoStatus::statusForStoreID_kind_inMOC(const std::string& storeID, int16_t kind, OBManagedObjectContext* context) {
    if (!context) return nullptr;
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLTolanoStatusEntityName));
    request->setPredicate(OBPredicate::predicateWithFormat("storeID == %@ AND kind == %@", OBValue(storeID), OBValue(int64_t(kind))));
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    return found.count() ? found[0].objectAs<FLTolanoStatus>() : nullptr;
}

// Fetches without a predicate, so local statuses and hidden marks go together. The deletions still
// need a save by the caller, and neither the cloud-dirty mark nor the notification is touched.
uint64_t FLTolanoStatus::dsidChangeCleanup(OBManagedObjectContext* context) {
    if (!context) return 0;
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLTolanoStatusEntityName));
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    uint64_t dropped = 0;
    for (const OBValue& v : found.array())
        if (Ref<FLTolanoStatus> status = v.objectAs<FLTolanoStatus>()) {
            context->deleteObject(status.get());
            ++dropped;
        }
    return dropped;
}

OBValue FLTolanoStatus::serializeAll(int16_t kind, OBManagedObjectContext* context) {
    if (!context) return OBValue();
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLTolanoStatusEntityName));
    request->setPredicate(OBPredicate::predicateWithFormat("kind == %@", OBValue(int64_t(kind))));
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    OBArray out;
    for (const OBValue& v : found.array()) {
        Ref<FLTolanoStatus> s = v.objectAs<FLTolanoStatus>();
        if (!s) continue;
        // Both kinds are stored as integers; a hidden mark becomes a boolean again here, so a
        // stored 1 leaves as "hidden": true while a local 3 leaves as "status": 3.
        OBValue value = kind == kKindLocal ? OBValue(s->value().longLongValue()) : OBValue(s->value().longLongValue() != 0);
        out.emplace_back(OBDictionary{{"storeID", OBValue(s->storeID())}, {valueKey(kind), value}, {"modificationDate", OBValue(s->modificationDate())}});
    }
    return out.empty() ? OBValue() : OBValue(std::move(out));
}

OBValue FLTolanoStatus::serializeAllLocal(OBManagedObjectContext* context) { return serializeAll(kKindLocal, context); }

OBValue FLTolanoStatus::serializeAllHidden(OBManagedObjectContext* context) { return serializeAll(kKindHidden, context); }

// Finds or inserts, which keeps one record per identifier and kind. The identifier and kind are
// set on insertion alone; the value and date are overwritten on every successful call. The context
// must not be null, which the callers check.
void FLTolanoStatus::store(int16_t kind, const std::string& storeID, const OBValue& value, OBDate when, OBManagedObjectContext* context) {
    Ref<FLTolanoStatus> s = statusForStoreID_kind_inMOC(storeID, kind, context);
    if (!s) {
        s = OBManagedObject::insertNewObjectInContext<FLTolanoStatus>(context);
        if (!s) return;
        s->setValue_forKey(OBValue(storeID), "storeID");
        s->setValue_forKey(OBValue(int64_t(kind)), "kind");
    }
    s->setValue_forKey(OBValue(kind == kKindLocal ? value.longLongValue() : int64_t(value.boolValue())), "value");
    s->setValue_forKey(OBValue(when), "modificationDate");
}

bool FLTolanoStatus::mergeSerialized(int16_t kind, const OBValue& serialized, OBManagedObjectContext* context) {
    if (!context || !serialized.isArray()) return false;
    bool changed = false;
    size_t taken = 0;
    for (const OBValue& entry : serialized.array()) {
        // Skipped entries count towards the limit too, so it bounds the work done and not just the
        // records written.
        if (taken++ >= kMaximumEntries) break;
        const OBValue& storeID = entry["storeID"];
        const OBValue& value = entry[valueKey(kind)];
        const OBValue& date = entry["modificationDate"];
        // Outside data: an entry of the wrong shape changes nothing.
        if (!entry.isDictionary() || !storeID.isString() || storeID.string().empty() || storeID.string().size() > kMaximumStoreIDLength ||
            !valueFits(kind, value) || !date.isDate())
            continue;
        Ref<FLTolanoStatus> stored = statusForStoreID_kind_inMOC(storeID.string(), kind, context);
        // An equal date keeps the stored record, so merging the same serialisation twice changes
        // nothing. With a stored date of 100, an entry dated 100 is passed over and one dated 101
        // replaces it.
        if (stored && stored->modificationDate().timeIntervalSinceReferenceDate() >= date.date().timeIntervalSinceReferenceDate()) continue;
        // The entry's own date is stored, not the time of the merge; otherwise a merged record
        // would look newer than the change it came from and win later comparisons wrongly.
        store(kind, storeID.string(), value, date.date(), context);
        changed = true;
    }
    return changed;
}

bool FLTolanoStatus::mergeSerializedLocal_inMOC(const OBValue& serialized, OBManagedObjectContext* context) {
    return mergeSerialized(kKindLocal, serialized, context);
}

bool FLTolanoStatus::mergeSerializedHidden_inMOC(const OBValue& serialized, OBManagedObjectContext* context) {
    return mergeSerialized(kKindHidden, serialized, context);
}

namespace {

// The notification is posted asynchronously on the main queue, so the setter does not wait for
// observers, and they may run before the caller has saved. Without a library only the dirty mark
// is left out.
void changedLocally(FLLibrary* library) {
    if (library) library->setTolanoStatusCloudDirty(true);
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(std::string(FLTolanoStatusDidChangeNotification), nullptr);
    });
}

}  // namespace

// Setting the value already stored still renews its date, marks the library dirty and notifies.
void FLTolanoStatus::setLocalStatus_forStoreID_inMOC_library(int64_t status, const std::string& storeID, OBManagedObjectContext* context,
                                                             FLLibrary* library) {
    if (!context || storeID.empty()) return;
    store(kKindLocal, storeID, OBValue(status), OBDate::now(), context);
    changedLocally(library);
}

void FLTolanoStatus::setHidden_forStoreID_inMOC_library(bool hidden, const std::string& storeID, OBManagedObjectContext* context,
                                                        FLLibrary* library) {
    // An empty identifier is refused here as it is in a merge, so no record is made that another
    // library would skip.
    if (!context || storeID.empty()) return;
    store(kKindHidden, storeID, OBValue(hidden), OBDate::now(), context);
    changedLocally(library);
}

void FLTolanoStatus::obRegister(OBRegistry& r) {
    r.def<FLTolanoStatus, OBManagedObject>("FLTolanoStatus")
        .classMethod("statusValueLocal", &FLTolanoStatus::statusValueLocal)
        .classMethod("statusValueHidden", &FLTolanoStatus::statusValueHidden)
        .classMethod("dsidChangeCleanup:", &FLTolanoStatus::dsidChangeCleanup)
        .exposed("storeID", &FLTolanoStatus::storeID);
}
