#pragma once
// A backup domain: a named set of files under one root folder of the device
// (a device path, or none for the container of an application that is not
// installed), with the relative paths it restores, never restores, never
// migrates or backs up only when encrypted, its redirects of relative-path
// prefixes to other domains, and the usage-statistics groups of its paths.
//
// Names tell the kind: "AppDomain-<id>", "AppDomainGroup-<id>" and
// "AppDomainPlugin-<id>" are application containers, "SysContainerDomain-<id>"
// and "SysSharedContainerDomain-<id>" system containers.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OBRegistry;

// A getter and a setter of one of the domain's path sets, held in _##name.
#define RK_DOMAIN_PATH_SET(name, setter)                                        \
    const PathSet& name() const noexcept { return _##name; }                    \
    void setter(PathSet paths) { _##name = std::move(paths); }                  \
                                                                                \
private:                                                                        \
    PathSet _##name;                                                            \
                                                                                \
public:

inline constexpr std::string_view RKAppDomainPrefix = "AppDomain-";
inline constexpr std::string_view RKAppGroupDomainPrefix = "AppDomainGroup-";
inline constexpr std::string_view RKAppPluginDomainPrefix = "AppDomainPlugin-";
inline constexpr std::string_view RKSystemContainerDomainPrefix = "SysContainerDomain-";
inline constexpr std::string_view RKSystemSharedContainerDomainPrefix = "SysSharedContainerDomain-";

class RKDomain : public OBObject {
public:
    using PathSet = std::set<std::string>;

    // A new domain of the name, with the root path when given.
    static Ref<RKDomain> domainWithName_rootPath(std::string name, std::optional<std::string> rootPath);
    // A domain from its description: "RootPath" and the path sets "RelativePathsToBackup",
    // "RelativePathsNotToBackup", "RelativePathsNotToBackupToDrive", "RelativePathsToOnlyBackupEncrypted",
    // "RelativePathsNotToRestore" and "RelativePathsNotToCheckIfModifiedDuringBackup" (arrays of text).
    static Ref<RKDomain> domainWithName_propertyList(std::string name, const OBDictionary& description);
    // The device's own domains by name, new objects on every call, from the framework's data file.
    static OBDictionary systemDomainsByName();
    // The same domains in the data file's order: the order in which a restore's paths try them.
    static std::vector<Ref<RKDomain>> systemDomains();
    // The descriptions of a data file (an array of dictionaries, each with its "Name", "RootPath",
    // the path sets above and the others' keys, "RelativePathDomainRedirects",
    // "RelativePathTallyfoldGroups", "ShouldDigest"), those that pass the checks: a name given once,
    // an absolute root, valid relative paths, and no domain hidden under an earlier one that
    // restores its whole root. What fails is described in the problems.
    static std::vector<std::pair<std::string, OBDictionary>> checkedDomainDescriptions(
        const OBData& data, std::vector<std::string>* outProblems);
    // The name of an application's own container domain: "AppDomain-<identifier>".
    static std::string nameWithAppID(std::string_view appID) { return std::string(RKAppDomainPrefix) + std::string(appID); }
    // The container identifier an application-container domain name denotes; none for any other name.
    static std::optional<std::string> containerIDWithName(std::string_view name);
    // The identifier of a system or system shared container's name; none for other names.
    static std::optional<std::string> systemContainerIDWithName(std::string_view name);
    static bool isSystemContainerName(std::string_view name);
    static bool isSystemSharedContainerName(std::string_view name);
    static Ref<RKDomain> systemContainerDomainWithIdentifier_rootPath(const std::string& identifier, std::string rootPath);
    static Ref<RKDomain> systemSharedContainerDomainWithIdentifier_rootPath(const std::string& identifier,
                                                                            std::string rootPath);

    const std::string& name() const noexcept { return _name; }
    const std::optional<std::string>& rootPath() const noexcept { return _rootPath; }
    bool hasRootPath() const noexcept { return _rootPath.has_value(); }
    const std::optional<std::string>& containerID() const noexcept { return _containerID; }

    bool isAppDomain() const noexcept { return _containerID.has_value(); }
    // An application container whose application is not installed: it has no root.
    bool isUninstalledAppDomain() const noexcept { return isAppDomain() && !hasRootPath(); }
    bool isSystemContainerDomain() const;
    bool isSystemSharedContainerDomain() const;
    // An application whose record is only a placeholder (being installed): nothing of it is restored.
    bool isPlaceholderAppDomain() const noexcept { return _placeholderApp; }
    void setPlaceholderApp(bool placeholder) noexcept { _placeholderApp = placeholder; }
    // Whether links whose path climbs with ".." are restored in this domain.
    bool shouldRestoreRelativeSymlinks() const noexcept { return _shouldRestoreRelativeSymlinks; }
    void setShouldRestoreRelativeSymlinks(bool restore) noexcept { _shouldRestoreRelativeSymlinks = restore; }

    // The sets of relative paths that decide what is scanned, kept out, restored and marked.
    RK_DOMAIN_PATH_SET(relativePathsToRestore, setRelativePathsToRestore)
    RK_DOMAIN_PATH_SET(relativePathsToRestoreOnlyFromService, setRelativePathsToRestoreOnlyFromService)
    RK_DOMAIN_PATH_SET(relativePathsNotToRestore, setRelativePathsNotToRestore)
    RK_DOMAIN_PATH_SET(relativePathsNotToMigrate, setRelativePathsNotToMigrate)
    RK_DOMAIN_PATH_SET(relativePathsNotToRestoreToAudets, setRelativePathsNotToRestoreToAudets)
    RK_DOMAIN_PATH_SET(relativePathsToOnlyBackupEncrypted, setRelativePathsToOnlyBackupEncrypted)
    RK_DOMAIN_PATH_SET(relativePathsToBackup, setRelativePathsToBackup)
    RK_DOMAIN_PATH_SET(relativePathsNotToBackup, setRelativePathsNotToBackup)
    RK_DOMAIN_PATH_SET(relativePathsNotToBackupToDrive, setRelativePathsNotToBackupToDrive)
    RK_DOMAIN_PATH_SET(relativePathsNotToBackupToService, setRelativePathsNotToBackupToService)
    RK_DOMAIN_PATH_SET(relativePathsNotToBackupAndRestoreToVistaboxs, setRelativePathsNotToBackupAndRestoreToVistaboxs)
    RK_DOMAIN_PATH_SET(relativePathsNotToCheckIfModifiedDuringBackup, setRelativePathsNotToCheckIfModifiedDuringBackup)
    RK_DOMAIN_PATH_SET(relativePathsToRemoveOnRestore, setRelativePathsToRemoveOnRestore)
    RK_DOMAIN_PATH_SET(relativePathsToBackupAndRestore, setRelativePathsToBackupAndRestore)
    RK_DOMAIN_PATH_SET(relativePathsToRestoreOnly, setRelativePathsToRestoreOnly)
    RK_DOMAIN_PATH_SET(relativePathsOfSystemFilesToAlwaysRestore, setRelativePathsOfSystemFilesToAlwaysRestore)
    RK_DOMAIN_PATH_SET(relativePathsOfSystemFilesToAlwaysRemoveOnRestore, setRelativePathsOfSystemFilesToAlwaysRemoveOnRestore)
    RK_DOMAIN_PATH_SET(relativePathsNotToRemoveIfNotRestored, setRelativePathsNotToRemoveIfNotRestored)
    // Relative-path prefix → name of the domain that takes such paths, in order.
    const OBDictionary& relativePathDomainRedirects() const noexcept { return _relativePathDomainRedirects; }
    void setRelativePathDomainRedirects(OBDictionary redirects) { _relativePathDomainRedirects = std::move(redirects); }
    // Relative-path prefix → usage-statistics group name, in order.
    const OBDictionary& relativePathTallyfoldGroups() const noexcept { return _relativePathTallyfoldGroups; }
    void setRelativePathTallyfoldGroups(OBDictionary groups) { _relativePathTallyfoldGroups = std::move(groups); }
    // Whether restored and uploaded files of the domain carry a digest of their contents.
    bool shouldDigest() const noexcept { return _shouldDigest; }
    void setShouldDigest(bool digest) { _shouldDigest = digest; }

    // An open descriptor of the root folder (under the snapshot path when one is given),
    // reached without following a link and kept by the domain; -1 when it cannot be opened.
    int fileDescriptorWithSnapshotPath(const std::optional<std::string>& snapshotPath);

    // Domains sort by name.
    int compare(const RKDomain* other) const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    RKDomain(std::string name, std::optional<std::string> rootPath);
    ~RKDomain() override;

    std::string _name;
    std::optional<std::string> _rootPath;
    std::optional<std::string> _containerID;
    OBDictionary _relativePathDomainRedirects;
    OBDictionary _relativePathTallyfoldGroups;
    bool _shouldDigest = true;
    bool _placeholderApp = false;
    bool _shouldRestoreRelativeSymlinks = true;
    std::optional<std::string> _openedSnapshotPath;
    int _rootFD = -1;
};

// The paths of the first set that the second does not hold.
RKDomain::PathSet minusPathSet(const RKDomain::PathSet& paths, const RKDomain::PathSet& other);
// Whether the set holds the relative path or one of the folders above it: an entry
// covers everything below it ("" covers the whole domain).
bool pathComponentExistsInSet(std::string_view relativePath, const RKDomain::PathSet& paths);
