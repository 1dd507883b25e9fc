#include "platform/frameworks/tradewell/VSOperationProgress.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <functional>

OB_REGISTERS(VSOperationProgress);

Ref<VSOperationProgress> VSOperationProgress::initWithCurrentValue_maxValue(int64_t currentValue, int64_t maxValue) {
    Ref<VSOperationProgress> progress = make();
    progress->_currentValue = currentValue;
    progress->_maxValue = maxValue;
    return progress;
}

double VSOperationProgress::normalizedCurrentValue() const noexcept {
    return _maxValue > 0 ? double(_currentValue) / double(_maxValue) : 0.0;
}

bool VSOperationProgress::isEqual(const OBObject* other) const {
    auto* progress = dynamic_cast<const VSOperationProgress*>(other);
    return progress && progress->_currentValue == _currentValue && progress->_maxValue == _maxValue;
}

size_t VSOperationProgress::hash() const { return std::hash<int64_t>()(_currentValue) ^ (std::hash<int64_t>()(_maxValue) << 1); }

std::string VSOperationProgress::description() const {
    return obStringWithFormat("<VSOperationProgress: %lld/%lld>", (long long)_currentValue, (long long)_maxValue);
}

void VSOperationProgress::obRegister(OBRegistry& r) {
    r.def<VSOperationProgress, OBObject>("VSOperationProgress")
        .exposed("currentValue", &VSOperationProgress::currentValue)
        .exposed("maxValue", &VSOperationProgress::maxValue)
        .exposed("normalizedCurrentValue", &VSOperationProgress::normalizedCurrentValue);
}
