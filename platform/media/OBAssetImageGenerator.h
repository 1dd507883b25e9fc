#pragma once
// Still frames of an asset: the frame at a time (within the tolerances), no
// larger than the maximum size, made on an engine of its own. The call waits
// for the frame, running the current run loop, at most MaximumWaitSeconds of
// clock time.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/media/OBMediaTime.h"

class GFImage;
class OBError;
class OBURLAsset;

class OBAssetImageGenerator : public OBObject {
public:
    static constexpr double MaximumWaitSeconds = 10;

    static Ref<OBAssetImageGenerator> assetImageGeneratorWithAsset(const Ref<OBURLAsset>& asset);

    GFSize maximumSize() const noexcept { return _maximumSize; }
    // Zero on a side: no limit on it.
    void setMaximumSize(GFSize size) { _maximumSize = size; }
    bool appliesPreferredTrackTransform() const noexcept { return _appliesTransform; }
    void setAppliesPreferredTrackTransform(bool applies) { _appliesTransform = applies; }
    void setRequestedTimeToleranceBefore(OBMediaTime t) { _before = t; }
    void setRequestedTimeToleranceAfter(OBMediaTime t) { _after = t; }

    // Null with the error when the asset has no video or the frame does not come.
    Ref<GFImage> copyCGImageAtTime_actualTime_error(OBMediaTime time, OBMediaTime* actualTime, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    explicit OBAssetImageGenerator(Ref<OBURLAsset> asset) : _asset(std::move(asset)) {}
    Ref<GFImage> fitted(Ref<GFImage> frame) const;

    Ref<OBURLAsset> _asset;
    GFSize _maximumSize{0, 0};
    bool _appliesTransform = false;
    OBMediaTime _before = OBMediaTime::positiveInfinity(), _after = OBMediaTime::positiveInfinity();
};
