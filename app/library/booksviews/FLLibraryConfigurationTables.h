#pragma once
// What the bookshelf and list configurations' tables share: the series
// folder's four metrics of a display class, and the cover-image gap by scale.

#include "platform/draw/GFGeometry.h"

class OBRegistry;
class VXConfigurationAdder;

struct FLSeriesFolderMetrics {
    GFFloat baseWidth, baseHeight, coverImageOffset, coverImageGap;
};

void flAddSeriesFolderMetrics(VXConfigurationAdder* adder, FLSeriesFolderMetrics metrics);
// 1 at scale 1, 0.5 at scale 2, 0.66 at scale 3.
void flAddCoverImageGapByScale(VXConfigurationAdder* adder);
// The protocols "FLSeriesFolderLayerConfiguring" and "FLSeriesFolderFrameProvider".
void flRegisterSeriesFolderProtocols(OBRegistry& registry);
