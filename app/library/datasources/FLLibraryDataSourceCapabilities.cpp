/*
 * Registers four protocols by name with the runtime; those with a required() entry also state the
 * signature of a method that an adopter has to provide.
 */
#include "FLLibraryDataSourceCapabilities.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterFLLibraryDataSourceCapabilities);

void obRegisterFLLibraryDataSourceCapabilities(OBRegistry& r) {
    r.protocol("FLLibraryDataSourcePlistWriting");
    r.protocol("FLAssetMetadataCaching");
    r.protocol("FLAssetCoverImageHelper").required<Ref<OBObject>(const std::string&)>("rawCoverImageFromPath:");
    r.protocol("FLAssetImportingDelegate").required<std::string(OBObject*)>("importDestinationPathForAssetImporter:");
}
