#pragma once
// One named vertex attribute of a data buffer: its usage (static 35044 or dynamic 35048),
// its components per vertex and the values, kept on the CPU until the buffer draws. Values
// are floats; other data types are refused.

#include "platform/core/OBObject.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

class OBRegistry;

class RVDGLDataBufferAttribute : public OBObject {
public:
    // "initWithName:bufferUsage:dataType:normalized:componentCount:"; null for a count outside 1…4,
    // a usage other than static, dynamic or stream, or a type other than GL_FLOAT.
    static Ref<RVDGLDataBufferAttribute> make(std::string name, GLenum bufferUsage, GLenum dataType, bool normalized,
                                              GLint componentCount);

    const std::string& name() const noexcept { return _name; }
    GLenum bufferUsage() const noexcept { return _usage; }
    GLenum dataType() const noexcept { return _dataType; }
    bool isNormalized() const noexcept { return _normalized; }
    GLint componentCount() const noexcept { return _components; }
    const std::vector<float>& values() const noexcept { return _values; }

    static void obRegister(OBRegistry&);

private:
    friend class RVDGLDataBuffer;
    RVDGLDataBufferAttribute(std::string name, GLenum usage, GLenum dataType, bool normalized, GLint components)
        : _name(std::move(name)), _usage(usage), _dataType(dataType), _normalized(normalized),
          _components(components) {}

    std::string _name;
    GLenum _usage, _dataType;
    bool _normalized;
    GLint _components;
    std::vector<float> _values;  // vertex count × components, set by the buffer
    GLuint _buffers[2] = {0, 0}; // the second only when double-buffered
    int _drawn = 0;              // which of the two the next draw reads
    bool _dirty = true;
};
