/*
 * Checks RVDGLShader by writing small GLSL files to a temporary folder, loading them through an
 * OBBundle and drawing with the result. The fixture's load builds a shader from a file name and
 * optional defines. The tests then draw wholeView() and read pixels back, or ask the recording
 * shim how many draws were made and how many GL objects are alive. A readback test calls target
 * first, because that binds and clears the frame buffer the draw goes into. The base TearDown also
 * fails a test whose draws left a GL error.
 */
#include "RVDGLShader.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rvreading/gl/RVDGLTesting.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

const char* const kVertex = "attribute vec4 Position;\nvoid main() { gl_Position = Position; }\n";
const char* const kFragment =
    "precision mediump float;\nuniform vec4 Colour;\nvoid main() {\n#ifdef HALF\n gl_FragColor = Colour * 0.5;\n"
    "#else\n gl_FragColor = Colour;\n#endif\n}\n";

class RVDGLShaderTest : public RVDGLTest {
protected:
    void SetUp() override {
        RVDGLTest::SetUp();
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one another's files.
        folder = std::filesystem::temp_directory_path() / ("rvdglshader." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        write("Fill.vsh", kVertex);
        write("Fill.fsh", kFragment);
        // The vertex half is valid, so loading this pair fails on the fragment half alone.
        write("Broken.vsh", kVertex);
        write("Broken.fsh", "void main() { gl_FragColor = undeclared; }\n");
        // One character past the limit, the smallest source that must be refused.
        write("Huge.vsh", std::string(RVDGLShader::maximumSourceLength + 1, ' '));
        write("Huge.fsh", kFragment);
        bundle = OBBundle::bundleWithPath(folder.string());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        RVDGLTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // bundle is opened.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    Ref<RVDGLShader> load(const char* name, std::vector<std::string> defines = {}) {
        return RVDGLShader::makeWithShaderFileName(name, bundle.get(), {"Colour"}, {kRVDGLShaderAttributePosition},
                                                   std::move(defines));
    }

    std::filesystem::path folder;
    Ref<OBBundle> bundle;
};

}  // namespace

TEST_F(RVDGLShaderTest, ReadbackOfAShaderFromABundleWithDefinesAndUniformsByName) {
    for (bool half : {false, true}) {
        Ref<RVDGLFrameBuffer> frame = target(4, 4);
        ASSERT_TRUE(frame);
        // HALF must reach the source before it is compiled, since #ifdef picks the branch there.
        Ref<RVDGLShader> shader = half ? load("Fill", {"HALF 1"}) : load("Fill");
        ASSERT_TRUE(shader->isValid()) << shader->error()->localizedDescription();
        EXPECT_EQ(shader->attributeLocation(kRVDGLShaderAttributePosition), 0);
        EXPECT_EQ(shader->uniformLocation("Unknown"), -1);
        shader->setPoint4D_forUniform(1, 0.6f, 0.2f, 1, "Colour");
        shader->setGLfloat_forUniform(1, "Unknown");  // ignored
        wholeView()->drawWithShader(shader.get());
        Ref<GFImage> image = read(4, 4);
        ASSERT_TRUE(image);
        // Colour is (1, 0.6, 0.2, 1). Times 255 that is 255, 153, 51, 255; halved it is 127.5,
        // 76.5, 25.5, 127.5, which round up to 128, 77, 26, 128. The tolerance of 1 allows for the
        // other rounding.
        GFPixel expected = half ? GFPixel{128, 77, 26, 128} : GFPixel{255, 153, 51, 255};
        EXPECT_TRUE(pixel(*image, 2, 2).isNear(expected, 1)) << half;
    }
}

TEST_F(RVDGLShaderTest, MissingHugeAndBrokenShaderFilesFailWithTheReasonAndDrawNothing) {
    struct Case { const char* name; const char* reason; };
    for (Case c : {Case{"Absent", "missing"}, Case{"Huge", "larger than"}, Case{"Broken", "does not compile"}}) {
        Ref<RVDGLShader> shader = load(c.name);
        // A failed load still gives an object, which carries the error, so callers test isValid()
        // and not the pointer.
        ASSERT_TRUE(shader);
        EXPECT_FALSE(shader->isValid());
        ASSERT_TRUE(shader->error()) << c.name;
        EXPECT_NE(shader->error()->localizedDescription().find(c.reason), std::string::npos)
            << shader->error()->localizedDescription();
        // The shim's count runs on through the loop, so the check compares it with the count just
        // before this draw.
        size_t draws = shim->countOf("glDrawArrays");
        wholeView()->drawWithShader(shader.get());
        EXPECT_EQ(shim->countOf("glDrawArrays"), draws);
    }
    // The compiler's log names the fault.
    EXPECT_NE(load("Broken")->error()->localizedDescription().find("undeclared"), std::string::npos);
    // The shaders above are gone by now. Zero shows that a failed load also freed the stage that
    // did compile.
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Shader), 0);
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Program), 0);
}

TEST_F(RVDGLShaderTest, TheProgramIsFreedWithItsContextCurrentWhenTheShaderGoes) {
    {
        Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureAndOpacityShader();
        ASSERT_TRUE(shader->isValid()) << shader->error()->localizedDescription();
        EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Program), 1);
        // With no context current, the destructor has to make the shader's own context current
        // before it can delete the program.
        GLContext::clearCurrent();
    }
    EXPECT_EQ(shim->liveObjectCount(GLObjectKind::Program), 0);
    EXPECT_EQ(GLContext::current(), nullptr);  // the previous state is put back
    // Puts back the state SetUp left, for the base TearDown.
    context->makeCurrent();
}

TEST_F(RVDGLShaderTest, ReadbackOfAShaderWithoutAnAttributeListDrawsThroughTheStandardAttributes) {
    Ref<RVDGLFrameBuffer> frame = target(4, 4);
    ASSERT_TRUE(frame);
    // The empty fourth argument is the attribute list, which load fills with Position.
    Ref<RVDGLShader> shader = RVDGLShader::makeWithShaderFileName("Fill", bundle.get(), {"Colour"}, {}, {});
    ASSERT_TRUE(shader->isValid()) << shader->error()->localizedDescription();
    // With no list given, the test accepts whatever location Position gets, where the listed case
    // expects exactly 0.
    EXPECT_GE(shader->attributeLocation(kRVDGLShaderAttributePosition), 0);
    EXPECT_EQ(shader->attributeLocation(kRVDGLShaderAttributeTexCoord), -1) << "not declared";
    shader->setPoint4D_forUniform(0, 1, 0, 1, "Colour");
    wholeView()->drawWithShader(shader.get());
    EXPECT_TRUE(pixel(*read(4, 4), 1, 1).isNear(GFPixel{0, 255, 0, 255}, 1));
}
