#include "platform/frameworks/rekeep/RKDomain.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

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

// The parsed data file, read once.
const OBDictionary& systemDomainDescriptions() {
    static const OBDictionary descriptions = [] {
        std::string_view text = RKSystemDomainsData();
        OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(
            OBData(text.data(), text.size()), 0, nullptr, nullptr);
        if (!plist.isDictionary()) {
            OB_REPORT("+[RKDomain systemDomainsByName]", "The system domains' data file does not read");
            return OBDictionary();
        }
        return plist.dictionary();
    }();
    return descriptions;
}
}  // namespace

Ref<RKDomain> RKDomain::domainWithName_propertyList(std::string name, const OBDictionary& description) {
    const OBValue& root = description["RootPath"];
    Ref<RKDomain> domain =
        domainWithName_rootPath(std::move(name), root.isString() ? std::optional(root.string()) : std::nullopt);
    domain->setRelativePathsToBackup(pathSet(description["RelativePathsToBackup"]));
    domain->setRelativePathsNotToBackup(pathSet(description["RelativePathsNotToBackup"]));
    domain->setRelativePathsNotToBackupToDrive(pathSet(description["RelativePathsNotToBackupToDrive"]));
    domain->setRelativePathsToOnlyBackupEncrypted(pathSet(description["RelativePathsToOnlyBackupEncrypted"]));
    domain->setRelativePathsNotToRestore(pathSet(description["RelativePathsNotToRestore"]));
    domain->setRelativePathsNotToCheckIfModifiedDuringBackup(
        pathSet(description["RelativePathsNotToCheckIfModifiedDuringBackup"]));
    return domain;
}

OBDictionary RKDomain::systemDomainsByName() {
    OBDictionary domains;
    for (const auto& [name, description] : systemDomainDescriptions())
        if (description.isDictionary()) domains.set(name, OBValue(domainWithName_propertyList(name, description.dictionary())));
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
        .property("isSystemSharedContainerDomain", &RKDomain::isSystemSharedContainerDomain);
}
