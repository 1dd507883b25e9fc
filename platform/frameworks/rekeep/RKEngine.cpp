#include "platform/frameworks/rekeep/RKEngine.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKEngine);

void RKEngine::obRegister(OBRegistry& r) {
    r.def<RKEngine, OBObject>("RKEngine")
        .property("isDriveEngine", &RKEngine::isDriveEngine)
        .property("isServiceEngine", &RKEngine::isServiceEngine)
        .property("shouldCommitIfPossible", &RKEngine::shouldCommitIfPossible);
}
