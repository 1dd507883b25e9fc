/*
 * Builds a GL layer from a view's "glLayer" key and has it draw one frame at once. applyGLKeys
 * fills a scene object with the clear colour, the image and the sizes, and hands it to the layer
 * as its delegate. The layer's display call then runs the scene's draw method, which clears, and
 * blends the image over the result if there is one. Only after that frame is known to be good does
 * the layer join the view and the scene go into the kept list.
 */
#include "tools/ux-render/ux-render-gl.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

#include <cstdio>
#include <vector>

namespace {

// The GL layer's animation delegate: one frame of a clear colour and an optional image.
class UXRenderGLScene : public OBObject {
public:
    GFRGBA clear{};
    Ref<GFImage> image;
    GFRect imageFrame{};
    GFSize layerSize{};
    // Filled while drawing and read by applyGLKeys after the display call, as the draw method has
    // no result to return.
    Ref<OBError> error;

    // Yes at whatever time, so that the single display call is enough to get a frame.
    bool shouldDrawFrameAtLayerTime(double) { return true; }
    void drawFrameAtLayerTime(double) {
        GLContext* context = GLContext::current();
        if (!context) return;
        GLFunctions& gl = context->gl();
        // The clear colour is multiplied by its alpha to match the blending below. A red of 1 with
        // an alpha of 0.5 clears to 0.5, 0, 0, 0.5.
        gl.glClearColor(GLfloat(clear.red * clear.alpha), GLfloat(clear.green * clear.alpha),
                        GLfloat(clear.blue * clear.alpha), GLfloat(clear.alpha));
        gl.glClear(GL_COLOR_BUFFER_BIT);
        if (!image) return;
        Ref<RVDTexturedRectangle> rectangle = RVDTexturedRectangle::makeWithImage(image);
        // Without a texture the frame ends here with just the clear colour, which is why
        // applyGLKeys looks at the error as well as at the count of frames.
        if (!rectangle->setupSingleTexture(&error)) return;
        Ref<RVDGLShader> shader = RVDGLShader::makeDefaultTextureShader();
        // The view's points have y down; GL's have y up.
        GFRect frame = GFRectMake(imageFrame.origin.x, layerSize.height - imageFrame.origin.y - imageFrame.size.height,
                                  imageFrame.size.width, imageFrame.size.height);
        // The projection's units are the layer's points, so the flipped frame goes in as it
        // stands. In a layer 60 high, an image at y 10 and 20 high now starts at 60 - 10 - 20 = 30
        // from the bottom.
        shader->setMat4WithTransform3D_forUniform(
            RVDTransform3DMakeOrtho(0, layerSize.width, 0, layerSize.height, -1, 1), kRVDGLShaderUniformMVPMatrix);
        // The shader samples texture unit 0, so this must agree with the unit made active below.
        shader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied, as the image is kept
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(rectangle->singleTextureTarget(), rectangle->singleTextureName());
        RVDGLDataBuffer::makeWithVertexRect(frame, RVDRectUnit())->drawWithShader(shader.get());
        gl.glDisable(GL_BLEND);
    }

    static void obRegister(OBRegistry& r) {
        r.def<UXRenderGLScene, OBObject>("UXRenderGLScene")
            .exposed("shouldDrawFrameAtLayerTime:", &UXRenderGLScene::shouldDrawFrameAtLayerTime)
            .exposed("drawFrameAtLayerTime:", &UXRenderGLScene::drawFrameAtLayerTime);
    }
};

// The layer holds its delegate weakly; the tool keeps the scenes until it ends.
std::vector<Ref<UXRenderGLScene>>& scenes() {
    static std::vector<Ref<UXRenderGLScene>> kept;
    return kept;
}

bool fail(const std::string& why) {
    std::fprintf(stderr, "ux-render: %s\n", why.c_str());
    return false;
}

}  // namespace

bool applyGLKeys(UXView* view, const OBValue& d, const std::string& folder) {
    const OBValue& g = d["glLayer"];
    if (!g.isDictionary()) return true;
    // A static's initialiser runs once, so the class is registered a single time however many
    // views have the key, and before the first scene is made.
    static const bool registered = (UXRenderGLScene::obRegister(OBRegistry::shared()), true);
    (void)registered;
    Ref<UXRenderGLScene> scene = make<UXRenderGLScene>();
    GFRect bounds = view->bounds();
    scene->layerSize = bounds.size;
    // The default is the whole layer; a four-number "imageFrame" below replaces it.
    scene->imageFrame = bounds;
    if (g["clearColor"].isString()) {
        Ref<GFColor> c = GFColor::makeWithHexString(g["clearColor"].string());
        if (!c) return fail("cannot read the GL layer's clear colour " + g["clearColor"].string());
        scene->clear = c->rgba();
    }
    if (g["image"].isString()) {
        std::string path = g["image"].string();
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        scene->image = GFImage::makeWithContentsOfFile(path);  // only a regular file
        if (!scene->image) return fail("cannot read the image " + path);
    }
    // A list of another length is passed over without a message and leaves the default frame.
    const OBArray& f = g["imageFrame"].array();
    if (f.size() == 4)
        scene->imageFrame = GFRectMake(f[0].doubleValue(), f[1].doubleValue(), f[2].doubleValue(), f[3].doubleValue());
    Ref<RVDGLLayer> layer = RVDGLLayer::makeWithFrame(bounds, false, scene.get());
    layer->setContentsScale(UXScreen::mainScreen()->scale());
    // Draws within this call, so the frame count and the errors can be read on the next lines.
    layer->displayAtCurrentLayerTime();
    if (layer->framesDrawn() == 0 || scene->error) {
        // The scene's own error comes first, as it tells what went wrong in the drawing; the
        // layer's is used when the scene has none.
        const Ref<OBError>& error = scene->error ? scene->error : layer->error();
        return fail("the GL layer cannot draw" + (error ? ": " + error->localizedDescription() : std::string()));
    }
    view->layer()->addSublayer(layer.get());
    scenes().push_back(scene);
    return true;
}
