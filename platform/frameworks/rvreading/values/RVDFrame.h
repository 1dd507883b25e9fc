#pragma once
// A picture frame drawn as an image's stroke: a frame art (its spec) at a scale.
// Its width is the art's at that scale, so layouts reserve room for it as for any
// stroke.

#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDFrameSpec.h"

class RVDFrame : public RVDStroke {
public:
    static constexpr double kMinScale = 0.1, kMaxScale = 10;

    // "frameWithSpec:assetScale:"; null without a spec. The scale is held in range.
    static Ref<RVDFrame> frameWithSpec_assetScale(RVDFrameSpec* spec, double scale);
    ~RVDFrame() override;

    Ref<RVDFrameSpec> spec() const;                        // "spec"
    double assetScale() const noexcept { return _scale; }  // "assetScale"

    static void obRegister(OBRegistry&);

private:
    RVDFrame(const RVDStroke& line, Ref<RVDFrameSpec> spec, double scale)
        : RVDStroke(line), mSpec(std::move(spec)), _scale(scale) {}
    Ref<RVDFrameSpec> mSpec;
    double _scale;
};
