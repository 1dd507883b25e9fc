/*
 * Creates OpenGL ES 2 contexts on one process-wide EGL display and tracks which of them is current
 * on each thread. Making a context briefly binds it to read its limits, then puts the thread's
 * earlier context back. Those limits feed checkSize and the cached process-wide capabilities.
 * Calls go through a table pointer that recording can redirect. Failures are reported through an
 * optional error object, so callers may pass null.
 */
#include "GLContext.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/gl/GLRecordingShim.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

OB_REGISTERS(GLContext);

namespace {

std::atomic<bool> gDisplayUnavailable{false};
// Mirrors EGL's binding for this thread without owning the context. It stays accurate only while
// bindings change through makeCurrent and clearCurrent.
thread_local GLContext* tCurrent = nullptr;

void fail(Ref<OBError>* error, int64_t code, const std::string& text) {
    if (error) *error = OBError::make(std::string(GLContextErrorDomain), code, text);
}

std::string eglErrorText(const char* what) {
    char text[160];
    // eglGetError also resets the thread's error, so this has to run straight after the failing
    // call, before any other EGL call.
    std::snprintf(text, sizeof text, "%s (EGL error 0x%04x).", what, unsigned(eglGetError()));
    return text;
}

// The one surfaceless display of the process, initialised once and kept.
EGLDisplay sharedDisplay(Ref<OBError>* error) {
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    // The outcome is kept either way: a failed first attempt is not retried, and its text is
    // reported to later callers. Both statics are written only inside this call, so reading them
    // afterwards needs no lock.
    std::call_once(once, [] {
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
            failure = "No surfaceless EGL platform is available.";
            return;
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay d = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                          : EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            failure = eglErrorText("The EGL display could not be initialised");
            return;
        }
        display = d;
    });
    // Tested after the initialisation, so the real display stays ready and is returned again once
    // the switch is turned off.
    if (gDisplayUnavailable) {
        fail(error, GLContextErrorNoDisplay, "No EGL display is available (switched off for testing).");
        return EGL_NO_DISPLAY;
    }
    if (display == EGL_NO_DISPLAY) fail(error, GLContextErrorNoDisplay, failure);
    return display;
}

int64_t integer(GLFunctions& gl, GLenum name) {
    GLint values[2] = {0, 0};
    gl.glGetIntegerv(name, values);
    return values[0];
}

std::string text(GLFunctions& gl, GLenum name) {
    const GLubyte* value = gl.glGetString(name);
    return value ? reinterpret_cast<const char*>(value) : "";
}

std::mutex gCapabilitiesLock;
std::unique_ptr<GLCapabilities> gCapabilities;

}  // namespace

std::string GLCapabilities::summary() const { return available ? renderer + ", " + version : "none"; }

Ref<GLContext> GLContext::make(Ref<OBError>* error) {
    EGLDisplay display = sharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
        fail(error, GLContextErrorNoConfiguration, eglErrorText("No OpenGL ES 2 configuration is available"));
        return nullptr;
    }
    // The bound API is per-thread EGL state that decides which kind of context eglCreateContext
    // makes, so it is set first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail(error, GLContextErrorNoContext, eglErrorText("OpenGL ES is not available"));
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        fail(error, GLContextErrorNoContext, eglErrorText("The OpenGL ES 2 context could not be made"));
        return nullptr;
    }
    Ref<GLContext> made = adopt(new GLContext(context));
    GLContext* previous = tCurrent;
    // On failure the thread's earlier binding is untouched, and dropping the reference destroys
    // the new EGL context.
    if (!made->makeCurrent(error)) return nullptr;
    made->readCapabilities();
    if (previous) previous->makeCurrent();
    else clearCurrent();
    return made;
}

// _driver is declared before _active in the class, so it already exists when its pointer is taken
// here.
GLContext::GLContext(void* context) : _context(context), _driver(std::make_unique<GLFunctions>()), _active(_driver.get()) {}

GLContext::~GLContext() {
    // Read before clearCurrent, after which EGL would report no current display. It is the
    // fallback when sharedDisplay answers none, as it does while the test switch is on.
    EGLDisplay display = eglGetCurrentDisplay();
    if (tCurrent == this) clearCurrent();
    EGLDisplay shared = sharedDisplay(nullptr);
    if (shared == EGL_NO_DISPLAY) shared = display;
    if (shared != EGL_NO_DISPLAY) eglDestroyContext(shared, _context);
}

void GLContext::readCapabilities() {
    GLFunctions& gl = driver();
    _capabilities.available = true;
    _capabilities.vendor = text(gl, GL_VENDOR);
    _capabilities.renderer = text(gl, GL_RENDERER);
    _capabilities.version = text(gl, GL_VERSION);
    _capabilities.maxTextureSize = integer(gl, GL_MAX_TEXTURE_SIZE);
    _capabilities.maxRenderbufferSize = integer(gl, GL_MAX_RENDERBUFFER_SIZE);
    GLint viewport[2] = {0, 0};
    gl.glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    _capabilities.maxViewportWidth = viewport[0];
    _capabilities.maxViewportHeight = viewport[1];
    _capabilities.maxTextureUnits = integer(gl, GL_MAX_TEXTURE_IMAGE_UNITS);
    _capabilities.maxVertexAttributes = integer(gl, GL_MAX_VERTEX_ATTRIBS);
}

const GLCapabilities& GLContext::sharedCapabilities() {
    std::lock_guard lock(gCapabilitiesLock);
    if (!gCapabilities) {
        gCapabilities = std::make_unique<GLCapabilities>();
        // A failed probe is cached too, so the answer stays "none" until the test switch resets
        // it. The lock is held throughout, and make never takes it.
        if (Ref<GLContext> probe = make()) *gCapabilities = probe->capabilities();
    }
    return *gCapabilities;
}

void GLContext::setDisplayUnavailableForTesting(bool unavailable) {
    std::lock_guard lock(gCapabilitiesLock);
    gDisplayUnavailable = unavailable;
    // This destroys the cached struct, so references from sharedCapabilities must not be kept
    // across this call.
    gCapabilities.reset();
}

bool GLContext::isDisplayUnavailableForTesting() noexcept { return gDisplayUnavailable; }

bool GLContext::makeCurrent(Ref<OBError>* error) {
    if (tCurrent == this) return true;
    EGLDisplay display = sharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return false;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
        fail(error, GLContextErrorNotCurrent, eglErrorText("The OpenGL ES context could not be made current"));
        return false;
    }
    // Set only after EGL has accepted the binding, so a failure leaves the previous context
    // recorded.
    tCurrent = this;
    return true;
}

bool GLContext::isCurrent() const noexcept { return tCurrent == this; }

GLContext* GLContext::current() noexcept { return tCurrent; }

void GLContext::clearCurrent() noexcept {
    // Asks EGL for the display in use rather than sharedDisplay, so unbinding still works while
    // the test switch is on.
    if (EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrent = nullptr;
}

GLRecordingShim& GLContext::startRecording() {
    _recording = std::make_unique<GLRecordingShim>(*_driver);
    _active = _recording.get();
    return *_recording;
}

void GLContext::stopRecording() {
    // The pointer goes back to the driver before the shim is destroyed, so gl() never refers to a
    // dead table. References from startRecording end here.
    _active = _driver.get();
    _recording.reset();
}

bool GLContext::checkSize(int64_t width, int64_t height, Ref<OBError>* error) const {
    int64_t side = std::min<int64_t>({_capabilities.maxTextureSize, _capabilities.maxViewportWidth,
                                      _capabilities.maxViewportHeight, int64_t(GFImageMaximumPixelSide)});
    // The side checks come first and short-circuit, so the product is formed only from positive,
    // bounded values. A height of 1 << 40 is refused before any multiplication.
    bool fits = width > 0 && height > 0 && width <= side && height <= side &&
                uint64_t(width) * uint64_t(height) <= GFImageMaximumPixelCount;
    if (!fits) {
        char text[200];
        std::snprintf(text, sizeof text, "A %lld × %lld buffer is past the limits of this context (%lld a side).",
                      (long long)width, (long long)height, (long long)side);
        fail(error, GLContextErrorTooLarge, text);
    }
    return fits;
}

void GLContext::obRegister(OBRegistry& r) { r.def<GLContext, OBObject>("GLContext"); }
