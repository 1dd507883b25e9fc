#include "arkivo/engine/RKDriveRestoreDomainManager.h"

#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/system/PSApplicationRecord.h"

namespace {
constexpr const char* kFile = "RKDriveRestoreDomainManager";
constexpr const char* kMethod = "-[RKDriveRestoreDomainManager domainForName:]";
}  // namespace

RKDriveRestoreDomainManager::RKDriveRestoreDomainManager() : RKDomainManager({}) {}

Ref<RKDriveRestoreDomainManager> RKDriveRestoreDomainManager::initWithRestoreEngine(RKDriveRestoreEngine* engine) {
    Ref<RKDriveRestoreDomainManager> manager = adopt(new RKDriveRestoreDomainManager);
    manager->_restoreEngine = Weak<RKDriveRestoreEngine>(engine);
    for (const auto& [name, value] : engine->settingsContext()->domainsByName())
        if (Ref<RKDomain> domain = value.objectAs<RKDomain>()) manager->addDomain(domain.get());
    return manager;
}

Ref<RKDomain> RKDriveRestoreDomainManager::impl_domainForName(const std::string& name) {
    if (Ref<RKDomain> held = heldDomain(name)) return held;
    std::optional<std::string> identifier = RKDomain::containerIDWithName(name);
    if (!identifier) identifier = RKDomain::systemContainerIDWithName(name);
    if (!identifier) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Unknown domain: %@", name);
    // The identifier becomes a folder name: one that climbs or nests would lead elsewhere.
    if (!PSApplicationRecord::isPlainIdentifier(*identifier))
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "Invalid container identifier in domain: %@", name);
    Ref<RKDomain> domain = RKDomain::isSystemContainerName(name) || RKDomain::isSystemSharedContainerName(name)
                               ? _systemContainerDomain(name, *identifier)
                               : _appContainerDomain(name, *identifier);
    if (domain) addDomain(domain.get());
    return domain;
}

Ref<RKDomain> RKDriveRestoreDomainManager::_systemContainerDomain(const std::string& name, const std::string& identifier) {
    Ref<RKDomain> domain;
    if (RKDomain::isSystemContainerName(name)) {
        RK_LOG_INFO(kFile, kMethod, "Creating system container domain for %@", identifier);
        domain = RKDomain::systemContainerDomainWithIdentifier_rootPath(
            identifier, std::string(RKRestoreSystemContainersDataDir) + "/" + identifier);
    } else {
        RK_LOG_INFO(kFile, kMethod, "Creating system shared container domain for %@", identifier);
        domain = RKDomain::systemSharedContainerDomainWithIdentifier_rootPath(
            identifier, std::string(RKRestoreSystemContainersSharedDir) + "/" + identifier);
    }
    domain->setRelativePathsToBackupAndRestore({});
    domain->setRelativePathsToRestoreOnly({""});
    domain->setShouldDigest(false);
    return domain;
}

Ref<RKDomain> RKDriveRestoreDomainManager::_appContainerDomain(const std::string& name, const std::string& identifier) {
    Ref<RKDriveRestoreEngine> engine = _restoreEngine.lock();
    if (!engine || !engine->settingsContext()->shouldRestoreAppWithID(identifier))
        return RKDomain::domainWithName_rootPath(name, std::nullopt);
    Ref<RKContainer> record = engine->properties() ? engine->properties()->containerWithIdentifier(identifier) : nullptr;
    if (!record) {
        RK_LOG_ERROR(kFile, kMethod, "Container domain %@ without an entry in manifest properties", name);
        return nullptr;
    }
    RKAppManager* apps = engine->appManager();
    Ref<RKContainer> installed = apps ? apps->containerWithIdentifier(identifier) : nullptr;
    if (!installed || installed->domainName() != name) {
        Ref<OBError> error;
        installed = apps ? apps->createSafeHarborForContainer_error(record.get(), &error) : nullptr;
        if (!installed)
            RKException::raiseWithCode_format(RKErrorCodeGeneral, "Error creating safe harbor for %@: %@", identifier,
                                              RKError::descriptionForError(error.get()));
    }
    return installed->domain();
}

OB_REGISTERS(RKDriveRestoreDomainManager);

void RKDriveRestoreDomainManager::obRegister(OBRegistry& r) {
    r.def<RKDriveRestoreDomainManager, RKDomainManager>("RKDriveRestoreDomainManager")
        .factory(nullptr)
        .dispatched("domainForName:", &RKDriveRestoreDomainManager::impl_domainForName);
}
