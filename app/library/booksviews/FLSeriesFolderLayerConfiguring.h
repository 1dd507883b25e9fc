#pragma once
// The four metrics a series folder is drawn with (points), as the common
// core's series folder layer reads them from a configuration.

#include "platform/draw/GFGeometry.h"

class FLSeriesFolderLayerConfiguring {
public:
    virtual ~FLSeriesFolderLayerConfiguring() = default;
    virtual GFFloat seriesFolderBaseWidth() = 0;
    virtual GFFloat seriesFolderBaseHeight() = 0;
    virtual GFFloat seriesFolderCoverImageOffset() = 0;
    virtual GFFloat seriesFolderCoverImageGap() = 0;
};

// What gives the frame a series folder is drawn in ("frameForSeries").
class FLSeriesFolderFrameProvider {
public:
    virtual ~FLSeriesFolderFrameProvider() = default;
    virtual GFRect frameForSeries() = 0;
};
