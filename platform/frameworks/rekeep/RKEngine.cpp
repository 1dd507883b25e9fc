/*
 * Keeps the objects an engine runs with and answers two questions about a restore: whether a
 * domain's records are left alone, and whether a domain and relative path can be used at all. The
 * context objects arrive together through the init method, while the app manager is set separately
 * and decides the first answer.
 */
#include "platform/frameworks/rekeep/RKEngine.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"

OB_REGISTERS(RKEngine);

RKEngine::RKEngine() = default;
// Defined here because the header only forward-declares the held types, whose full definitions are
// needed when the members are released.
RKEngine::~RKEngine() = default;

void RKEngine::initWithSettingsContext_debugContext_domainManager(Ref<OBObject> settingsContext,
                                                                  Ref<RKDebugContext> debugContext,
                                                                  Ref<OBObject> domainManager) {
    _settingsContext = std::move(settingsContext);
    _debugContext = std::move(debugContext);
    _domainManager = std::move(domainManager);
}

void RKEngine::setAppManager(Ref<RKAppManager> appManager) { _appManager = std::move(appManager); }

int64_t RKEngine::restoreBehaviorForFileInDomain_error(const RKDomain* domain, Ref<OBError>*) const {
    // Without a domain, or before setAppManager has been called, no restriction is known and the
    // answer is 0, so the app manager must be set before records are judged.
    if (domain && _appManager && _appManager->allRestrictedDomainNames().count(domain->name())) return 1;
    return 0;
}

Ref<OBError> RKEngine::validateRestoreDomain_relativePath(const RKDomain* domain, const std::string& relativePath) const {
    // A null domain also lands here, hence the placeholder name; past this branch the domain can
    // be dereferenced.
    if (!domain || !domain->hasRootPath())
        return RKError::errorWithCode_format(RKErrorCodeMalformed, "Restore domain has no root: %@",
                                             domain ? domain->name() : std::string("(null)"));
    if (!RKIsValidRelativePath(relativePath))
        return RKError::errorWithCode_format(RKErrorCodeMalformed, "Invalid relative path in %@: %@", domain->name(),
                                             relativePath);
    return nullptr;
}

void RKEngine::obRegister(OBRegistry& r) {
    // Pointers to virtual methods still dispatch on the object, so a subclass's override answers
    // these properties.
    r.def<RKEngine, OBObject>("RKEngine")
        .property("engineType", &RKEngine::engineType)
        .property("engineMode", &RKEngine::engineMode)
        .property("isDriveEngine", &RKEngine::isDriveEngine)
        .property("isServiceEngine", &RKEngine::isServiceEngine)
        .property("isRestoreEngine", &RKEngine::isRestoreEngine)
        .property("restoreType", &RKEngine::restoreType)
        .property("shouldCommitIfPossible", &RKEngine::shouldCommitIfPossible)
        .ivar("_encrypted", &RKEngine::_encrypted);
}
