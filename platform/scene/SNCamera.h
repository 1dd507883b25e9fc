#pragma once
// A perspective camera: vertical (and optionally horizontal) field of view in
// degrees and the clipping planes. A field of view of 0 leaves the other one to
// govern; with both 0 the vertical one is taken as 60°.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class SNCamera : public OBObject {
public:
    static Ref<SNCamera> camera();
    static constexpr double defaultFieldOfView = 60;

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    double yFov() const noexcept { return _yFov; }
    double xFov() const noexcept { return _xFov; }
    double zNear() const noexcept { return _zNear; }
    double zFar() const noexcept { return _zFar; }
    // Values that are not finite, or negative, are refused and change nothing.
    void setYFov(double degrees);
    void setXFov(double degrees);
    void setZNear(double z);
    void setZFar(double z);
    // The vertical field of view in radians that a view of the aspect (width / height) shows.
    double verticalFieldOfViewForAspect(double aspect) const;
    Ref<SNCamera> copy() const;

    static void obRegister(OBRegistry&);

private:
    SNCamera() = default;
    std::string _name;
    double _yFov = defaultFieldOfView;
    double _xFov = 0;
    double _zNear = 1;
    double _zFar = 100;
};
