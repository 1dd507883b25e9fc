/*
 * Draws a scene into an offscreen GL framebuffer, as seen from a node with a camera, and reads the
 * pixels back as an image. The shared renderer keeps its context and linked program between calls,
 * while render makes the texture, depth buffer, framebuffer and vertex buffer anew and deletes
 * them before it returns. The context has to be current before the program is built. Node
 * transforms are the presented ones at the time passed in, and one light at most sets the shading.
 */
#include "platform/scene/SNRenderer.h"

#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNLight.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNScene.h"
#include "platform/ui/UXColor.h"

#include <vector>

namespace {

// Brightness runs from 0.25 for faces turned away from the light to 1 for faces that meet it
// squarely; a dot product of 0.5 gives 0.625. The normal's w of 0 keeps the model's translation
// out of it. Alpha is not lit.
const char* vertexSource = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
uniform vec3 uToLight;
uniform vec4 uColor;
varying vec4 vColor;
void main() {
    vec3 n = normalize((uModel * vec4(aNormal, 0.0)).xyz);
    float lit = 0.25 + 0.75 * max(dot(n, uToLight), 0.0);
    vColor = vec4(uColor.rgb * lit, uColor.a);
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
})";

// GLSL ES has no default float precision in fragment shaders, so the precision line is required
// there.
const char* fragmentSource = R"(
precision mediump float;
varying vec4 vColor;
void main() { gl_FragColor = vColor; })";

// Answers 0 on failure, which GL never uses as a shader name, so callers can test the result
// directly.
GLuint compile(GLFunctions& gl, GLenum type, const char* source) {
    GLuint s = gl.glCreateShader(type);
    gl.glShaderSource(s, 1, &source, nullptr);
    gl.glCompileShader(s);
    GLint ok = 0;
    gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        gl.glDeleteShader(s);
        return 0;
    }
    return s;
}

// Each triangle with its face normal at its three corners: flat shading without a geometry shader.
std::vector<float> flatTriangles(const SNGeometry& g) {
    const auto& p = g.positions();
    const auto& idx = g.indices();
    std::vector<float> out;
    out.reserve(idx.size() * 6);
    // Testing i + 2 leaves out an incomplete triangle at the end: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        SNVector3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        // The normal points to the side from which the corners run counter-clockwise, so the
        // winding decides which side is lit.
        SNVector3 n = SNVector3Normalize(SNVector3Cross(b - a, c - a));
        for (SNVector3 v : {a, b, c}) out.insert(out.end(), {v.x, v.y, v.z, n.x, n.y, n.z});
    }
    return out;
}

}  // namespace

SNRenderer& SNRenderer::shared() {
    // Made on first use and never deleted, so no GL teardown runs from a static destructor at
    // exit.
    static SNRenderer* renderer = new SNRenderer();
    return *renderer;
}

bool SNRenderer::isAvailable() { return prepareContext(); }

// Creation is tried once and a failure is remembered, so later calls answer false without another
// attempt. The context is made current on each call, since another one may have become current in
// between.
bool SNRenderer::prepareContext() {
    if (!_tried) {
        _tried = true;
        _context = GLContext::make();
    }
    return _context && _context->makeCurrent();
}

// Needs a successful prepareContext first, as it uses _context unchecked. A failed build leaves
// _program at 0, so the next call tries again.
unsigned SNRenderer::program() {
    if (_program) return _program;
    GLFunctions& gl = _context->gl();
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertexSource), fs = compile(gl, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs && fs) {
        GLuint p = gl.glCreateProgram();
        gl.glAttachShader(p, vs);
        gl.glAttachShader(p, fs);
        // Locations must be bound before linking to take effect; 0 and 1 are the slots that render
        // enables and fills.
        gl.glBindAttribLocation(p, 0, "aPosition");
        gl.glBindAttribLocation(p, 1, "aNormal");
        gl.glLinkProgram(p);
        GLint ok = 0;
        gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) _program = p;
        else gl.glDeleteProgram(p);
    }
    // A shader attached to a living program is only marked here and goes when the program does.
    if (vs) gl.glDeleteShader(vs);
    if (fs) gl.glDeleteShader(fs);
    return _program;
}

Ref<GFImage> SNRenderer::render(SNScene* scene, SNNode* pov, size_t width, size_t height, UXColor* background,
                                double now, bool glRowOrder) {
    // Reset ahead of the early returns, so a refused render does not leave the previous count
    // standing.
    _lastTriangles = 0;
    if (!scene || !pov || !pov->camera() || width == 0 || height == 0) return nullptr;
    // The order matters: the context must exist before its size check and before program, and the
    // size is checked before it is narrowed to GLsizei.
    if (!prepareContext() || !_context->checkSize(int64_t(width), int64_t(height)) || !program()) return nullptr;
    GLFunctions& gl = _context->gl();
    GLsizei w = GLsizei(width), h = GLsizei(height);
    GLuint texture = 0, depth = 0, framebuffer = 0, buffer = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    Ref<GFImage> image;
    // If the framebuffer is incomplete, drawing is skipped, the cleanup below still runs and the
    // result is null.
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        gl.glViewport(0, 0, w, h);
        // Without a background the image is cleared to transparent black.
        GFFloat r = 0, g = 0, b = 0, a = 0;
        if (background) background->getRed_green_blue_alpha(&r, &g, &b, &a);
        gl.glClearColor(float(r), float(g), float(b), float(a));
        gl.glEnable(GL_DEPTH_TEST);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(_program);

        SNCamera* camera = pov->camera().get();
        double aspect = double(width) / double(height);
        SNMatrix4 eye = pov->presentationWorldTransform(now);
        SNMatrix4 projection = SNMatrix4MakePerspective(float(camera->verticalFieldOfViewForAspect(aspect)), float(aspect),
                                                        float(camera->zNear()), float(camera->zFar()));
        // The inverse of the eye's world transform takes world points into the eye's space.
        SNMatrix4 viewProjection = SNMatrix4Multiply(projection, SNMatrix4Invert(eye));
        // Toward the first light, else from the eye.
        SNVector3 toLight{eye.m[8], eye.m[9], eye.m[10]};
        SNNode* lightNode = nullptr;
        scene->rootNode()->enumerateHierarchy([&](SNNode* n) {
            if (n->light() && n->light()->type() != SNLightTypeAmbient) lightNode = n;
            // Answering false ends the walk at the first light that is not ambient.
            return !lightNode;
        });
        SNVector4 lightColour{1, 1, 1, 1};
        if (lightNode) {
            SNMatrix4 lw = lightNode->presentationWorldTransform(now);
            SNVector3 centre = scene->rootNode()->subtreeBoundingBox().centre();
            // An omni light is reduced to one direction for the whole scene, from the centre to
            // the light; other types use their z axis. A light at (0, 10, 0) with the centre at
            // the origin gives (0, 1, 0) once normalized.
            toLight = lightNode->light()->type() == SNLightTypeOmni ? SNVector3{lw.m[12], lw.m[13], lw.m[14]} - centre
                                                                    : SNVector3{lw.m[8], lw.m[9], lw.m[10]};
            SNVector3 c = lightNode->light()->color();
            lightColour = {c.x, c.y, c.z, 1};
        }
        toLight = SNVector3Normalize(toLight);
        gl.glUniform3f(gl.glGetUniformLocation(_program, "uToLight"), toLight.x, toLight.y, toLight.z);
        GLint mvpAt = gl.glGetUniformLocation(_program, "uModelViewProjection");
        GLint modelAt = gl.glGetUniformLocation(_program, "uModel");
        GLint colourAt = gl.glGetUniformLocation(_program, "uColor");
        gl.glGenBuffers(1, &buffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        scene->rootNode()->enumerateHierarchy([&](SNNode* n) {
            SNGeometry* geometry = n->geometry().get();
            // Answers true to go on with the walk; false would also drop the nodes after this one.
            if (!geometry || geometry->triangleCount() == 0) return true;
            SNMatrix4 model = n->presentationWorldTransform(now);
            SNMatrix4 mvp = SNMatrix4Multiply(viewProjection, model);
            gl.glUniformMatrix4fv(mvpAt, 1, GL_FALSE, mvp.m);
            gl.glUniformMatrix4fv(modelAt, 1, GL_FALSE, model.m);
            SNVector4 d = geometry->diffuseColor();
            gl.glUniform4f(colourAt, d.x * lightColour.x, d.y * lightColour.y, d.z * lightColour.z, d.w);
            std::vector<float> vertices = flatTriangles(*geometry);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
            // A vertex is six floats, 24 bytes, with the normal 12 bytes in. The pointers refer to
            // the buffer bound above, which is refilled for each geometry.
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 6));
            // Three vertices of six floats make 18 floats a triangle.
            _lastTriangles += vertices.size() / 18;
            return true;
        });
        gl.glDisableVertexAttribArray(0);
        gl.glDisableVertexAttribArray(1);
        gl.glDisable(GL_DEPTH_TEST);
        // Read back while the framebuffer is still bound, before the cleanup releases its texture.
        image = glRowOrder ? GLReadback::imageInGLRowOrder(*_context, 0, 0, int64_t(width), int64_t(height))
                           : GLReadback::image(*_context, 0, 0, int64_t(width), int64_t(height));
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stays 0 when the framebuffer was incomplete, as the buffer is made only on the drawing path.
    if (buffer) gl.glDeleteBuffers(1, &buffer);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &depth);
    gl.glDeleteTextures(1, &texture);
    return image;
}
