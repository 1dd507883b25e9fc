#pragma once
// The agent's one doorway to the device's installed applications: what the
// workspace, the container manager and the installation service report, turned
// into the plain dictionaries the backup framework reads, and the few
// installation steps a backup or restore takes (restored containers,
// placeholder installs, uninstalls, safe harbours). Every error has code 1.
// The framework reaches it through the settings context by selector, so it
// never links this layer.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBError;
class OBRegistry;

class RKSetterling : public OBObject {
public:
    static Ref<RKSetterling> initWithSafeHarborDir(std::string safeHarborDir) {
        return adopt(new RKSetterling(std::move(safeHarborDir)));
    }

    const std::string& safeHarborDir() const noexcept { return _safeHarborDir; }
    void setSafeHarborDir(std::string dir) { _safeHarborDir = std::move(dir); }

    // Identifier → app info, for every containerized application.
    OBDictionary userAppsWithError(Ref<OBError>* outError);
    // One application's info; whether it is there reads from "IsInstalled" and "IsPlaceholder".
    OBDictionary userAppWithBundleID_placeholder_error(const std::string& bundleID, bool placeholder, Ref<OBError>* outError);
    // Identifier → system-container dictionary; computed once per process and kind, then cached.
    OBDictionary systemContainersWithError(Ref<OBError>* outError);
    OBDictionary systemSharedContainersWithError(Ref<OBError>* outError);
    bool processRestoredContainerWithIdentifier_type_error(const std::string& identifier, int32_t type, Ref<OBError>* outError);
    // An app record's dictionary ("IsSafeHarbor", "Containers": each with "BundleIdentifier" and a type).
    bool processRestoredApp_error(const OBDictionary& app, Ref<OBError>* outError);
    bool installPlaceholderAppAtPath_bundleID_error(const std::string& path, const std::string& bundleID, Ref<OBError>* outError);
    bool uninstallAppWithBundleID_error(const std::string& bundleID, Ref<OBError>* outError);
    OBArray safeHarborsWithError(Ref<OBError>* outError);
    bool registerSafeHarborWithIdentifier_path_type_error(const std::string& identifier, const std::string& path, int32_t type,
                                                           Ref<OBError>* outError);
    bool removeSafeHarbordWithIdentifier_type_error(const std::string& identifier, int32_t type, Ref<OBError>* outError);

    // The installation service's content class of a container type.
    static int64_t contentClassForContainerType(int32_t type);
    // A platform path as reported: a leading "/private" taken off.
    static std::string reportedPath(const std::string& path);
    // Forgets the process's system-container caches (tests that change the containers).
    static void resetSystemContainerCaches();

    static void obRegister(OBRegistry&);

private:
    explicit RKSetterling(std::string safeHarborDir) : _safeHarborDir(std::move(safeHarborDir)) {}
    OBDictionary _systemContainersWithError_shared(bool shared, Ref<OBError>* outError);
    OBDictionary cachedSystemContainers(bool shared, Ref<OBError>* outError);
    std::string _safeHarborDir;
};
