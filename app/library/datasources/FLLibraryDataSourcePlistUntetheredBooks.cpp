#include "FLLibraryDataSourcePlistUntetheredBooks.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

OB_REGISTERS(FLLibraryDataSourcePlistUntetheredBooks);

bool FLLibraryDataSourcePlistUntetheredBooks::impl_wantsPlistEntry(const OBValue& entry) {
    return !VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

void FLLibraryDataSourcePlistUntetheredBooks::impl_updateUniqueID(OBDictionary* entry, const OBValue& original) {
    if (!entry || !VXLibraryPlist::storeIdFromPlistEntry(original).empty() ||
        !VXLibraryPlist::uniqueIdFromPlistEntry(original).empty() || !VXLibraryPlist::permlinkFromPlistEntry(original).empty() ||
        original[kFLLibraryDataSourcePlistInsertedKey].boolValue())
        return;
    const OBValue& fullPath = (*entry)[kFLLibraryDataSourcePlistFullPathKey];
    if (!fullPath.isString() || fullPath.string().empty()) return;
    if (std::string id = cachedIdentifierForBookPath(fullPath.string()); !id.empty())
        entry->set(VXLibraryPlist::keyNameForUniqueId(), id);
}

bool FLLibraryDataSourcePlistUntetheredBooks::isEligibleLocalBookToBeMadeUbiquitous(OBObject* object) {
    Ref<FLPlistAsset> asset = obCast<FLPlistAsset>(Ref<OBObject>(object));
    return asset && asset->dataSourceIdentifier() == identifier() && asset->storeID().empty() && !asset->permlink() &&
           !asset->isRestoring();
}

std::string FLLibraryDataSourcePlistUntetheredBooks::importDestinationPathForAssetImporter(OBObject*) {
    return VXLibraryPlist::purchasesRepositoryPath();
}

void FLLibraryDataSourcePlistUntetheredBooks::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistUntetheredBooks, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistUntetheredBooks")
        .adopts("FLAssetImportingDelegate")
        .exposed("importDestinationPathForAssetImporter:", &FLLibraryDataSourcePlistUntetheredBooks::importDestinationPathForAssetImporter)
        .exposed("isEligibleLocalBookToBeMadeUbiquitous:", &FLLibraryDataSourcePlistUntetheredBooks::isEligibleLocalBookToBeMadeUbiquitous)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlistUntetheredBooks::impl_wantsPlistEntry)
        .dispatched("q_updateUniqueIDIfNeededInMutableEntry:withOriginalBookEntry:",
                    &FLLibraryDataSourcePlistUntetheredBooks::impl_updateUniqueID);
}
