// The kit's members that effects find by name answer with their encodings, and a send
// through the runtime reaches the GL calls.
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

#include <algorithm>

// Each row names a class, the side that holds the method, a selector and the encoding expected.
// The loop finds the class by name, picks the class or its metaclass, and compares the method's
// type string with the row. Changing a C++ parameter type in a registration therefore shows up
// here, even where the C++ callers still build.
TEST(RVDGLRegistration, MembersFoundByNameAnswerWithTheirEncodings) {
    // A struct is encoded as its name and its fields, with d for a double. A rectangle nests a
    // point and a size, so these strings are put together rather than written out in each row.
    const std::string size = "{GFSize=dd}", rect = "{GFRect={GFPoint=dd}{GFSize=dd}}", point = "{GFPoint=dd}";
    const std::string matrix = "{UXTransform3D=dddddddddddddddd}";
    const std::string pointAt = "{RVDParticleIndexPoint=QQ}";
    // classSide is true for methods sent to the class itself, such as the factories registered
    // under init names.
    struct Case { const char* className; bool classSide; const char* selector; std::string types; };
    // A type string gives the return type, then the receiver (@) and selector (:), then the
    // arguments. "v@:f@" returns nothing and takes a float and an object. The setGLfloat rows have
    // f where the setGFFloat rows have d, since the second kind takes a double.
    const Case cases[] = {
        {"RVDGLShader", true, "initWithShaderFileName:bundle:uniforms:attributes:defines:", "@@:@@@@@"},
        {"RVDGLShader", true, "initWithDefaultTextureShader", "@@:"},
        {"RVDGLShader", true, "initWithDefaultTextureAndOpacityShader", "@@:"},
        {"RVDGLShader", true, "initWithDefaultVelocityMeshShader", "@@:"},
        {"RVDGLShader", false, "setGLint:forUniform:", "v@:i@"},
        {"RVDGLShader", false, "setGLfloat:forUniform:", "v@:f@"},
        {"RVDGLShader", false, "setGLFloat:forUniform:", "v@:f@"},
        {"RVDGLShader", false, "setGFFloat:forUniform:", "v@:d@"},
        {"RVDGLShader", false, "setPoint2D:forUniform:", "v@:" + point + "@"},
        {"RVDGLShader", false, "setMat4WithTransform3D:forUniform:", "v@:" + matrix + "@"},
        {"RVDGLShader", false, "setPoint3D:forUniform:", "v@:{RVDGLPoint3D=fff}@"},
        {"RVDGLShader", false, "setPoint4D:forUniform:", "v@:{RVDGLPoint4D=ffff}@"},
        {"RVDGLDataBuffer", false, "GLPoint3DForAttribute:atIndex:", "{RVDGLPoint3D=fff}@:@Q"},
        {"RVDGLDataBuffer", false, "GLPoint4DForAttribute:atIndex:", "{RVDGLPoint4D=ffff}@:@Q"},
        {"RVDGLDataBuffer", false, "setGLPoint4D:forAttribute:atIndex:", "v@:{RVDGLPoint4D=ffff}@Q"},
        {"RVDGLShader", false, "setMat3WithAffineTransform:forUniform:", "v@:{GFAffineTransform=dddddd}@"},
        {"RVDGLDataBuffer", true, "initWithVertexAttributes:vertexCount:indexElementCount:doubleBuffered:", "@@:@QQB"},
        {"RVDGLDataBuffer", true, "initWithVertexAttributes:meshSize:", "@@:@" + size},
        {"RVDGLDataBuffer", true, "initWithVertexRect:textureRect:", "@@:" + rect + rect},
        {"RVDGLDataBuffer", true, "initWithVertexRect:textureRect:textureFlipped:", "@@:" + rect + rect + "B"},
        {"RVDGLDataBuffer", false, "updateDataBufferAttributes:withBlock:", "v@:@@?"},
        {"RVDGLDataBuffer", false, "setGLfloat:forAttribute:atIndex:", "v@:f@Q"},
        {"RVDGLDataBuffer", false, "setGFFloat:forAttribute:atIndex:", "v@:d@Q"},
        {"RVDGLDataBuffer", false, "setGLPoint2D:forAttribute:atIndex:", "v@:" + point + "@Q"},
        {"RVDGLDataBuffer", false, "GLPoint2DForAttribute:atIndex:", point + "@:@Q"},
        {"RVDGLDataBuffer", false, "vertexAttributeNamed:", "@@:@"},
        {"RVDGLDataBufferAttribute", true, "initWithName:bufferUsage:dataType:normalized:componentCount:", "@@:@IIBi"},
        {"RVDGLFrameBuffer", true, "initWithSize:textureCount:", "@@:" + size + "Q"},
        {"RVDGLFrameBuffer", false, "setupFramebufferIfNecessary", "B@:"},
        {"RVDGLBloomEffect", true, "initWithEffectSize:blurScale:", "@@:" + size + "d"},
        {"RVDGLBloomEffect", false, "drawBloomEffectWithMVPMatrix:bloomAmount:currentGLFramebuffer:",
         "v@:" + matrix + "dI"},
        {"RVDGLMotionBlurEffect", true, "initWithFramebufferSize:slideSize:", "@@:" + size + size},
        {"RVDGLTextureLoader", true, "textureWithContentsOfFile:generateMipmaps:error:", "@@:@B^@"},
        {"RVDTexturedRectangle", true, "initWithGFImage:", "@@:@"},
        {"RVDGLVoronoiTriangleData", true, "initWithPoints:clippedToRect:percentOfCellsToSplit:", "@@:Q" + rect + "d"},
        {"RVDGLParticleSystem", true, "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:",
         "@@:Q" + size + size + "dQ@"},
        {"RVDGLParticleSystem", true,
         "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:percentOfCellsToSplit:",
         "@@:Q" + size + size + "dQ@d"},
        {"RVDGLParticleSystem", true,
         "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:",
         "@@:" + size + size + size + size + "dQ@"},
        {"RVDGLParticleSystem", true, "willOverrideGeometry", "B@:"},
        {"RVDGLParticleSystem", true, "numberOfVerticesPerParticle", "Q@:"},
        {"RVDGLParticleSystem", false, "setupWithTexture:particleTextureSize:reverseDrawOrder:", "B@:@" + size + "B"},
        {"RVDGLParticleSystem", false, "indexFromPoint:", "Q@:" + pointAt},
        {"RVDGLLayer", true, "initWithFrame:isOpaque:delegate:", "@@:" + rect + "B@"},
    };
    for (const Case& c : cases) {
        // The assertions on the class and the method end the test at once, because the lines after
        // them use the pointers.
        OBClass* cls = obClassNamed(c.className);
        ASSERT_NE(cls, nullptr) << c.className;
        // Methods sent to a class are kept by its metaclass, methods sent to an instance by the
        // class.
        const OBClass* side = c.classSide ? cls->metaclass() : cls;
        const OBMethod* method = side->ownMethod(obSel(c.selector));
        ASSERT_NE(method, nullptr) << c.className << " " << c.selector;
        EXPECT_EQ(method->typeString(), c.types) << c.className << " " << c.selector;
    }
}

using RVDGLRegistrationTest = RVDGLTest;

// Drives a shader and two data buffers through sends by name, then reads the results back through
// sends and through direct C++ calls, which must agree.
TEST_F(RVDGLRegistrationTest, SendsByNameSetUniformsAndUpdateBuffersInOneBatch) {
    Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    ASSERT_TRUE(shader->isValid());
    // Building the shader made GL calls of its own; clearing them leaves only what the two sends
    // below cause.
    shim->clearCalls();
    // The arguments have the registered function's own types: a GLfloat and a std::string, not a
    // double or a character pointer.
    obSend<void>(shader.get(), obSel("setGLfloat:forUniform:"), 0.25f, std::string(kRVDGLShaderUniformOpacity));
    // The shader has no such uniform, so its location is -1 and the setter returns before any GL
    // call. Hence one glUniform1f is expected from two sends.
    obSend<void>(shader.get(), obSel("setGLfloat:forUniform:"), 1.f, std::string("NoSuchUniform"));
    EXPECT_EQ(shim->callNames({"glUniform1f"}), (std::vector<std::string>{"glUniform1f"}));

    // This send goes to the class object, since the init selector is registered on the class side.
    // The casts give the GL constants the types the method is registered with.
    Ref<RVDGLDataBufferAttribute> position = obSend<Ref<RVDGLDataBufferAttribute>>(
        obClassNamed("RVDGLDataBufferAttribute"), obSel("initWithName:bufferUsage:dataType:normalized:componentCount:"),
        std::string(kRVDGLShaderAttributePosition), GLenum(GL_DYNAMIC_DRAW), GLenum(GL_FLOAT), false, GLint(2));
    ASSERT_TRUE(position);
    Ref<RVDGLDataBuffer> buffer = RVDGLDataBuffer::make({position}, 4, 0, true);
    ASSERT_TRUE(buffer);
    // The list holds plain pointers; position keeps the attribute alive while they are in use.
    std::vector<RVDGLDataBufferAttribute*> attributes{position.get()};
    // Writes (i, 1) to vertex i, so vertex 2 holds (2, 1) and vertex 3 holds (3, 1), the values
    // checked below.
    std::function<void()> block = [&] {
        for (size_t i = 0; i < 4; ++i)
            obSend<void>(buffer.get(), obSel("setGLPoint2D:forAttribute:atIndex:"), GFPointMake(double(i), 1),
                         position.get(), i);
    };
    // The block must have run by the time this send returns, as the next one reads what it wrote.
    obSend<void>(buffer.get(), obSel("updateDataBufferAttributes:withBlock:"), attributes, block);
    GFPoint third = obSend<GFPoint>(buffer.get(), obSel("GLPoint2DForAttribute:atIndex:"),
                                    static_cast<const RVDGLDataBufferAttribute*>(position.get()), size_t(3));
    EXPECT_EQ(third, GFPointMake(3, 1));
    // A speed set and read as three components; a two-component attribute reads 0 past its own.
    Ref<RVDGLDataBufferAttribute> speed = RVDGLDataBufferAttribute::make("Speed", GL_STATIC_DRAW, GL_FLOAT, false, 3);
    Ref<RVDGLDataBuffer> speeds = RVDGLDataBuffer::make({speed}, 2, 0, false);
    // Only vertex 1 is written, so vertex 0 must still read as zero.
    obSend<void>(speeds.get(), obSel("setGLPoint3D:forAttribute:atIndex:"), RVDGLPoint3D{1, -2, 3}, speed.get(), size_t(1));
    EXPECT_EQ(speeds->GLPoint3DForAttribute_atIndex(speed.get(), 1), (RVDGLPoint3D{1, -2, 3}));
    EXPECT_EQ(speeds->GLPoint3DForAttribute_atIndex(speed.get(), 0), RVDGLPoint3DZero);
    EXPECT_EQ(buffer->GLPoint4DForAttribute_atIndex(position.get(), 2), (RVDGLPoint4D{2, 1, 0, 0}));
    // The buffers and the shader go before the count. The attributes are still held by position
    // and speed, so a count of 0 also means that attributes keep no counted GL object.
    speeds = nullptr;
    buffer = nullptr;
    shader = nullptr;
    EXPECT_EQ(shim->liveObjectCount(), 0);
}

// Tears down three live objects by name, then uses them again: they must own no GL objects, refuse
// to draw and accept a second teardown.
TEST_F(RVDGLRegistrationTest, TeardownByNameFreesTheGLObjectsOfLiveShadersBuffersAndFrameBuffers) {
    Ref<RVDGLFrameBuffer> frame = RVDGLFrameBuffer::makeWithSize({8, 8}, 2);
    Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureShader();
    Ref<RVDGLDataBuffer> quad = wholeView();
    ASSERT_TRUE(frame && shader->isValid() && quad);
    // Binding and drawing come first so that there are GL objects to free, which the count above 0
    // confirms.
    frame->bindFramebuffer();
    quad->drawWithShader(shader.get());
    EXPECT_GT(shim->liveObjectCount(), 0);
    // The casts give the three pointers one common type for the list; the selector is then looked
    // up on each object's own class.
    for (OBObject* object : {static_cast<OBObject*>(frame.get()), static_cast<OBObject*>(shader.get()),
                             static_cast<OBObject*>(quad.get())})
        obSend<void>(object, obSel("teardown"));
    // The three references are still held, so the objects were freed by teardown and not by
    // destructors.
    EXPECT_EQ(shim->liveObjectCount(), 0);
    EXPECT_FALSE(shader->isValid());
    // A torn-down frame buffer must not set itself up again.
    EXPECT_FALSE(frame->setupFramebufferIfNecessary());
    shim->clearCalls();
    frame->bindFramebuffer();
    // A fresh, valid shader is passed, so a missing draw call can only be due to the buffer. The
    // temporary shader is released at the end of this statement and doesn't add to the last count.
    quad->drawWithShader(RVDGLShader::makeDefaultTextureShader().get());
    EXPECT_TRUE(shim->callNames({"glBindFramebuffer", "glDrawArrays"}).empty());
    // The program is already 0, so this call returns at once and deletes nothing twice.
    shader->teardown();  // once
    EXPECT_EQ(shim->liveObjectCount(), 0);
}
