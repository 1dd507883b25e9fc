#pragma once
// Told as a run's progress moves on.

#include <cstdint>

class RKProgressDelegate {
public:
    virtual ~RKProgressDelegate() = default;
    virtual void progressUpdatedWithPercentage_size(double percentage, uint64_t size) = 0;
};
