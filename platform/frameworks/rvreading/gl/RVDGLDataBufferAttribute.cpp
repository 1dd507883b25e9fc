/*
 * Checks the arguments for a vertex attribute before one is made, and registers the class with the
 * object runtime. The constructor is private, so callers outside can rely on each attribute having
 * float values and one to four components per vertex.
 */
#include "RVDGLDataBufferAttribute.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDGLDataBufferAttribute);

Ref<RVDGLDataBufferAttribute> RVDGLDataBufferAttribute::make(std::string name, GLenum bufferUsage, GLenum dataType,
                                                             bool normalized, GLint componentCount) {
    bool usage = bufferUsage == GL_STATIC_DRAW || bufferUsage == GL_DYNAMIC_DRAW || bufferUsage == GL_STREAM_DRAW;
    // An empty name is refused too, since attributes are matched to the shader's by name.
    if (!usage || dataType != GL_FLOAT || componentCount < 1 || componentCount > 4 || name.empty()) return nullptr;
    return adopt(new RVDGLDataBufferAttribute(std::move(name), bufferUsage, dataType, normalized, componentCount));
}

void RVDGLDataBufferAttribute::obRegister(OBRegistry& r) {
    r.def<RVDGLDataBufferAttribute, OBObject>("RVDGLDataBufferAttribute")
        .exposed("name", &RVDGLDataBufferAttribute::name)
        .exposed("bufferUsage", &RVDGLDataBufferAttribute::bufferUsage)
        .exposed("componentCount", &RVDGLDataBufferAttribute::componentCount);
}
