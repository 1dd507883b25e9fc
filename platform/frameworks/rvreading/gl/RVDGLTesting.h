#pragma once
// For the kit's tests: a context made current for the test, with the recording shim over its
// table (GL errors checked after every draw), and helpers to read pixels back.

#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/gl/GLRecordingShim.h"

#include <gtest/gtest.h>

class RVDGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ref<OBError> error;
        context = GLContext::make(&error);
        ASSERT_TRUE(context) << "EGL is missing: " << (error ? error->localizedDescription() : "");
        ASSERT_TRUE(context->makeCurrent(&error));
        shim = &context->startRecording();
        shim->setChecksErrorsAfterDraws(true);
    }
    void TearDown() override {
        if (!context) return;
        EXPECT_TRUE(shim->errors().empty()) << "GL error after " << shim->errors()[0].after;
        context->stopRecording();
        GLContext::clearCurrent();
    }
    GLFunctions& gl() { return context->gl(); }
    static GFPixel pixel(const GFImage& image, size_t x, size_t y) {
        return GFPixel::read(image.bytes(), image.bytesPerRow(), image.format(), x, y);
    }
    Ref<GFImage> read(int64_t width, int64_t height) { return GLReadback::image(*context, 0, 0, width, height); }
    // A frame buffer of the size, bound and cleared to transparent.
    Ref<RVDGLFrameBuffer> target(GFFloat width, GFFloat height) {
        Ref<RVDGLFrameBuffer> buffer = RVDGLFrameBuffer::makeWithSize({width, height});
        if (!buffer) return nullptr;
        buffer->bindFramebuffer();
        gl().glClearColor(0, 0, 0, 0);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        return buffer;
    }
    // The quad −1…1 with texture coordinates 0…1: the whole view.
    static Ref<RVDGLDataBuffer> wholeView() {
        return RVDGLDataBuffer::makeWithVertexRect(GFRectMake(-1, -1, 2, 2), RVDRectUnit());
    }
    // An identity MVP leaves wholeView() filling the view.
    static UXTransform3D identity() { return UXTransform3D{}; }

    Ref<GLContext> context;
    GLRecordingShim* shim = nullptr;
};
