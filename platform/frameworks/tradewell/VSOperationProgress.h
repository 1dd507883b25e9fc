#pragma once
// How far an operation has come: a current value out of a maximum (units the
// operation chooses; downloads count millionths). Plain values, no lock: an
// owner that shares one across queues hands out copies.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class VSOperationProgress : public OBObject {
public:
    static Ref<VSOperationProgress> make() { return adopt(new VSOperationProgress()); }
    static Ref<VSOperationProgress> initWithCurrentValue_maxValue(int64_t currentValue, int64_t maxValue);

    int64_t currentValue() const noexcept { return _currentValue; }
    void setCurrentValue(int64_t value) { _currentValue = value; }
    int64_t maxValue() const noexcept { return _maxValue; }
    void setMaxValue(int64_t value) { _maxValue = value; }
    // current ÷ maximum; 0 without a maximum.
    double normalizedCurrentValue() const noexcept;

    Ref<VSOperationProgress> copy() const { return initWithCurrentValue_maxValue(_currentValue, _maxValue); }
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    VSOperationProgress() = default;
    int64_t _currentValue = 0;
    int64_t _maxValue = 0;
};
