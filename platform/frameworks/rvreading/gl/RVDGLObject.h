#pragma once
// What every GL object of the kit keeps: the context it was made in, held so that the
// object can be freed there (made current for the purpose) however late it goes.

#include "platform/core/OBObject.h"
#include "platform/gl/GLContext.h"

#include <functional>
#include <string_view>

class OBError;

class RVDGLObject {
public:
    // The calling thread's current context, or null and an error naming `what`.
    static GLContext* requireCurrentContext(std::string_view what, Ref<OBError>* error);

    explicit RVDGLObject(GLContext* context) : _context(context) {}
    RVDGLObject(const RVDGLObject&) = delete;
    RVDGLObject& operator=(const RVDGLObject&) = delete;

    GLContext* context() const noexcept { return _context.get(); }
    GLFunctions& gl() const noexcept { return _context->gl(); }
    // Runs `work` with the object's context current, then puts the previous one back.
    void withContext(const std::function<void(GLFunctions&)>& work) const;

private:
    Ref<GLContext> _context;
};
