/*
 * Tests data buffers against a recording GL shim: the index list of a mesh strip, batch updates of
 * a double-buffered buffer, and refused sizes. The update test reads the shim's call log to see
 * which GL buffer each batch went to, so it clears the log before each frame.
 */
#include "RVDGLDataBuffer.h"

#include "platform/core/OBError.h"

#include <cmath>
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

namespace {

using RVDGLDataBufferTest = RVDGLTest;

Ref<RVDGLDataBufferAttribute> position(GLenum usage = GL_STATIC_DRAW) {
    return RVDGLDataBufferAttribute::make(kRVDGLShaderAttributePosition, usage, GL_FLOAT, false, 2);
}

}  // namespace

TEST_F(RVDGLDataBufferTest, A13By13MeshIsOneStripJoinedByRepeatedIndices) {
    Ref<RVDGLDataBuffer> mesh = RVDGLDataBuffer::makeWithMeshSize({position()}, {13, 13});
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 169u);
    const std::vector<GLushort>& i = mesh->indices();
    // Thirteen rows of vertices form 12 row pairs of 26 indices each, with 11 joins of two extra
    // indices between them: 312 + 22 = 334.
    ASSERT_EQ(i.size(), 12u * 26 + 11 * 2);
    // Row 0 to 1, the join (25, 13), row 1 to 2 … and the last pair of the last row pair.
    EXPECT_EQ(std::vector<GLushort>(i.begin(), i.begin() + 4), (std::vector<GLushort>{0, 13, 1, 14}));
    // The first row pair ends with 12, 25; the join repeats 25 and 13; the next pair starts with
    // 13, 26. Every triangle across the join has a repeated vertex, so it has no area and draws
    // nothing.
    EXPECT_EQ(std::vector<GLushort>(i.begin() + 24, i.begin() + 30), (std::vector<GLushort>{12, 25, 25, 13, 13, 26}));
    EXPECT_EQ(std::vector<GLushort>(i.end() - 2, i.end()), (std::vector<GLushort>{155, 168}));
    // Every triangle of the strip is either degenerate or made of neighbours in the grid.
    for (size_t k = 2; k < i.size(); ++k) {
        int a = i[k - 2], b = i[k - 1], c = i[k];
        if (a == b || b == c || a == c) continue;
        // An index divided by 13 gives its row, so a triangle with area may span two adjacent rows
        // at most.
        EXPECT_LE(std::max({a, b, c}) / 13 - std::min({a, b, c}) / 13, 1) << k;
    }
}

TEST_F(RVDGLDataBufferTest, ValuesAndBatchUpdatesOfADoubleBufferedBuffer) {
    Ref<RVDGLDataBufferAttribute> dynamic = position(GL_DYNAMIC_DRAW);
    Ref<RVDGLDataBuffer> buffer = RVDGLDataBuffer::make({dynamic}, 3, 0, true);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->vertexAttributeNamed(kRVDGLShaderAttributePosition), dynamic.get());
    EXPECT_EQ(buffer->vertexAttributeNamed("Speed"), nullptr);
    std::vector<std::string> bound;
    for (int frame = 0; frame < 3; ++frame) {
        shim->clearCalls();
        buffer->updateDataBufferAttributes_withBlock({dynamic.get()}, [&] {
            for (size_t v = 0; v < 3; ++v)
                buffer->setGLPoint2D_forAttribute_atIndex({double(frame), double(v)}, dynamic.get(), v);
            buffer->setGLPoint2D_forAttribute_atIndex({9, 9}, dynamic.get(), 3);  // past the vertices: ignored
        });
        // The block calls the setter four times, yet one bind and one upload follow: the setters
        // only change CPU values, and the batch is sent once after the block.
        ASSERT_EQ(shim->callNames({"glBindBuffer", "glBufferData"}),
                  (std::vector<std::string>{"glBindBuffer", "glBufferData"}));
        // The bind comes just before the upload, and its second argument is the GL buffer's name.
        bound.push_back(shim->calls()[shim->calls().size() - 2].args[1]);
        EXPECT_EQ(shim->calls().back().args[3], std::to_string(GL_DYNAMIC_DRAW));
        EXPECT_EQ(buffer->valuesOfAttribute_atIndex(dynamic.get(), 2), (std::vector<float>{float(frame), 2}));
    }
    // The batches alternate between two GL buffers.
    EXPECT_NE(bound[0], bound[1]);
    EXPECT_EQ(bound[0], bound[2]);
    // One attribute with two buffers, and no index buffer because the index count is 0.
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Buffer), 2);
    // Releasing the buffer must delete both GL buffers even though the attribute itself is still
    // referenced here.
    buffer = nullptr;
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Buffer), 0);
}

TEST_F(RVDGLDataBufferTest, AbsurdSizesAreRefusedBeforeAnythingIsMade) {
    struct Case { GFSize mesh; };
    // One column has no triangles, 300 × 300 = 90000 vertices is past the 65536 that 16-bit
    // indices reach, and the last two cannot become a sensible count.
    for (Case c : {Case{{1, 13}}, Case{{300, 300}}, Case{{1e12, 1e12}}, Case{{NAN, 4}}}) {
        Ref<OBError> error;
        EXPECT_FALSE(RVDGLDataBuffer::makeWithMeshSize({position()}, c.mesh, &error)) << c.mesh.width;
        EXPECT_TRUE(error);
    }
    Ref<OBError> error;
    EXPECT_FALSE(RVDGLDataBuffer::make({position()}, size_t(1) << 40, 0, false, &error));
    EXPECT_FALSE(RVDGLDataBufferAttribute::make("X", GL_STATIC_DRAW, GL_FLOAT, false, 5));
    EXPECT_FALSE(RVDGLDataBufferAttribute::make("X", 1234, GL_FLOAT, false, 2));
    EXPECT_EQ(shim->liveObjectCount(), 0);
}
