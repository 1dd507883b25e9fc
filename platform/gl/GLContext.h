#pragma once
// An OpenGL ES 2 context with no window: surfaceless EGL on Mesa (llvmpipe where no GPU
// is present). Drawing goes into frame buffers the callers make; the pixels are read back.
// Where no EGL display or context can be had, making one fails with a clear error and
// the capabilities say "none"; nothing else is attempted.

#include "platform/core/OBObject.h"
#include "platform/gl/GLFunctions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class GLRecordingShim;

inline constexpr std::string_view GLContextErrorDomain = "GLContextErrorDomain";

enum GLContextErrorCode : int64_t {
    GLContextErrorNoDisplay = 1,         // no EGL, or the display could not be initialised
    GLContextErrorNoConfiguration = 2,   // no ES 2 configuration
    GLContextErrorNoContext = 3,         // the context could not be made
    GLContextErrorNotCurrent = 4,        // the context could not be made current
    GLContextErrorTooLarge = 5,          // a size past the context's or the images' limits
    GLContextErrorIncomplete = 6,        // a frame buffer the driver will not draw into
};

// What the GL of this machine can do; all zero and empty ("none") without one.
struct GLCapabilities {
    bool available = false;
    std::string vendor, renderer, version;
    int64_t maxTextureSize = 0;
    int64_t maxRenderbufferSize = 0;
    int64_t maxViewportWidth = 0, maxViewportHeight = 0;
    int64_t maxTextureUnits = 0;
    int64_t maxVertexAttributes = 0;

    // "none", or the renderer and its version.
    std::string summary() const;
};

class GLContext : public OBObject {
public:
    // A new ES 2 context; null and the error when there is none to be had.
    static Ref<GLContext> make(Ref<OBError>* error = nullptr);
    ~GLContext() override;

    // The machine's capabilities, asked once of a context made for the purpose.
    static const GLCapabilities& sharedCapabilities();
    // Tests: behave as if no EGL display existed (and forget the capabilities asked so far).
    static void setDisplayUnavailableForTesting(bool unavailable);
    static bool isDisplayUnavailableForTesting() noexcept;

    // Makes this the calling thread's current context; false and the error when it cannot.
    bool makeCurrent(Ref<OBError>* error = nullptr);
    bool isCurrent() const noexcept;
    // The calling thread's current context of ours, if any.
    static GLContext* current() noexcept;
    // Leaves the calling thread with no current context.
    static void clearCurrent() noexcept;

    // The table every call goes through (the recording shim while one is installed).
    GLFunctions& gl() noexcept { return *_active; }
    // The driver's table under any shim.
    GLFunctions& driver() noexcept { return *_driver; }
    // Installs a recording shim over the driver's table (replacing an earlier one) and answers it.
    GLRecordingShim& startRecording();
    // The shim installed, or null.
    GLRecordingShim* recording() noexcept { return _recording.get(); }
    void stopRecording();

    const GLCapabilities& capabilities() const noexcept { return _capabilities; }
    // Whether a width × height colour buffer may be made or read here: within the context's
    // texture and viewport limits and the drawing layer's image limits; otherwise the error.
    bool checkSize(int64_t width, int64_t height, Ref<OBError>* error = nullptr) const;

    static void obRegister(OBRegistry&);

private:
    GLContext(void* context);
    void readCapabilities();

    void* _context;
    std::unique_ptr<GLFunctions> _driver;
    std::unique_ptr<GLRecordingShim> _recording;
    GLFunctions* _active;
    GLCapabilities _capabilities;
};
