#pragma once
// A `path` inside a marker or clip path: at its end, its `d` outline (moved by
// its `transform`, a matrix, translation or scale) goes to the enclosing
// definition; a marker's is filled unless `fill` is "none".

#include "app/import/styles/PFXSvgElement.h"

#include <string_view>

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

class PFXDefPath : public PFXSvgElement {
public:
    void end() override;
    // The outline of SVG path data (M L H V C S Q Z, absolute and relative); null when it gives none.
    static Ref<RVDBezierPath> bezierPathFromPathData(std::string_view data);
    static void obRegister(OBRegistry&);

private:
    template <class E>
    friend Ref<PFXSvgElement> pfxMakeSvgElement(PFXSvgDefsDocument*, std::string);
    PFXDefPath() = default;
};
