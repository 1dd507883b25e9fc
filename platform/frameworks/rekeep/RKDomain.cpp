#include "platform/frameworks/rekeep/RKDomain.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(RKDomain);

std::string_view RKSystemDomainsData();

namespace {
bool hasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

RKDomain::PathSet pathSet(const OBValue& paths) {
    RKDomain::PathSet set;
    if (paths.isArray())
        for (const OBValue& path : paths.array())
            if (path.isString()) set.insert(path.string());
    return set;
}

// Each path set of a domain's description, by its key.
struct PathSetField {
    std::string_view key;
    void (RKDomain::*set)(RKDomain::PathSet);
};
constexpr PathSetField kPathSetFields[] = {
    {"RelativePathsToRestore", &RKDomain::setRelativePathsToRestore},
    {"RelativePathsToRestoreOnlyFromService", &RKDomain::setRelativePathsToRestoreOnlyFromService},
    {"RelativePathsNotToRestore", &RKDomain::setRelativePathsNotToRestore},
    {"RelativePathsNotToMigrate", &RKDomain::setRelativePathsNotToMigrate},
    {"RelativePathsNotToRestoreToAudets", &RKDomain::setRelativePathsNotToRestoreToAudets},
    {"RelativePathsToOnlyBackupEncrypted", &RKDomain::setRelativePathsToOnlyBackupEncrypted},
    {"RelativePathsToBackup", &RKDomain::setRelativePathsToBackup},
    {"RelativePathsNotToBackup", &RKDomain::setRelativePathsNotToBackup},
    {"RelativePathsNotToBackupToDrive", &RKDomain::setRelativePathsNotToBackupToDrive},
    {"RelativePathsNotToBackupToService", &RKDomain::setRelativePathsNotToBackupToService},
    {"RelativePathsNotToBackupAndRestoreToVistaboxs", &RKDomain::setRelativePathsNotToBackupAndRestoreToVistaboxs},
    {"RelativePathsNotToCheckIfModifiedDuringBackup", &RKDomain::setRelativePathsNotToCheckIfModifiedDuringBackup},
    {"RelativePathsToRemoveOnRestore", &RKDomain::setRelativePathsToRemoveOnRestore},
    {"RelativePathsToBackupAndRestore", &RKDomain::setRelativePathsToBackupAndRestore},
    {"RelativePathsToRestoreOnly", &RKDomain::setRelativePathsToRestoreOnly},
    {"RelativePathsOfSystemFilesToAlwaysRestore", &RKDomain::setRelativePathsOfSystemFilesToAlwaysRestore},
    {"RelativePathsOfSystemFilesToAlwaysRemoveOnRestore", &RKDomain::setRelativePathsOfSystemFilesToAlwaysRemoveOnRestore},
    {"RelativePathsNotToRemoveIfNotRestored", &RKDomain::setRelativePathsNotToRemoveIfNotRestored},
};

bool isAbsoluteDevicePath(const std::string& path) {
    return path.size() > 1 && path[0] == '/' && RKIsValidRelativePath(std::string_view(path).substr(1));
}

bool isUnder(const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// What is wrong with one description: its root and every relative path it names.
void checkDescription(const std::string& name, const OBDictionary& description, std::vector<std::string>& problems) {
    const OBValue& root = description["RootPath"];
    if (!root.isString() || !isAbsoluteDevicePath(root.string())) problems.push_back(name + ": root is no absolute path");
    auto checkPath = [&](std::string_view key, const OBValue& path) {
        if (!path.isString() || !RKIsValidRelativePath(path.string()))
            problems.push_back(name + ": " + std::string(key) + " holds an invalid relative path");
    };
    for (const PathSetField& field : kPathSetFields)
        if (const OBValue* paths = description.find(field.key); paths && paths->isArray())
            for (const OBValue& path : paths->array()) checkPath(field.key, path);
    for (std::string_view key : {"RelativePathDomainRedirects", "RelativePathTallyfoldGroups"})
        if (const OBValue* table = description.find(key); table && table->isDictionary())
            for (const auto& [prefix, value] : table->dictionary()) checkPath(key, OBValue(prefix));
}

// A domain that restores its whole root takes every path below it that comes later.
void checkShadowing(const std::vector<std::pair<std::string, OBDictionary>>& domains, std::vector<std::string>& problems) {
    for (size_t i = 0; i < domains.size(); ++i) {
        const OBValue* restore = domains[i].second.find("RelativePathsToRestore");
        if (!restore || !pathSet(*restore).count("")) continue;
        std::string root = domains[i].second["RootPath"].stringValue();
        for (size_t j = i + 1; j < domains.size(); ++j)
            if (isUnder(domains[j].second["RootPath"].stringValue(), root))
                problems.push_back(domains[j].first + ": lies under " + domains[i].first + ", which restores all of it");
    }
}

// The parsed data file, read and checked once.
const std::vector<std::pair<std::string, OBDictionary>>& systemDomainDescriptions() {
    static const auto descriptions = [] {
        std::string_view text = RKSystemDomainsData();
        std::vector<std::string> problems;
        auto domains = RKDomain::checkedDomainDescriptions(OBData(text.data(), text.size()), &problems);
        for (const std::string& problem : problems) OB_REPORT("+[RKDomain systemDomainsByName]", "%s", problem.c_str());
        return domains;
    }();
    return descriptions;
}
}  // namespace

std::vector<std::pair<std::string, OBDictionary>> RKDomain::checkedDomainDescriptions(const OBData& data,
                                                                                     std::vector<std::string>* outProblems) {
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, OBDictionary>> domains;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    if (!plist.isArray()) problems.push_back("the system domains' data file does not read");
    std::set<std::string> names;
    for (const OBValue& entry : plist.isArray() ? plist.array() : OBArray()) {
        std::string name = entry["Name"].stringValue();
        std::vector<std::string> own;
        if (!entry.isDictionary() || name.empty()) own.push_back("a domain without a name");
        else if (!names.insert(name).second) own.push_back(name + ": named twice");
        else checkDescription(name, entry.dictionary(), own);
        if (own.empty()) domains.emplace_back(name, entry.dictionary());
        problems.insert(problems.end(), own.begin(), own.end());
    }
    checkShadowing(domains, problems);
    if (outProblems) *outProblems = std::move(problems);
    return domains;
}

Ref<RKDomain> RKDomain::domainWithName_propertyList(std::string name, const OBDictionary& description) {
    const OBValue& root = description["RootPath"];
    Ref<RKDomain> domain =
        domainWithName_rootPath(std::move(name), root.isString() ? std::optional(root.string()) : std::nullopt);
    for (const PathSetField& field : kPathSetFields) (domain.get()->*field.set)(pathSet(description[field.key]));
    if (description["RelativePathDomainRedirects"].isDictionary())
        domain->setRelativePathDomainRedirects(description["RelativePathDomainRedirects"].dictionary());
    if (description["RelativePathTallyfoldGroups"].isDictionary())
        domain->setRelativePathTallyfoldGroups(description["RelativePathTallyfoldGroups"].dictionary());
    if (description["ShouldDigest"].isBool()) domain->setShouldDigest(description["ShouldDigest"].boolValue());
    return domain;
}

OBDictionary RKDomain::systemDomainsByName() {
    OBDictionary domains;
    for (const auto& [name, description] : systemDomainDescriptions())
        domains.set(name, OBValue(domainWithName_propertyList(name, description)));
    return domains;
}

std::vector<Ref<RKDomain>> RKDomain::systemDomains() {
    std::vector<Ref<RKDomain>> domains;
    for (const auto& [name, description] : systemDomainDescriptions())
        domains.push_back(domainWithName_propertyList(name, description));
    return domains;
}

RKDomain::RKDomain(std::string name, std::optional<std::string> rootPath)
    : _name(std::move(name)), _rootPath(std::move(rootPath)), _containerID(containerIDWithName(_name)) {
    // Root paths are held without a trailing slash.
    if (_rootPath)
        while (_rootPath->size() > 1 && _rootPath->back() == '/') _rootPath->pop_back();
}

RKDomain::~RKDomain() {
    if (_rootFD >= 0) ::close(_rootFD);
}

int RKDomain::fileDescriptorWithSnapshotPath(const std::optional<std::string>& snapshotPath) {
    if (_rootFD >= 0 && _openedSnapshotPath == snapshotPath) return _rootFD;
    if (_rootFD >= 0) ::close(_rootFD);
    _rootFD = -1;
    _openedSnapshotPath = snapshotPath;
    if (!_rootPath) return -1;
    std::string path = (snapshotPath ? *snapshotPath : std::string()) + *_rootPath;
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(path, &base, &name)) return -1;
    _rootFD = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(base);
    return _rootFD;
}

RKDomain::PathSet minusPathSet(const RKDomain::PathSet& paths, const RKDomain::PathSet& other) {
    RKDomain::PathSet result;
    std::set_difference(paths.begin(), paths.end(), other.begin(), other.end(), std::inserter(result, result.end()));
    return result;
}

bool pathComponentExistsInSet(std::string_view relativePath, const RKDomain::PathSet& paths) {
    if (paths.count(std::string())) return true;
    for (size_t i = 0; i < relativePath.size(); ++i)
        if (relativePath[i] == '/' && paths.count(std::string(relativePath.substr(0, i)))) return true;
    return paths.count(std::string(relativePath)) > 0;
}

Ref<RKDomain> RKDomain::domainWithName_rootPath(std::string name, std::optional<std::string> rootPath) {
    return adopt(new RKDomain(std::move(name), std::move(rootPath)));
}

std::optional<std::string> RKDomain::containerIDWithName(std::string_view name) {
    // The longer prefixes first: "AppDomainGroup-" also begins with "AppDomain".
    for (std::string_view prefix : {RKAppGroupDomainPrefix, RKAppPluginDomainPrefix, RKAppDomainPrefix}) {
        if (hasPrefix(name, prefix) && name.size() > prefix.size()) return std::string(name.substr(prefix.size()));
    }
    return std::nullopt;
}

std::optional<std::string> RKDomain::systemContainerIDWithName(std::string_view name) {
    for (std::string_view prefix : {RKSystemSharedContainerDomainPrefix, RKSystemContainerDomainPrefix})
        if (hasPrefix(name, prefix) && name.size() > prefix.size()) return std::string(name.substr(prefix.size()));
    return std::nullopt;
}

bool RKDomain::isSystemContainerName(std::string_view name) {
    return hasPrefix(name, RKSystemContainerDomainPrefix) && name.size() > RKSystemContainerDomainPrefix.size();
}

bool RKDomain::isSystemSharedContainerName(std::string_view name) {
    return hasPrefix(name, RKSystemSharedContainerDomainPrefix) &&
           name.size() > RKSystemSharedContainerDomainPrefix.size();
}

Ref<RKDomain> RKDomain::systemContainerDomainWithIdentifier_rootPath(const std::string& identifier,
                                                                     std::string rootPath) {
    return domainWithName_rootPath(std::string(RKSystemContainerDomainPrefix) + identifier, std::move(rootPath));
}

Ref<RKDomain> RKDomain::systemSharedContainerDomainWithIdentifier_rootPath(const std::string& identifier,
                                                                           std::string rootPath) {
    return domainWithName_rootPath(std::string(RKSystemSharedContainerDomainPrefix) + identifier, std::move(rootPath));
}

bool RKDomain::isSystemContainerDomain() const { return hasPrefix(_name, RKSystemContainerDomainPrefix); }
bool RKDomain::isSystemSharedContainerDomain() const { return hasPrefix(_name, RKSystemSharedContainerDomainPrefix); }

int RKDomain::compare(const RKDomain* other) const {
    int c = _name.compare(other ? other->_name : std::string());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string RKDomain::description() const {
    return obStringWithFormat("<RKDomain: name=%@, rootPath=%@>", _name, _rootPath ? *_rootPath : std::string("(null)"));
}

void RKDomain::obRegister(OBRegistry& r) {
    r.def<RKDomain, OBObject>("RKDomain")
        .factory({})
        .classMethod("containerIDWithName:", +[](std::string name) -> OBValue {
            auto id = containerIDWithName(name);
            return id ? OBValue(*id) : OBValue();
        })
        .property("name", &RKDomain::name)
        .property("hasRootPath", &RKDomain::hasRootPath)
        .property("isUninstalledAppDomain", &RKDomain::isUninstalledAppDomain)
        .property("isSystemContainerDomain", &RKDomain::isSystemContainerDomain)
        .property("isSystemSharedContainerDomain", &RKDomain::isSystemSharedContainerDomain)
        .property("isPlaceholderAppDomain", &RKDomain::isPlaceholderAppDomain)
        .property("shouldRestoreRelativeSymlinks", &RKDomain::shouldRestoreRelativeSymlinks);
}
