/*
 * Provides the stateless helpers that several builds share: failure reports, conversions between
 * image, object and canvas coordinates, direction pairs, and the choice and drawing of two
 * neighbouring blur levels. For a blurred frame, a level pair is picked first and its textures,
 * bounds and mix are then handed to the drawing function. That function works on the current GL
 * context and leaves its texture bindings in place.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cmath>

void SWBuildReportFailure(const char* method, const char* sourcePath, int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(method, sourcePath, line, message);
}

void SWBuildReportShaderError(const RVDGLShader* shader, const char* method, const char* sourcePath) {
    // A null shader, a valid one, or one without an error object is passed over silently.
    if (shader && !shader->isValid() && shader->error())
        SWBuildReportFailure(method, sourcePath, 0, shader->error()->localizedDescription());
}

bool SWBuildRectIsFinite(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

GFRect SWBuildBoundsWithinRect(GFRect frame, GFRect unionRect) {
    // Both corners are normalised and the size is their difference: a frame from x 10 to 30 in a
    // union from 0 to 40 gives x 0.25 and width 0.5.
    const GFPoint a = RVDNormalizedPointInRect(frame.origin, unionRect);
    const GFPoint b = RVDNormalizedPointInRect(
        GFPointMake(frame.origin.x + frame.size.width, frame.origin.y + frame.size.height), unionRect);
    return GFRectMake(a.x, a.y, b.x - a.x, b.y - a.y);
}

GFRect SWBuildPointsRectOfImageRect(GFRect imageRect, const RVDTexturedRectangle& texture) {
    const GFSize points = texture.frame().size;
    const GFImage* image = texture.image().get();
    // Pixels per point; a missing image or a side without length falls back to 1.
    const double sx = image && points.width > 0 ? double(image->width()) / points.width : 1;
    const double sy = image && points.height > 0 ? double(image->height()) / points.height : 1;
    const double imageHeight = image ? double(image->height()) : points.height;
    // The y axis flips, so the rectangle's lower edge becomes its origin. For a 200 × 100 image on
    // 100 × 50 points, the pixel rectangle (20, 10, 40, 30) becomes (10, 30, 20, 15).
    return GFRectMake(imageRect.origin.x / sx, (imageHeight - imageRect.origin.y - imageRect.size.height) / sy,
                      imageRect.size.width / sx, imageRect.size.height / sy);
}

UXTransform3D SWBuildPerspectiveMatrix(GFRect animationRect, GFRect frameOnCanvas, double fieldOfView) {
    const double w = animationRect.size.width, h = animationRect.size.height;
    // Half the height over the tangent of half the angle, in radians: a height of 768 at a right
    // angle gives 384.
    const double d = h / (2 * std::tan(fieldOfView / 2));
    const double m = double(float(std::max(w, h)));
    // The near plane is held at 1 or more, since d − 1.5 m turns negative for wide angles and a
    // perspective needs a positive near distance.
    const UXTransform3D projection = RVDTransform3DMakeProjection(fieldOfView, h > 0 ? w / h : 1, std::max(d - 1.5 * m, 1.0), 15 * m + d);
    const UXTransform3D centre = UXTransform3DMakeTranslation(-w / 2, -h / 2, -d);
    const UXTransform3D offset = UXTransform3DMakeTranslation(frameOnCanvas.origin.x - GFRectGetMinX(animationRect),
                                                              GFRectGetMaxY(animationRect) - frameOnCanvas.origin.y, 0);
    // The order matters: the quad is first placed within the effect rectangle, then centred and
    // pushed back by d, and projected last.
    return UXTransform3DConcat(UXTransform3DConcat(offset, centre), projection);
}

uint64_t SWBuildOppositeDirection(uint64_t d) {
    // A table is needed because partners are not always neighbours (21 goes with 24). No code
    // appears twice, so reversing twice gives the first code back.
    static constexpr uint64_t pairs[][2] = {{11, 12}, {13, 14}, {21, 24}, {22, 23}, {31, 32},
                                            {41, 42}, {43, 44}, {111, 112}, {114, 115}, {121, 122}};
    for (const auto& p : pairs) {
        if (d == p[0]) return p[1];
        if (d == p[1]) return p[0];
    }
    return d;
}

SWBlurLevelPair SWBlurLevelPairForBlur(double blur, size_t levels) {
    if (levels < 2) return {0, 0, 0};
    // A blur that is negative or not finite counts as 0. With four levels, 0.5 gives h = 1.5:
    // levels 1 and 2, mixed half and half.
    const double h = (std::isfinite(blur) ? std::max(blur, 0.0) : 0) * double(levels - 1);
    SWBlurLevelPair pair{size_t(std::floor(h)), size_t(std::floor(h)) + 1, std::fmod(h, 1.0)};
    // Full blur lands on the last level and would put hi one past the end; the last two levels
    // with a mix of 1 show the same picture.
    if (pair.hi >= levels) pair = {levels - 2, levels - 1, 1};
    return pair;
}

void SWBuildDrawLevelMix(RVDGLShader* shader, GLuint lo, GFRect loBounds, GLuint hi, GFRect hiBounds, double mix,
                         double opacity, RVDGLDataBuffer& quad) {
    GLFunctions& gl = GLContext::current()->gl();
    shader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
    shader->setGLfloat_forUniform(GLfloat(mix), kRVDGLShaderUniformPercent);
    shader->setPoint4D_forUniform(GLfloat(loBounds.origin.x), GLfloat(loBounds.origin.y), GLfloat(loBounds.size.width),
                                  GLfloat(loBounds.size.height), "TextureBounds");
    shader->setPoint4D_forUniform(GLfloat(hiBounds.origin.x), GLfloat(hiBounds.origin.y), GLfloat(hiBounds.size.width),
                                  GLfloat(hiBounds.size.height), "Texture2Bounds");
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, hi);
    // Unit 0 is bound last so that it remains the active unit after the draw.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, lo);
    quad.drawWithShader(shader);
}
