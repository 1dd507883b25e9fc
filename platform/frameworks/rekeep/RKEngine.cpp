#include "platform/frameworks/rekeep/RKEngine.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"

OB_REGISTERS(RKEngine);

RKEngine::RKEngine() = default;
RKEngine::~RKEngine() = default;

void RKEngine::initWithSettingsContext_debugContext_domainManager(Ref<OBObject> settingsContext,
                                                                  Ref<RKDebugContext> debugContext,
                                                                  Ref<OBObject> domainManager) {
    _settingsContext = std::move(settingsContext);
    _debugContext = std::move(debugContext);
    _domainManager = std::move(domainManager);
}

void RKEngine::setAppManager(Ref<RKAppManager> appManager) { _appManager = std::move(appManager); }

void RKEngine::obRegister(OBRegistry& r) {
    r.def<RKEngine, OBObject>("RKEngine")
        .property("engineType", &RKEngine::engineType)
        .property("engineMode", &RKEngine::engineMode)
        .property("isDriveEngine", &RKEngine::isDriveEngine)
        .property("isServiceEngine", &RKEngine::isServiceEngine)
        .property("isRestoreEngine", &RKEngine::isRestoreEngine)
        .property("shouldCommitIfPossible", &RKEngine::shouldCommitIfPossible)
        .ivar("_encrypted", &RKEngine::_encrypted);
}
