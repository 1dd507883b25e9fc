#pragma once
// Draws scenes through the GL layer: flat-shaded triangles in their material
// colour, lit by the scene's first light (or from the camera), over the
// background colour, into an offscreen frame buffer that is read back as an
// image. One context for the process, made on first use; where none can be made
// the renderer answers no image and the views show their background only.
// Main thread only.

#include "platform/core/OBObject.h"

#include <cstddef>
#include <memory>

class GFImage;
class GLContext;
class SNNode;
class SNScene;
class UXColor;

class SNRenderer {
public:
    static SNRenderer& shared();
    // Whether a GL context could be had.
    bool isAvailable();
    // The frame at the media time as seen from the point of view; null without GL, a point of
    // view with a camera, or a size GL takes.
    // With glRowOrder the rows stay as GL stores them, the bottom row first.
    Ref<GFImage> render(SNScene* scene, SNNode* pointOfView, size_t width, size_t height, UXColor* background,
                        double mediaTime, bool glRowOrder = false);
    // Triangles drawn by the last frame.
    size_t lastTriangleCount() const noexcept { return _lastTriangles; }

private:
    SNRenderer() = default;
    bool prepareContext();
    unsigned program();

    Ref<GLContext> _context;
    bool _tried = false;
    unsigned _program = 0;
    size_t _lastTriangles = 0;
};
