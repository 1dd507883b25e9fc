#pragma once
// An image-filter context on a GL context: draws the outputs of GFImageFilter (computed on the CPU) into
// the frame buffer bound at the time, or renders them to bitmaps. A filter output covers its extent in
// the filter's space, which is the input's pixel grid (x right, y down, the input's top left at the
// origin); a blur's extent starts at minus its reach. Parts of a requested rectangle the output does not
// cover come out transparent.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class GFImage;
class GLContext;
class OBError;
class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;

// The GL context current on this thread, or null.
GLContext* RVDGLGetCurrentContext();

class RVDGLFilterContext : public OBObject {
public:
    // "contextWithGLContext:options:" with colour management on or off; null without a context. Outputs are
    // premultiplied device RGBA either way: the drawing layer has no working colour space to convert from.
    static Ref<RVDGLFilterContext> makeWithGLContext(GLContext* context, bool colorManaged = false);
    ~RVDGLFilterContext() override;

    GLContext* glContext() const noexcept { return _context; }
    bool isColorManaged() const noexcept { return _colorManaged; }

    // "drawImage:inRect:fromRect:": the part fromRect of the output (its pixels covering extent) drawn over
    // inRect of the bound frame buffer (pixels from its lower left corner), blended as premultiplied colour
    // over what is there. False (nothing drawn) when the context is not current, a rectangle is empty or not
    // finite, or the part is past the texture limits.
    bool drawImage_inRect_fromRect(const GFImage& image, GFRect extent, GFRect inRect, GFRect fromRect,
                                   Ref<OBError>* error = nullptr);
    // "createCGImage:fromRect:": the part fromRect as a new premultiplied RGBA image of its size (rounded
    // out to whole pixels); null with an error for an empty rectangle or one past the image limits.
    static Ref<GFImage> createImage_fromRect(const GFImage& image, GFRect extent, GFRect fromRect,
                                             Ref<OBError>* error = nullptr);

    static void obRegister(OBRegistry&);

private:
    RVDGLFilterContext(GLContext* context, bool colorManaged);

    GLContext* _context;
    bool _colorManaged;
    Ref<RVDGLShader> _shader;
};
