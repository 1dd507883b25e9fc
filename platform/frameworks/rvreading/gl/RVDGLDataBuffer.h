#pragma once
// Vertex buffers of named attributes, drawn with a shader (each attribute to the shader's
// attribute of the same name). Values are set on the CPU and sent to GL at the next draw;
// a double-buffered buffer writes a batch update into the GL buffer the previous frame did
// not read. A mesh of w × h vertices is drawn as one triangle strip through an index list.
// Vertex and index counts are bounded before anything is allocated.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLObject.h"

#include <functional>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class RVDGLShader;

class RVDGLDataBuffer : public OBObject, public RVDGLObject {
public:
    // The most vertices of one buffer, and of one drawn through 16-bit indices.
    static constexpr size_t maximumVertexCount = size_t(1) << 21;
    static constexpr size_t maximumIndexedVertexCount = 65536;

    // "initWithVertexAttributes:vertexCount:indexElementCount:doubleBuffered:" in the current context.
    static Ref<RVDGLDataBuffer> make(std::vector<Ref<RVDGLDataBufferAttribute>> attributes, size_t vertexCount,
                                     size_t indexElementCount, bool doubleBuffered, Ref<OBError>* error = nullptr);
    // "initWithVertexAttributes:meshSize:": a strip over a grid of width × height vertices.
    static Ref<RVDGLDataBuffer> makeWithMeshSize(std::vector<Ref<RVDGLDataBufferAttribute>> attributes,
                                                 GFSize meshSize, Ref<OBError>* error = nullptr);
    // "initWithVertexRect:textureRect:textureFlipped:": a quad of position (x, y) and texture
    // coordinate, corners in strip order lower left, lower right, upper left, upper right.
    static Ref<RVDGLDataBuffer> makeWithVertexRect(GFRect vertexRect, GFRect textureRect, bool textureFlipped = false);
    ~RVDGLDataBuffer() override;

    size_t vertexCount() const noexcept { return _vertexCount; }
    const std::vector<GLushort>& indices() const noexcept { return _indices; }
    GLenum drawMode() const noexcept { return _drawMode; }
    void setDrawMode(GLenum mode) noexcept { _drawMode = mode; }
    bool isDoubleBuffered() const noexcept { return _doubleBuffered; }
    RVDGLDataBufferAttribute* vertexAttributeNamed(std::string_view name) const;

    // Each sets the values of one vertex; an index past the vertices or an attribute of another
    // buffer is ignored. Components past the attribute's count are dropped, missing ones are 0.
    void setValues_forAttribute_atIndex(const float* values, size_t count, RVDGLDataBufferAttribute* attribute,
                                        size_t index);
    void setGLfloat_forAttribute_atIndex(float value, RVDGLDataBufferAttribute* attribute, size_t index);
    void setGLPoint2D_forAttribute_atIndex(GFPoint value, RVDGLDataBufferAttribute* attribute, size_t index);
    void setGLPoint3D_forAttribute_atIndex(float x, float y, float z, RVDGLDataBufferAttribute* attribute,
                                           size_t index);
    void setGLPoint4D_forAttribute_atIndex(float x, float y, float z, float w, RVDGLDataBufferAttribute* attribute,
                                           size_t index);
    // One element of the index list (an index past the list or a value past the vertices is ignored).
    void setIndexElement_atIndex(size_t element, size_t index);
    // The values of one vertex.
    std::vector<float> valuesOfAttribute_atIndex(const RVDGLDataBufferAttribute* attribute, size_t index) const;
    // "updateDataBufferAttributes:withBlock:": the block sets values; the attributes are then sent
    // as one batch (into the other GL buffer when double-buffered).
    void updateDataBufferAttributes_withBlock(const std::vector<RVDGLDataBufferAttribute*>& attributes,
                                              const std::function<void()>& block);
    // "drawWithShader:": the whole buffer; nothing for an invalid shader.
    void drawWithShader(RVDGLShader* shader);
    // The vertices (or index elements) first … first + count.
    void drawWithShader_range(RVDGLShader* shader, size_t first, size_t count);

    static void obRegister(OBRegistry&);

private:
    RVDGLDataBuffer(GLContext* context) : RVDGLObject(context) {}
    bool owns(const RVDGLDataBufferAttribute* attribute) const;
    void upload(RVDGLDataBufferAttribute& attribute);

    std::vector<Ref<RVDGLDataBufferAttribute>> _attributes;
    size_t _vertexCount = 0;
    std::vector<GLushort> _indices;
    GLuint _indexBuffer = 0;
    GLenum _drawMode = GL_TRIANGLE_STRIP;
    bool _doubleBuffered = false;
};
