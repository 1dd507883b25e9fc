#pragma once
// The purchase status of a store item as this device knows it, stored in the
// library's store: a local status (a number the purchase-history client sets)
// or the user's hidden mark, each with the time it last changed. Sync carries
// both kinds as serialisations and merges them back, the later change winning.
// A local change marks the library's purchase status cloud-dirty and posts
// "FLTolanoStatusDidChangeNotification".

#include "platform/core/OBDate.h"
#include "platform/core/OBValue.h"
#include "platform/persist/OBManagedObject.h"

#include <string>
#include <string_view>

class FLLibrary;
class OBEntityDescription;
class OBRegistry;

inline constexpr std::string_view kFLTolanoStatusEntityName = "FLTolanoStatus";
inline constexpr std::string_view FLTolanoStatusDidChangeNotification = "FLTolanoStatusDidChangeNotification";

class FLTolanoStatus : public OBManagedObject {
public:
    FLTolanoStatus() = default;
    static Ref<OBEntityDescription> entityDescription();

    // The keys of the two serialisations in a synced record.
    static std::string statusValueLocal() { return "FLTolanoStatusLocal"; }
    static std::string statusValueHidden() { return "FLTolanoStatusHidden"; }
    // At most this many entries are taken from one serialisation.
    static constexpr size_t kMaximumEntries = 100000;

    // Arrays of {"storeID", "status" (a number) or "hidden" (a boolean), "modificationDate"}; none when
    // there are no records of the kind.
    static OBValue serializeAllLocal(OBManagedObjectContext* context);
    static OBValue serializeAllHidden(OBManagedObjectContext* context);
    // Take a serialisation in: an entry newer than the stored one replaces it. Entries of the wrong
    // shape are skipped. True when something changed.
    static bool mergeSerializedLocal_inMOC(const OBValue& serialized, OBManagedObjectContext* context);
    static bool mergeSerializedHidden_inMOC(const OBValue& serialized, OBManagedObjectContext* context);

    // A change on this device: stored now, marks the library's status cloud-dirty.
    static void setLocalStatus_forStoreID_inMOC_library(int64_t status, const std::string& storeID, OBManagedObjectContext* context,
                                                        FLLibrary* library);
    static void setHidden_forStoreID_inMOC_library(bool hidden, const std::string& storeID, OBManagedObjectContext* context,
                                                   FLLibrary* library);
    // "dsidChangeCleanup:": after the store account changed, the statuses and hidden marks of the
    // previous account are dropped (its own cloud keeps them); answers how many went.
    static uint64_t dsidChangeCleanup(OBManagedObjectContext* context);
    static Ref<FLTolanoStatus> statusForStoreID_kind_inMOC(const std::string& storeID, int16_t kind, OBManagedObjectContext* context);

    std::string storeID() { return valueForKey("storeID").stringValue(); }
    int16_t kind() { return int16_t(valueForKey("kind").longLongValue()); }
    OBValue value() { return valueForKey("value"); }
    OBDate modificationDate() { return valueForKey("modificationDate").date(); }

    static void obRegister(OBRegistry&);

    static constexpr int16_t kKindLocal = 1;
    static constexpr int16_t kKindHidden = 2;

private:
    static OBValue serializeAll(int16_t kind, OBManagedObjectContext* context);
    static bool mergeSerialized(int16_t kind, const OBValue& serialized, OBManagedObjectContext* context);
    static void store(int16_t kind, const std::string& storeID, const OBValue& value, OBDate when, OBManagedObjectContext* context);
};
