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

    bool isOpenGLAvailable() const noexcept { return _available; }
    int64_t maximumTextureSize() const noexcept { return _maxTextureSize; }
    int64_t maximumTextureUnits() const noexcept { return _maxTextureUnits; }
    // "none", or the renderer and its version.
    const std::string& summary() const noexcept { return _summary; }

    static void obRegister(OBRegistry&);

private:
    RVDCapabilities();

    bool _available = false;
    int64_t _maxTextureSize = 0, _maxTextureUnits = 0;
    std::string _summary;
};
