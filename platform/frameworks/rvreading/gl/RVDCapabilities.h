#pragma once
// What the machine's GL can do, for effects that choose how to draw: all "none" where
// there is no GL.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class RVDCapabilities : public OBObject {
public:
    static Ref<RVDCapabilities> make();
    // A renderer of the limits given, not this machine's (a renderer measured elsewhere, or another class of
    // renderer to draw for).
    static Ref<RVDCapabilities> makeWithLimits(bool available, int64_t maximumTextureSize, int64_t maximumTextureUnits);

    bool isOpenGLAvailable() const noexcept { return _available; }
    int64_t maximumTextureSize() const noexcept { return _maxTextureSize; }
    int64_t maximumTextureUnits() const noexcept { return _maxTextureUnits; }
    // "isRendererH5OrBelow": a renderer of the older class, which effects spare their costliest passes
    // (bloom): no GL, textures below 4096 pixels a side or fewer than eight texture units.
    bool isRendererH5OrBelow() const noexcept {
        return !_available || _maxTextureSize < 4096 || _maxTextureUnits < 8;
    }
    // "none", or the renderer and its version.
    const std::string& summary() const noexcept { return _summary; }

    static void obRegister(OBRegistry&);

private:
    RVDCapabilities() = default;

    bool _available = false;
    int64_t _maxTextureSize = 0, _maxTextureUnits = 0;
    std::string _summary;
};
