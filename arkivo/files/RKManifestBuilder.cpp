/*
 * Creates the two files of a legacy manifest in a folder. The record file is opened at creation,
 * so records can be added at once, while the properties stay in memory until closeWithError writes
 * them.
 */
#include "arkivo/files/RKManifestBuilder.h"

#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKEncoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKProperties.h"

OB_REGISTERS(RKManifestBuilder);

RKManifestBuilder::RKManifestBuilder(std::string directory, Ref<RKDatabaseBuilder> builder)
    : _directory(std::move(directory)), _properties(RKProperties::properties()), _databaseBuilder(std::move(builder)) {}

RKManifestBuilder::~RKManifestBuilder() = default;

Ref<RKManifestBuilder> RKManifestBuilder::manifestBuilderWithDirectory_error(std::string directory, Ref<OBError>* outError) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    Ref<RKEncoder> encoder = RKEncoder::encoderToFile_error(directory + "/Manifest.rkdb", outError);
    // The encoder has already set the error, so it is passed on as it is.
    if (!encoder) return nullptr;
    return adopt(new RKManifestBuilder(std::move(directory), RKDatabaseBuilder::databaseBuilderWithEncoder(encoder)));
}

bool RKManifestBuilder::closeWithError(Ref<OBError>* outError) {
    if (!_properties->writeToFile_error(propertiesPath(), outError)) return false;
    _databaseBuilder->close();
    return true;
}

void RKManifestBuilder::obRegister(OBRegistry& r) { r.def<RKManifestBuilder, OBObject>("RKManifestBuilder").factory({}); }
