#include "platform/frameworks/rekeep/RKBehaviorOptions.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

OB_REGISTERS(RKBehaviorOptions);

Ref<RKBehaviorOptions> RKBehaviorOptions::make() {
    Ref<RKBehaviorOptions> options = adopt(new RKBehaviorOptions());
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(RKBehaviorOptionsDomain);
    if (!defaults) return options;
    if (auto trace = defaults->booleanValueForKey("SQLTrace")) options->_sqlTrace = *trace;
    OBValue time = defaults->objectForKey("SQLBatchTime");
    if (time.isNumber() && time.doubleValue() >= 0) options->_sqlBatchTime = time.doubleValue();
    if (auto count = defaults->integerValueForKey("SQLBatchCount"); count && *count >= 0 && *count <= 1000000)
        options->_sqlBatchCount = int(*count);
    return options;
}

RKBehaviorOptions* RKBehaviorOptions::sharedOptions() {
    static RKBehaviorOptions* shared = make().leak();
    return shared;
}

void RKBehaviorOptions::obRegister(OBRegistry& r) {
    r.def<RKBehaviorOptions, OBObject>("RKBehaviorOptions")
        .classMethod("sharedOptions", &RKBehaviorOptions::sharedOptions)
        .property("sqlTrace", &RKBehaviorOptions::sqlTrace)
        .property("sqlBatchTime", &RKBehaviorOptions::sqlBatchTime)
        .property("sqlBatchCount", &RKBehaviorOptions::sqlBatchCount);
}
