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

class OBRegistry;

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
    // The container identifier an application-container domain name denotes; none for any other name.
    static std::optional<std::string> containerIDWithName(std::string_view name);

    const std::string& name() const noexcept { return _name; }
    const std::optional<std::string>& rootPath() const noexcept { return _rootPath; }
    bool hasRootPath() const noexcept { return _rootPath.has_value(); }
    const std::optional<std::string>& containerID() const noexcept { return _containerID; }

    bool isAppDomain() const noexcept { return _containerID.has_value(); }
    // An application container whose application is not installed: it has no root.
    bool isUninstalledAppDomain() const noexcept { return isAppDomain() && !hasRootPath(); }
    bool isSystemContainerDomain() const;
    bool isSystemSharedContainerDomain() const;

    const PathSet& relativePathsToRestore() const noexcept { return _relativePathsToRestore; }
    void setRelativePathsToRestore(PathSet paths) { _relativePathsToRestore = std::move(paths); }
    const PathSet& relativePathsToRestoreOnlyFromService() const noexcept { return _relativePathsToRestoreOnlyFromService; }
    void setRelativePathsToRestoreOnlyFromService(PathSet paths) { _relativePathsToRestoreOnlyFromService = std::move(paths); }
    const PathSet& relativePathsNotToRestore() const noexcept { return _relativePathsNotToRestore; }
    void setRelativePathsNotToRestore(PathSet paths) { _relativePathsNotToRestore = std::move(paths); }
    const PathSet& relativePathsNotToMigrate() const noexcept { return _relativePathsNotToMigrate; }
    void setRelativePathsNotToMigrate(PathSet paths) { _relativePathsNotToMigrate = std::move(paths); }
    const PathSet& relativePathsToBackupOnlyIfEncrypted() const noexcept { return _relativePathsToBackupOnlyIfEncrypted; }
    void setRelativePathsToBackupOnlyIfEncrypted(PathSet paths) { _relativePathsToBackupOnlyIfEncrypted = std::move(paths); }
    // Relative-path prefix → name of the domain that takes such paths, in order.
    const OBDictionary& relativePathDomainRedirects() const noexcept { return _relativePathDomainRedirects; }
    void setRelativePathDomainRedirects(OBDictionary redirects) { _relativePathDomainRedirects = std::move(redirects); }
    // Relative-path prefix → usage-statistics group name, in order.
    const OBDictionary& relativePathTallyfoldGroups() const noexcept { return _relativePathTallyfoldGroups; }
    void setRelativePathTallyfoldGroups(OBDictionary groups) { _relativePathTallyfoldGroups = std::move(groups); }
    // Whether restored and uploaded files of the domain carry a digest of their contents.
    bool shouldDigest() const noexcept { return _shouldDigest; }
    void setShouldDigest(bool digest) { _shouldDigest = digest; }

    // Domains sort by name.
    int compare(const RKDomain* other) const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    RKDomain(std::string name, std::optional<std::string> rootPath);

    std::string _name;
    std::optional<std::string> _rootPath;
    std::optional<std::string> _containerID;
    PathSet _relativePathsToRestore;
    PathSet _relativePathsToRestoreOnlyFromService;
    PathSet _relativePathsNotToRestore;
    PathSet _relativePathsNotToMigrate;
    PathSet _relativePathsToBackupOnlyIfEncrypted;
    OBDictionary _relativePathDomainRedirects;
    OBDictionary _relativePathTallyfoldGroups;
    bool _shouldDigest = true;
};
