/*
 * Drives GL through a recording context and checks what the shim wrote down. Recording makes the
 * context current, starts the recording and turns on error checks; its destructor stops the
 * recording before the context is cleared. The tests cover call order, argument texts, dropped
 * calls, live object counts and errors after draws.
 */
#include "GLRecordingShim.h"

#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

namespace {

// A current context recording its calls, with errors checked after draws.
struct Recording {
    Ref<GLContext> context = GLContext::make();
    GLRecordingShim* shim = nullptr;
    Recording() {
        if (!context || !context->makeCurrent()) return;
        shim = &context->startRecording();
        shim->setChecksErrorsAfterDraws(true);
    }
    ~Recording() {
        if (context) context->stopRecording();
        GLContext::clearCurrent();
    }
};

}  // namespace

TEST(GLRecordingShim, RecordsCallsInOrderAndDropsTexturingCapabilities) {
    Recording recording;
    ASSERT_TRUE(recording.shim);
    GLRecordingShim& shim = *recording.shim;
    // The table is fetched after recording has started, and the calls made through it are the ones
    // the shim is expected to list.
    GLFunctions& gl = recording.context->gl();
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glClearColor(0.5f, 0, 0, 1);
    gl.glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(shim.callNames(),
              (std::vector<std::string>{"glEnable", "glEnable", "glBlendFunc", "glClearColor", "glDisable"}));
    // Dropped calls keep their place in the list, so the indices below count them too.
    EXPECT_TRUE(shim.calls()[0].dropped);
    EXPECT_FALSE(shim.calls()[1].dropped);
    EXPECT_EQ(shim.calls()[3].args, (std::vector<std::string>{"0.5", "0", "0", "1"}));
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));  // the dropped calls never reached the driver
    EXPECT_TRUE(shim.errors().empty());
    EXPECT_EQ(shim.callNames({"glBlendFunc"}), std::vector<std::string>{"glBlendFunc"});
    // One of these two was dropped, and countOf still counts it.
    EXPECT_EQ(shim.countOf("glEnable"), 2u);
}

TEST(GLRecordingShim, CountsObjectsMadeAndFreedAndErrorsAfterDraws) {
    Recording recording;
    ASSERT_TRUE(recording.shim);
    GLRecordingShim& shim = *recording.shim;
    GLFunctions& gl = recording.context->gl();
    GLuint buffers[2] = {0, 0}, texture = 0;
    gl.glGenBuffers(2, buffers);
    gl.glGenTextures(1, &texture);
    GLuint program = gl.glCreateProgram();
    EXPECT_EQ(shim.liveObjectCount(GLObjectKind::Buffer), 2);
    // Two buffers, one texture and one program make four.
    EXPECT_EQ(shim.liveObjectCount(), 4);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, -1);  // a negative count is GL_INVALID_VALUE
    // A size of exactly one also shows that the object calls before the draw left no error behind.
    ASSERT_EQ(shim.errors().size(), 1u);
    EXPECT_EQ(shim.errors()[0].error, GLenum(GL_INVALID_VALUE));
    gl.glDeleteBuffers(2, buffers);
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteProgram(program);
    EXPECT_EQ(shim.liveObjectCount(), 0);
}
