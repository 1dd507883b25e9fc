#include "arkivo/plugins/list/RKBooksPlugin.h"

#include "arkivo/files/RKDomainManager.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSManagedSettings.h"

Ref<OBError> RKBooksPlugin::startingBackupWithEngine(RKEngine* engine) {
    _populatePathsForEngine_domainName(engine, "BooksDomain");
    return nullptr;
}

void RKBooksPlugin::_populatePathsForEngine_domainName(RKEngine* engine, const std::string& domainName) {
    auto* manager = static_cast<RKDomainManager*>(engine->domainManagerObject());
    Ref<RKDomain> domain = manager ? manager->domainForName(domainName) : nullptr;
    if (!domain) return;
    RKDomain::PathSet paths;
    if (!PSManagedSettings::isEnterpriseBookBackupAllowed()) {
        RK_LOG_DEFAULT("RKBooksPlugin", "-[RKBooksPlugin _populatePathsForEngine:domainName:]",
                       "Managed books backup disallowed. Excluding from backup.");
        paths.insert(_standardizePath_fromDomain("/var/mobile/Media/Books/Managed", domain.get()));
    }
    paths.insert(domain->relativePathsNotToBackup().begin(), domain->relativePathsNotToBackup().end());
    domain->setRelativePathsNotToBackup(std::move(paths));
}

std::string RKBooksPlugin::_standardizePath_fromDomain(const std::string& path, const RKDomain* domain) {
    std::string standard = obStringByStandardizingPath(path);
    if (standard.empty() || standard[0] != '/') return standard;
    const std::string root = domain->rootPath().value_or("");
    if (root.empty() || !(standard == root || standard.starts_with(root + "/"))) {
        OB_REPORT("-[RKBooksPlugin _standardizePath:fromDomain:]", "Absolute path doesn't have domain root %s as prefix: %s",
                  root.c_str(), standard.c_str());
        return standard;
    }
    return standard.size() > root.size() ? standard.substr(root.size() + 1) : std::string();
}

OB_REGISTERS(RKBooksPlugin);

void RKBooksPlugin::obRegister(OBRegistry& r) {
    r.def<RKBooksPlugin, OBObject>("RKBooksPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("startingBackupWithEngine:", &RKBooksPlugin::startingBackupWithEngine);
}
