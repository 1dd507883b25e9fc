#pragma once
// A `marker` definition: at its end, the engine's built-in line end its
// `markerId` names. (The engine makes no line end of a path of its own yet: a
// marker drawn by its `path` child defines nothing.)

#include "app/import/styles/PFXSvgElement.h"

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

class PFXMarker : public PFXSvgElement {
public:
    void setBezierPath(Ref<RVDBezierPath> path) { mBezierPath = std::move(path); }
    void setFilled(bool filled) { mIsFilled = filled; }
    RVDBezierPath* bezierPath() const noexcept { return mBezierPath.get(); }
    bool isFilled() const noexcept { return mIsFilled; }
    void end() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXMarker() = default;
    Ref<RVDBezierPath> mBezierPath;
    bool mIsFilled = false;
};
