#pragma once
// What the turning-sheet transitions (Flop, Twist, Page Flip) share: their meshes' attribute lists, slide
// textures bound on the unit the samplers read, the slide projection, the size a mesh may be built for, and
// a sheet drawn plainly or through motion blur.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/ui/UXTransform3D.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class RVDGLDataBuffer;
class RVDGLMotionBlurEffect;
class RVDGLShader;
class RVDTexturedRectangle;
class SWAnimationContext;
class SWAnimationPluginContext;

namespace swtransition {

using Attributes = std::vector<Ref<RVDGLDataBufferAttribute>>;

// Position (3, dynamic), texture coordinate (2, static) and normal (3, dynamic), in that order.
Attributes sheetAttributes();
// Position and previous position (3 each, dynamic).
Attributes velocityAttributes();
// The place of an attribute in its list, found by identity (the list's size when it is not there).
uint64_t indexOf(const Attributes& list, const RVDGLDataBufferAttribute* attribute);
// A mesh of n × n vertices over the list; null when the kit refuses it.
Ref<RVDGLDataBuffer> makeMesh(const Attributes& list, int64_t n);

// True exactly where the renderer is not of the older class: the platform that draws motion blur.
bool drawsMotionBlur(SWAnimationContext* context);
// The context's slide projection, or all zeros without a context.
UXTransform3D projection(SWAnimationContext* context);
// The size the sheet is laid out in: the slide's, in show points (what the projection takes), whatever the
// image's pixel size; the texture's size without a context; zero when the texture has no finite positive size
// (no mesh is built for it).
GFSize sheetSize(SWAnimationContext* context, const RVDTexturedRectangle* texture);
// The context's percent held to 0 … 1 (a NaN is the end).
double percentOf(const SWAnimationPluginContext* context);
// The last texture (the incoming slide) and texture 0 when there are at least two (the outgoing one).
RVDTexturedRectangle* incomingTexture(const SWAnimationPluginContext* context);
RVDTexturedRectangle* outgoingTexture(const SWAnimationPluginContext* context);

// Sets up a slide's texture with linear filters on texture unit 0.
void setUpTexture(RVDTexturedRectangle* texture);
// Binds the texture on unit 0, where every sampler of these effects reads.
void bindTexture(const RVDTexturedRectangle* texture);

// The texture matrices: (u, v) ↦ (1 − u, v) and (u, v) ↦ (u, 1 − v).
GFAffineTransform mirrorU();
GFAffineTransform mirrorV();

// The sheet's velocities into the bound velocity buffer; both faces when asked (culled in two passes).
void drawVelocities(RVDGLShader* shader, RVDGLDataBuffer* mesh, bool twoPasses);
// The steps of a sheet drawn through motion blur: the colour buffer bound (answering the frame buffer bound
// before), then the velocity buffer, then the blurred result drawn into the frame buffer bound before.
GLuint bindMotionBlurColor(RVDGLMotionBlurEffect* blur);
void bindMotionBlurVelocity(RVDGLMotionBlurEffect* blur);
void drawMotionBlurResult(RVDGLMotionBlurEffect* blur, GLuint framebuffer);

// The colour pass drawn straight into the bound frame buffer, or, with a motion blur effect, into its colour
// buffer with the velocity pass into its velocity buffer and the blurred result into the bound frame buffer.
template <class Colour, class Velocity>
void drawSheet(RVDGLMotionBlurEffect* blur, Colour colour, Velocity velocity) {
    if (!blur) {
        colour();
        return;
    }
    const GLuint current = bindMotionBlurColor(blur);
    colour();
    bindMotionBlurVelocity(blur);
    velocity();
    drawMotionBlurResult(blur, current);
}

}  // namespace swtransition
