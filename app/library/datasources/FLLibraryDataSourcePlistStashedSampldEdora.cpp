/*
 * Deletes the assets it is told are redundant, through the base class's exhaustive delete, and
 * reports to no one when that finishes.
 */
#include "FLLibraryDataSourcePlistStashedSampldEdora.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLLibraryDataSourcePlistStashedSampldEdora);

void FLLibraryDataSourcePlistStashedSampldEdora::ephemeralAssetsRedundant(const FLLibraryAssetArray& assets) {
    deleteAssets_exhaustive_completion(assets, true, nullptr);
}

void FLLibraryDataSourcePlistStashedSampldEdora::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistStashedSampldEdora, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistStashedSampldEdora")
        .adopts("FLManagesEphemeralAssets");
}
