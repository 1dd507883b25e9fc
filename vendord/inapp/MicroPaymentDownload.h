#pragma once
// The hosted content of an in-app payment: the package the store serves, its
// hashes and where it is once downloaded. `state` holds the pipeline phase as
// an index; applications see it as an in-app download state.

#include "platform/persist/OBManagedObject.h"

#include <optional>
#include <string>
#include <string_view>

class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;
class VKDownload;

// The stored index of a download phase, and the in-app download state of an index.
int64_t PhaseIndexForDownloadPhase(std::string_view phase);
int64_t VKDownloadStateForPhaseIndex(int64_t index);

class MicroPaymentDownload : public OBManagedObject {
public:
    MicroPaymentDownload() = default;

    static OBEntityDescription* downloadEntityFromContext(OBManagedObjectContext* context);
    static Ref<MicroPaymentDownload> insertIntoContext(OBManagedObjectContext* context);
    static std::vector<std::string> propertiesForDownloadEntities();
    // The one record of that download identifier; none when there is none or more than one.
    static Ref<MicroPaymentDownload> downloadWithID_inContext(int64_t downloadID, OBManagedObjectContext* context);

    int64_t downloadID() { return valueForKey("downloadID").longLongValue(); }
    std::optional<std::string> remoteURL();
    // The hashes of the package, in order; empty when none are known.
    std::vector<std::string> hashes();

    void setValuesWithAssetDictionary(const OBValue& asset);
    Ref<VKDownload> copyVKDownload();

    static void obRegister(OBRegistry&);

private:
    void impl_awakeFromInsert();
};
