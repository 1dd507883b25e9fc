/*
 * Holds vertex data for drawing: a list of attributes, each with its float values in memory and up
 * to two GL buffers, and an optional list of indices. Setters write to memory and mark the
 * attribute as changed; the values reach GL through an explicit update or at the next draw whose
 * shader has that attribute. The mesh and rectangle makers build on the general one and fill in
 * indices or corners. Teardown deletes the GL buffers and ends drawing, while the values in memory
 * stay readable.
 */
#include "RVDGLDataBuffer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <algorithm>
#include <cmath>
#include <utility>

OB_REGISTERS(RVDGLDataBuffer);

namespace {

// Gives the makers one way to fail: null, with the reason stored if the caller passed a place for
// it. The error code is the same for all of these refusals, so just the text tells them apart.
Ref<RVDGLDataBuffer> refuse(Ref<OBError>* error, const std::string& why) {
    if (error) *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge, why);
    return nullptr;
}

}  // namespace

// Needs a current context, which the buffer keeps for its later GL calls. The checks come before
// any attribute is changed, so after a refusal the caller can use the same attributes again.
Ref<RVDGLDataBuffer> RVDGLDataBuffer::make(std::vector<Ref<RVDGLDataBufferAttribute>> attributes, size_t vertexCount,
                                           size_t indexElementCount, bool doubleBuffered, Ref<OBError>* error) {
    GLContext* context = requireCurrentContext("A data buffer", error);
    if (!context) return nullptr;
    if (vertexCount == 0 || vertexCount > maximumVertexCount)
        return refuse(error, "A data buffer holds 1 to " + std::to_string(maximumVertexCount) + " vertices.");
    // Indices are stored as 16-bit GLushort values, which cannot number as many vertices as a
    // plain list may hold.
    if (indexElementCount > 0 && vertexCount > maximumIndexedVertexCount)
        return refuse(error, "An indexed data buffer holds at most " + std::to_string(maximumIndexedVertexCount) +
                                 " vertices.");
    if (indexElementCount > 4 * maximumVertexCount) return refuse(error, "The index list is too long.");
    // Values already present mean the attribute was given to a buffer before. Sharing it would let
    // two buffers with different vertex counts write to the same storage.
    for (const auto& attribute : attributes)
        if (!attribute || !attribute->_values.empty()) return refuse(error, "An attribute is missing or already used.");
    Ref<RVDGLDataBuffer> buffer = adopt(new RVDGLDataBuffer(context));
    // This both zeroes the values and marks the attribute as used. Four vertices of two components
    // take eight floats, packed vertex after vertex.
    for (auto& attribute : attributes) attribute->_values.assign(vertexCount * size_t(attribute->componentCount()), 0.f);
    buffer->_attributes = std::move(attributes);
    buffer->_vertexCount = vertexCount;
    // Until they are set, the indices all point at vertex 0.
    buffer->_indices.assign(indexElementCount, 0);
    buffer->_doubleBuffered = doubleBuffered;
    return buffer;
}

// Builds an indexed grid of vertices numbered row by row, to be drawn as one triangle strip. The
// caller still has to fill in the attribute values; here just the indices are set.
Ref<RVDGLDataBuffer> RVDGLDataBuffer::makeWithMeshSize(std::vector<Ref<RVDGLDataBufferAttribute>> attributes,
                                                       GFSize meshSize, Ref<OBError>* error) {
    double w = std::floor(meshSize.width), h = std::floor(meshSize.height);
    // Written as a negated test so that NaN is refused too. The product is checked as a double,
    // before the conversion to size_t, so a huge or infinite size cannot overflow it.
    if (!(w >= 2 && h >= 2) || w * h > double(maximumIndexedVertexCount))
        return refuse(error, "A mesh has at least 2 × 2 and at most " + std::to_string(maximumIndexedVertexCount) +
                                 " vertices.");
    size_t columns = size_t(w), rows = size_t(h);
    // Each row pair as a strip, joined to the next by two repeated indices (degenerate triangles).
    size_t elements = (rows - 1) * columns * 2 + (rows - 2) * 2;
    Ref<RVDGLDataBuffer> buffer = make(std::move(attributes), columns * rows, elements, false, error);
    if (!buffer) return nullptr;
    size_t at = 0;
    for (size_t row = 0; row + 1 < rows; ++row) {
        // Repeats the first index of this row pair. With the repeat at the end of the pair before,
        // the joint adds two indices, an even number, so the triangles keep their facing from row
        // to row.
        if (row > 0) buffer->_indices[at++] = GLushort(row * columns);
        for (size_t column = 0; column < columns; ++column) {
            buffer->_indices[at++] = GLushort(row * columns + column);
            buffer->_indices[at++] = GLushort((row + 1) * columns + column);
        }
        // Repeats the last index of this row pair, except after the final one, where nothing
        // follows to be joined.
        if (row + 2 < rows) buffer->_indices[at++] = GLushort((row + 1) * columns + columns - 1);
    }
    return buffer;
}

// Makes a rectangle of four vertices with a position and a texture coordinate each, and no
// indices. There is no error to fill in; null is the one sign of failure.
Ref<RVDGLDataBuffer> RVDGLDataBuffer::makeWithVertexRect(GFRect vertexRect, GFRect textureRect, bool textureFlipped) {
    Ref<RVDGLDataBuffer> buffer =
        make({RVDGLDataBufferAttribute::make(kRVDGLShaderAttributePosition, GL_STATIC_DRAW, GL_FLOAT, false, 2),
              RVDGLDataBufferAttribute::make(kRVDGLShaderAttributeTexCoord, GL_STATIC_DRAW, GL_FLOAT, false, 2)},
             4, 0, false);
    if (!buffer) return nullptr;
    // The attributes keep the order in which they were passed to make, so the position is first.
    RVDGLDataBufferAttribute* position = buffer->_attributes[0].get();
    RVDGLDataBufferAttribute* texCoord = buffer->_attributes[1].get();
    GFFloat x0 = vertexRect.origin.x, y0 = vertexRect.origin.y;
    GFFloat x1 = x0 + vertexRect.size.width, y1 = y0 + vertexRect.size.height;
    GFFloat s0 = textureRect.origin.x, t0 = textureRect.origin.y;
    GFFloat s1 = s0 + textureRect.size.width, t1 = t0 + textureRect.size.height;
    // Swapping the two ends turns the texture upside down and leaves the positions alone: for a
    // unit texture the y0 edge then gets t = 1.
    if (textureFlipped) std::swap(t0, t1);
    // The order is that of a triangle strip: both corners at y0, then both at y1. Going round the
    // rectangle instead would leave part of it undrawn.
    const GFPoint corners[4][2] = {{{x0, y0}, {s0, t0}}, {{x1, y0}, {s1, t0}}, {{x0, y1}, {s0, t1}}, {{x1, y1}, {s1, t1}}};
    for (size_t i = 0; i < 4; ++i) {
        buffer->setGLPoint2D_forAttribute_atIndex(corners[i][0], position, i);
        buffer->setGLPoint2D_forAttribute_atIndex(corners[i][1], texCoord, i);
    }
    return buffer;
}

RVDGLDataBuffer::~RVDGLDataBuffer() { teardown(); }

// May be called more than once, as the destructor calls it again. Each name is set to 0 as it is
// collected, so a second call finds nothing and makes no GL call. From here on drawing does
// nothing.
void RVDGLDataBuffer::teardown() {
    _tornDown = true;
    std::vector<GLuint> names;
    for (const auto& attribute : _attributes)
        for (GLuint& name : attribute->_buffers)
            if (name) names.push_back(std::exchange(name, 0));
    if (_indexBuffer) names.push_back(std::exchange(_indexBuffer, 0));
    // Deletion goes through withContext because teardown can come at a time when the buffer's
    // context is not the current one.
    if (!names.empty())
        withContext([&](GLFunctions& gl) { gl.glDeleteBuffers(GLsizei(names.size()), names.data()); });
}

// Compares by identity, not by name, and null is not owned. The methods taking an attribute rely
// on this, since an attribute of another buffer may have fewer values than this one's vertex
// count.
bool RVDGLDataBuffer::owns(const RVDGLDataBufferAttribute* attribute) const {
    return attribute && std::any_of(_attributes.begin(), _attributes.end(),
                                    [&](const auto& a) { return a.get() == attribute; });
}

// Gives the first match or null. The buffer keeps its own reference, and the pointer returned
// carries none.
RVDGLDataBufferAttribute* RVDGLDataBuffer::vertexAttributeNamed(std::string_view name) const {
    for (const auto& attribute : _attributes)
        if (attribute->name() == name) return attribute.get();
    return nullptr;
}

// The public setters all end here. A vertex out of range or an attribute of another buffer is
// ignored without a sign to the caller.
void RVDGLDataBuffer::setValues_forAttribute_atIndex(const float* values, size_t count,
                                                     RVDGLDataBufferAttribute* attribute, size_t index) {
    if (index >= _vertexCount || !owns(attribute)) return;
    size_t components = size_t(attribute->componentCount());
    // Values are packed, so vertex 3 of a two-component attribute starts at float 6.
    float* to = attribute->_values.data() + index * components;
    // Components without a value become 0, the fourth included, and surplus values are dropped. A
    // 2D point in a four-component attribute is stored as (x, y, 0, 0).
    for (size_t i = 0; i < components; ++i) to[i] = i < count ? values[i] : 0.f;
    attribute->_dirty = true;
}

void RVDGLDataBuffer::setGLfloat_forAttribute_atIndex(float value, RVDGLDataBufferAttribute* attribute,
                                                      size_t index) {
    setValues_forAttribute_atIndex(&value, 1, attribute, index);
}

void RVDGLDataBuffer::setGLPoint2D_forAttribute_atIndex(GFPoint value, RVDGLDataBufferAttribute* attribute,
                                                        size_t index) {
    const float values[2] = {float(value.x), float(value.y)};
    setValues_forAttribute_atIndex(values, 2, attribute, index);
}

void RVDGLDataBuffer::setGLPoint3D_forAttribute_atIndex(float x, float y, float z,
                                                        RVDGLDataBufferAttribute* attribute, size_t index) {
    const float values[3] = {x, y, z};
    setValues_forAttribute_atIndex(values, 3, attribute, index);
}

void RVDGLDataBuffer::setGLPoint4D_forAttribute_atIndex(float x, float y, float z, float w,
                                                        RVDGLDataBufferAttribute* attribute, size_t index) {
    const float values[4] = {x, y, z, w};
    setValues_forAttribute_atIndex(values, 4, attribute, index);
}

// Ignores a place beyond the list and a vertex that does not exist. The second check also keeps
// the conversion to GLushort from cutting off bits, as indexed buffers are limited in size when
// made.
void RVDGLDataBuffer::setIndexElement_atIndex(size_t element, size_t index) {
    if (index < _indices.size() && element < _vertexCount) _indices[index] = GLushort(element);
}

// Reads the copy in memory, not GL, so values set but not yet uploaded are seen. An unknown
// attribute or vertex gives an empty list.
std::vector<float> RVDGLDataBuffer::valuesOfAttribute_atIndex(const RVDGLDataBufferAttribute* attribute,
                                                              size_t index) const {
    if (index >= _vertexCount || !owns(attribute)) return {};
    size_t components = size_t(attribute->componentCount());
    auto from = attribute->_values.begin() + std::ptrdiff_t(index * components);
    return {from, from + std::ptrdiff_t(components)};
}

// The block runs first, so what it sets is part of this upload. The attributes listed are uploaded
// even if unchanged; others changed in the block wait for a draw that uses them.
void RVDGLDataBuffer::updateDataBufferAttributes_withBlock(const std::vector<RVDGLDataBufferAttribute*>& attributes,
                                                           const std::function<void()>& block) {
    if (block) block();
    for (RVDGLDataBufferAttribute* attribute : attributes)
        if (owns(attribute)) upload(*attribute);
}

void RVDGLDataBuffer::upload(RVDGLDataBufferAttribute& attribute) {
    GLFunctions& gl = this->gl();
    // With double buffering, the new values go to the buffer that was not drawn from last, leaving
    // that one untouched for draws still under way. The first upload finds no buffer yet and fills
    // the current slot; later ones alternate between the two.
    int slot = _doubleBuffered && attribute._buffers[attribute._drawn] ? 1 - attribute._drawn : attribute._drawn;
    if (!attribute._buffers[slot]) gl.glGenBuffers(1, &attribute._buffers[slot]);
    gl.glBindBuffer(GL_ARRAY_BUFFER, attribute._buffers[slot]);
    // The attribute's whole array is sent, however few vertices were changed.
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(attribute._values.size() * sizeof(float)), attribute._values.data(),
                    attribute.bufferUsage());
    attribute._drawn = slot;
    attribute._dirty = false;
}

void RVDGLDataBuffer::drawWithShader(RVDGLShader* shader) {
    drawWithShader_range(shader, 0, _indices.empty() ? _vertexCount : _indices.size());
}

// The range counts indices where there are any, otherwise vertices.
void RVDGLDataBuffer::drawWithShader_range(RVDGLShader* shader, size_t first, size_t count) {
    size_t total = _indices.empty() ? _vertexCount : _indices.size();
    // The shader is put in use before anything is set up, and one that cannot be used draws
    // nothing. An empty or out-of-range start ends here too, which keeps the subtraction below
    // from wrapping round.
    if (_tornDown || !shader || !shader->use() || first >= total) return;
    // Cut to what is left, without adding first and count, which could overflow: of 14 indices,
    // starting at 10 and asking for 100 draws 4.
    count = std::min(count, total - first);
    GLFunctions& gl = this->gl();
    for (const auto& attribute : _attributes) {
        GLint location = shader->attributeLocation(attribute->name());
        // An attribute the shader does not have is skipped before its upload, and so stays marked
        // as changed for a later shader.
        if (location < 0) continue;
        // Before the bind, because an upload can switch which of the two buffers is the one to
        // draw from.
        if (attribute->_dirty) upload(*attribute);
        gl.glBindBuffer(GL_ARRAY_BUFFER, attribute->_buffers[attribute->_drawn]);
        gl.glEnableVertexAttribArray(GLuint(location));
        // A stride of 0 means tightly packed values, and the null pointer is an offset of 0 into
        // the buffer just bound.
        gl.glVertexAttribPointer(GLuint(location), attribute->componentCount(), GL_FLOAT,
                                 attribute->isNormalized() ? GL_TRUE : GL_FALSE, 0, nullptr);
    }
    if (_indices.empty()) {
        gl.glDrawArrays(_drawMode, GLint(first), GLsizei(count));
    } else {
        // The index list is uploaded once, at the first indexed draw, so it has to be complete by
        // then.
        if (!_indexBuffer) {
            gl.glGenBuffers(1, &_indexBuffer);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(GLushort)), _indices.data(),
                            GL_STATIC_DRAW);
        }
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        // GL takes the start as a byte offset into the bound index buffer: starting at index 6
        // gives 12.
        gl.glDrawElements(_drawMode, GLsizei(count), GL_UNSIGNED_SHORT,
                          reinterpret_cast<const void*>(first * sizeof(GLushort)));
    }
    // Found again rather than kept, so a frame's draws allocate nothing.
    for (const auto& attribute : _attributes)
        if (GLint location = shader->attributeLocation(attribute->name()); location >= 0)
            gl.glDisableVertexAttribArray(GLuint(location));
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace {

// The first n values of a vertex, 0 where it has fewer.
std::vector<float> firstValues(std::vector<float> values, size_t n) {
    // Pads with zeros up to n and does not shorten a longer list. The callers can therefore read n
    // values even when the lookup came back empty.
    values.resize(std::max(values.size(), n));
    return values;
}

}  // namespace

// An unknown attribute or vertex reads as (0, 0), the same as a vertex holding zeros. The 3D and
// 4D forms behave alike.
GFPoint RVDGLDataBuffer::GLPoint2DForAttribute_atIndex(const RVDGLDataBufferAttribute* attribute,
                                                       size_t index) const {
    std::vector<float> v = firstValues(valuesOfAttribute_atIndex(attribute, index), 2);
    return GFPointMake(v[0], v[1]);
}

RVDGLPoint3D RVDGLDataBuffer::GLPoint3DForAttribute_atIndex(const RVDGLDataBufferAttribute* attribute,
                                                            size_t index) const {
    std::vector<float> v = firstValues(valuesOfAttribute_atIndex(attribute, index), 3);
    return {v[0], v[1], v[2]};
}

RVDGLPoint4D RVDGLDataBuffer::GLPoint4DForAttribute_atIndex(const RVDGLDataBufferAttribute* attribute,
                                                            size_t index) const {
    std::vector<float> v = firstValues(valuesOfAttribute_atIndex(attribute, index), 4);
    return {v[0], v[1], v[2], v[3]};
}

namespace {

// This and the two makers below are the registered forms. They leave out the error, so a refused
// buffer is simply null.
Ref<RVDGLDataBuffer> initWithVertexAttributes(std::vector<Ref<RVDGLDataBufferAttribute>> attributes,
                                              size_t vertexCount, size_t indexElementCount, bool doubleBuffered) {
    return RVDGLDataBuffer::make(std::move(attributes), vertexCount, indexElementCount, doubleBuffered);
}

Ref<RVDGLDataBuffer> initWithMeshSize(std::vector<Ref<RVDGLDataBufferAttribute>> attributes, GFSize meshSize) {
    return RVDGLDataBuffer::makeWithMeshSize(std::move(attributes), meshSize);
}

Ref<RVDGLDataBuffer> initWithVertexRect(GFRect vertexRect, GFRect textureRect) {
    return RVDGLDataBuffer::makeWithVertexRect(vertexRect, textureRect);
}

// The cast is unchecked: the functions below must be called on an RVDGLDataBuffer, the class they
// are registered for.
RVDGLDataBuffer* self(OBObject* object) { return static_cast<RVDGLDataBuffer*>(object); }

void setGLfloat(OBObject* object, OBSel, float value, RVDGLDataBufferAttribute* attribute, size_t index) {
    self(object)->setGLfloat_forAttribute_atIndex(value, attribute, index);
}

// Converts to float, the type the values are stored in, and then takes the same path as
// setGLfloat.
void setGFFloat(OBObject* object, OBSel, GFFloat value, RVDGLDataBufferAttribute* attribute, size_t index) {
    self(object)->setGLfloat_forAttribute_atIndex(float(value), attribute, index);
}

void setGLPoint3D(OBObject* object, OBSel, RVDGLPoint3D p, RVDGLDataBufferAttribute* attribute, size_t index) {
    self(object)->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, attribute, index);
}

void setGLPoint4D(OBObject* object, OBSel, RVDGLPoint4D p, RVDGLDataBufferAttribute* attribute, size_t index) {
    self(object)->setGLPoint4D_forAttribute_atIndex(p.x, p.y, p.z, p.w, attribute, index);
}

RVDGLDataBufferAttribute* attributeNamed(OBObject* object, OBSel, const std::string& name) {
    return self(object)->vertexAttributeNamed(name);
}

// Without a block the listed attributes are still uploaded.
void updateDataBufferAttributes(OBObject* object, OBSel, std::vector<RVDGLDataBufferAttribute*> attributes,
                                std::function<void()> block) {
    self(object)->updateDataBufferAttributes_withBlock(attributes, block ? block : [] {});
}

}  // namespace

// Selectors whose arguments differ from those of the member functions go through the free
// functions above, such as 3D and 4D points passed as one value. The others are bound to the
// members directly.
void RVDGLDataBuffer::obRegister(OBRegistry& r) {
    r.def<RVDGLDataBuffer, OBObject>("RVDGLDataBuffer")
        .classMethod("initWithVertexAttributes:vertexCount:indexElementCount:doubleBuffered:",
                     &initWithVertexAttributes)
        .classMethod("initWithVertexAttributes:meshSize:", &initWithMeshSize)
        .classMethod("initWithVertexRect:textureRect:", &initWithVertexRect)
        .classMethod("initWithVertexRect:textureRect:textureFlipped:", &RVDGLDataBuffer::makeWithVertexRect)
        .exposed("vertexCount", &RVDGLDataBuffer::vertexCount)
        .function("vertexAttributeNamed:", &attributeNamed)
        .function("setGLfloat:forAttribute:atIndex:", &setGLfloat)
        .function("setGFFloat:forAttribute:atIndex:", &setGFFloat)
        .exposed("setGLPoint2D:forAttribute:atIndex:", &RVDGLDataBuffer::setGLPoint2D_forAttribute_atIndex)
        .exposed("GLPoint2DForAttribute:atIndex:", &RVDGLDataBuffer::GLPoint2DForAttribute_atIndex)
        .function("setGLPoint3D:forAttribute:atIndex:", &setGLPoint3D)
        .function("setGLPoint4D:forAttribute:atIndex:", &setGLPoint4D)
        .exposed("GLPoint3DForAttribute:atIndex:", &RVDGLDataBuffer::GLPoint3DForAttribute_atIndex)
        .exposed("GLPoint4DForAttribute:atIndex:", &RVDGLDataBuffer::GLPoint4DForAttribute_atIndex)
        .exposed("setIndexElement:atIndex:", &RVDGLDataBuffer::setIndexElement_atIndex)
        .function("updateDataBufferAttributes:withBlock:", &updateDataBufferAttributes)
        .exposed("drawWithShader:", &RVDGLDataBuffer::drawWithShader)
        .exposed("teardown", &RVDGLDataBuffer::teardown)
        .exposed("setDrawMode:", &RVDGLDataBuffer::setDrawMode);
}
