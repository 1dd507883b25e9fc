#pragma once
// Writes a whole legacy manifest into a folder: "Manifest.plist" from the
// properties the caller fills and "Manifest.rkdb" record by record.

#include "platform/core/OBObject.h"

#include <string>

class OBError;
class OBRegistry;
class RKDatabaseBuilder;
class RKProperties;

class RKManifestBuilder : public OBObject {
public:
    // The folder is a device path; none with the stream's error when the record file cannot be opened.
    static Ref<RKManifestBuilder> manifestBuilderWithDirectory_error(std::string directory, Ref<OBError>* outError);
    ~RKManifestBuilder() override;

    std::string propertiesPath() const { return _directory + "/Manifest.plist"; }
    std::string databasePath() const { return _directory + "/Manifest.rkdb"; }
    // Writes the properties, then finishes the record file; a properties file that cannot
    // be written answers false and leaves the record file open.
    bool closeWithError(Ref<OBError>* outError);

    const std::string& directory() const noexcept { return _directory; }
    RKProperties* properties() const noexcept { return _properties.get(); }
    RKDatabaseBuilder* databaseBuilder() const noexcept { return _databaseBuilder.get(); }

    static void obRegister(OBRegistry&);

private:
    RKManifestBuilder(std::string directory, Ref<RKDatabaseBuilder> builder);
    std::string _directory;
    Ref<RKProperties> _properties;
    Ref<RKDatabaseBuilder> _databaseBuilder;
};
