#include "arkivo/engine/RKRetryStrategy.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKEngine.h"

Ref<RKRetryStrategy> RKRetryStrategy::initWithEngine(RKEngine* engine) {
    Ref<RKRetryStrategy> strategy = adopt(new RKRetryStrategy);
    strategy->_engine = Weak<RKEngine>(engine);
    if (engine && engine->debugContext()) engine->debugContext()->setInteger_forName(0, "RetryCount");
    return strategy;
}

bool RKRetryStrategy::canRetryAfterError(OBError*) {
    obdetail::unrecognizedSelector(this, obSel("canRetryAfterError:"));
}

bool RKRetryStrategy::shouldRetryAfterError_hard(OBError*, bool) {
    obdetail::unrecognizedSelector(this, obSel("shouldRetryAfterError:hard:"));
}

OB_REGISTERS(RKRetryStrategy);

void RKRetryStrategy::obRegister(OBRegistry& r) {
    r.def<RKRetryStrategy, OBObject>("RKRetryStrategy")
        .factory(nullptr)
        .property("wouldRetry", &RKRetryStrategy::wouldRetry)
        .property("consecutiveRetryCount", &RKRetryStrategy::consecutiveRetryCount)
        .property("softConsecutiveRetryLimit", &RKRetryStrategy::softConsecutiveRetryLimit)
        .property("hardConsecutiveRetryLimit", &RKRetryStrategy::hardConsecutiveRetryLimit)
        // The decisions subclasses make; the base raises as an unknown selector does.
        .exposed("canRetryAfterError:", &RKRetryStrategy::canRetryAfterError)
        .exposed("shouldRetryAfterError:hard:", &RKRetryStrategy::shouldRetryAfterError_hard)
        .ivar("_lastAttemptStartTime", &RKRetryStrategy::_lastAttemptStartTime)
        .ivar("_consecutiveRetryStartTime", &RKRetryStrategy::_consecutiveRetryStartTime)
        .ivar("_totalRetryCount", &RKRetryStrategy::_totalRetryCount);
}
