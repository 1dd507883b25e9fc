/*
 * Finds the calling thread's context for makers, and runs GL work in an object's own context
 * before restoring the thread's earlier state.
 */
#include "RVDGLObject.h"

#include "platform/core/OBError.h"

#include <string>

GLContext* RVDGLObject::requireCurrentContext(std::string_view what, Ref<OBError>* error) {
    GLContext* context = GLContext::current();
    if (!context && error)
        *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorNotCurrent,
                               std::string(what) + " needs a current GL context.");
    return context;
}

void RVDGLObject::withContext(const std::function<void(GLFunctions&)>& work) const {
    if (!_context) return;
    // Held, so the work cannot free it before it is restored.
    Ref<GLContext> previous(GLContext::current());
    // A failed switch skips the work silently.
    if (previous.get() != _context.get() && !_context->makeCurrent()) return;
    work(_context->gl());
    if (previous && previous.get() != _context.get()) previous->makeCurrent();
    else if (!previous) GLContext::clearCurrent();
}
