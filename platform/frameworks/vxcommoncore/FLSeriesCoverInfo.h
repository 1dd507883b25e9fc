#pragma once
// What the cover cache needs to know of a series.

#include <string>

class FLSeriesCoverInfo {
public:
    virtual ~FLSeriesCoverInfo() = default;
    virtual std::string seriesCoverIdentifier() = 0;
};
