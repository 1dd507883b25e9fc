#pragma once
// Anything with a progress a library cell can show: `progressValue`, a
// fraction from 0 to 1, observable by key.

class FLLibraryProgressStatus {
public:
    virtual ~FLLibraryProgressStatus() = default;
    virtual double progressValue() const = 0;
};
