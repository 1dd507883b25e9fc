#pragma once
// A `clipPath` definition: at its end, the bezier path its `path` child gave;
// one that received none defines nothing.

#include "app/import/styles/PFXSvgElement.h"

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

class PFXClipPath : public PFXSvgElement {
public:
    void setBezierPath(Ref<RVDBezierPath> path) { mBezierPath = std::move(path); }
    void end() override;
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXClipPath() = default;
    Ref<RVDBezierPath> mBezierPath;
};
