/*
 * Supplies the effects, the log and the show that renderer tests work with. A Show writes its
 * files, opens them as a document and session, and builds effect dictionaries over its textures;
 * the registered test effects are then found by name and driven by the renderer. They write to one
 * shared log, which the test reads afterwards, so it needs a reset between runs that are compared.
 * The coloured pages let a test tell from the pixels which texture was drawn.
 */
#pragma once
// For the GL renderers' tests and benchmark: test effects that draw their textures as quads (a transition
// from the outgoing slide to the incoming one, a build fading the object in), each recording what the
// renderer told it, and a one-slide newer-format show whose slides and object are PDF pages of one colour.

#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"
#include "platform/ui/UXLayer.h"

#include <string>
#include <vector>

namespace swxrender {

// What the renderer told the last test effect.
struct Log {
    // Counts of effects initialised, animations begun and animations ended. Equal begins and ends
    // mean that each setup was matched by a teardown.
    int made = 0, begins = 0, ends = 0;
    std::vector<double> percents;  // visible frames
    std::vector<double> warmUps;   // percents of warm-up frames
    // The calls in sequence, as "begin", "warm-up", "frame" and "end", for checks on order that
    // the separate lists cannot answer.
    std::vector<std::string> order;
    // True when the last begin found the number of textures the effect expects and set up each
    // one.
    bool texturesSetUp = false;
    // An input, unlike the other fields: a test sets it to make TestBuild answer an empty frame.
    bool emptyFrame = false;
    // Assigning a fresh Log also clears emptyFrame, so a test must set that after the reset and
    // not before.
    void reset() { *this = Log(); }
};
// A static inside an inline function is one object for the whole program, so effects and tests in
// different source files see the same log.
inline Log& log() {
    static Log shared;
    return shared;
}

// Draws textured quads over the whole view: the base of both test effects.
class QuadDrawer {
public:
    // Makes GL objects, so the context they are to be drawn in must be current.
    void setUp(size_t quads) {
        shader = RVDGLShader::makeDefaultTextureAndOpacityShader();
        // The rectangle starts at -1 and is 2 wide and high, so it spans -1 to 1 on both axes, the
        // full range of GL clip space. The texture is mapped over it once, from 0 to 1.
        quad = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(-1, -1, 2, 2), GFRectMake(0, 0, 1, 1));
        shader->setMat4WithTransform3D_forUniform(UXTransform3D{}, kRVDGLShaderUniformMVPMatrix);
        // Sampler 0 goes with the GL_TEXTURE0 unit that draw binds to; the two must change
        // together.
        shader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
        count = quads;
    }
    void draw(RVDTexturedRectangle* texture, double opacity) {
        // A missing texture, or one whose GL name is still 0, is skipped, so the pixels below it
        // stay as they were.
        if (!texture || !texture->singleTextureName()) return;
        GLFunctions& gl = GLContext::current()->gl();
        gl.glEnable(GL_BLEND);
        // Blending for premultiplied colour: the source is added as it is, and the target keeps
        // one minus the source's alpha. A source alpha of 0.25 leaves 0.75 of what was there.
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, texture->singleTextureName());
        shader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
        quad->drawWithShader(shader.get());
    }
    // The checks allow an end without a begin, when neither object has been made.
    void tearDown() {
        if (shader) shader->teardown();
        if (quad) quad->teardown();
    }
    Ref<RVDGLShader> shader;
    Ref<RVDGLDataBuffer> quad;
    size_t count = 0;
};

// Warm-up frames go to a list of their own, so that percents holds just the frames meant to be
// seen. Both kinds also go into the shared order.
inline void record(SWAnimationPluginContext* c) {
    if (c->isWarmingUp()) {
        log().warmUps.push_back(c->percent());
        log().order.push_back("warm-up");
    } else {
        log().percents.push_back(c->percent());
        log().order.push_back("frame");
    }
}

// The outgoing slide, with the incoming one over it at the percent's opacity.
class TestTransition : public SWAnimationEffect, public SWFrameAnimator {
public:
    // An effect dictionary has to carry this same string as its name to select this effect.
    static OBValue animationName() { return OBValue("com.example.test-crossfade"); }
    static OBValue supportedTypes() { return OBValue::array({OBValue(3)}); }
    void initWithAnimationContext(SWAnimationContext* context) override {
        // The base class takes the context first; the log then counts one more effect made.
        SWAnimationEffect::initWithAnimationContext(context);
        ++log().made;
    }
    void animationWillBeginWithContext(SWAnimationPluginContext* c) override {
        ++log().begins;
        log().order.push_back("begin");
        bool ok = c->textures().size() == 2;
        // The setup call stands before ok in the condition, so a failure on the first texture does
        // not stop the second from being set up. With the terms swapped, it would be skipped.
        for (const Ref<RVDTexturedRectangle>& t : c->textures()) ok = t && t->setupSingleTexture() && ok;
        log().texturesSetUp = ok;
        drawer.setUp(2);
    }
    void renderFrameWithContext(SWAnimationPluginContext* c) override {
        // Recorded ahead of the texture check, so a frame that comes without its textures still
        // shows in the log.
        record(c);
        if (c->textures().size() < 2) return;
        // The order of drawing matters: texture 0, the outgoing slide, is laid down at full
        // opacity and texture 1 is blended over it. At a percent of 0.25 the incoming slide is
        // drawn at a quarter opacity.
        drawer.draw(c->textures()[0].get(), 1);
        drawer.draw(c->textures()[1].get(), c->percent());
    }
    void animationDidEndWithContext(SWAnimationPluginContext*) override {
        ++log().ends;
        log().order.push_back("end");
        // Releases the shader and quad made at the begin, so the GL context must still be current
        // here.
        drawer.tearDown();
    }
    QuadDrawer drawer;
};

// The object fading in over its frame.
class TestBuild : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    static OBValue animationName() { return OBValue("com.example.test-fade"); }
    static OBValue supportedTypes() { return OBValue::array({OBValue(1), OBValue(2)}); }
    void initWithAnimationContext(SWAnimationContext* context) override {
        SWAnimationEffect::initWithAnimationContext(context);
        ++log().made;
    }
    // By default the effect keeps the frame it is offered. With emptyFrame set it answers a zero
    // rectangle, which lets a test see how the renderer copes with a build that has no area.
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) override {
        return log().emptyFrame ? GFRectZero : frame;
    }
    void animationWillBeginWithContext(SWAnimationPluginContext* c) override {
        ++log().begins;
        log().order.push_back("begin");
        // The size is tested first, so the texture is looked up and set up only when there is
        // exactly one.
        log().texturesSetUp = c->textures().size() == 1 && c->textures()[0]->setupSingleTexture();
        drawer.setUp(1);
    }
    void renderFrameWithContext(SWAnimationPluginContext* c) override {
        record(c);
        if (c->textures().empty()) return;
        // There is no background quad here, unlike in the transition: at percent 0 the object adds
        // nothing, and what shows behind it is whatever the target already held.
        drawer.draw(c->textures()[0].get(), c->percent());
    }
    void animationDidEndWithContext(SWAnimationPluginContext*) override {
        ++log().ends;
        log().order.push_back("end");
        drawer.tearDown();
    }
    QuadDrawer drawer;
};

// Must run before a show's effect is looked up by name. The static guard makes repeated calls
// harmless, so each test may call it without knowing whether another has.
inline void registerTestEffects() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TestTransition, SWAnimationEffect>("SWXTestTransition")
            .factory([] { return Ref<OBObject>(adopt(new TestTransition())); })
            .adopts("SWFrameAnimator")
            .classMethod("animationName", &TestTransition::animationName)
            .classMethod("supportedTypes", &TestTransition::supportedTypes)
            .method<void(OBObject*, OBObject*)>("animationWillBeginWithContext:", [](OBObject* self, OBObject* c) {
                // The runtime passes plain objects, so both are cast back to their C++ types. A
                // begin sent by selector thus reaches the same override as a direct virtual call
                // and is logged in the same way.
                dynamic_cast<TestTransition*>(self)->animationWillBeginWithContext(dynamic_cast<SWAnimationPluginContext*>(c));
            })
            .method<void(OBObject*, OBObject*)>("animationDidEndWithContext:", [](OBObject* self, OBObject* c) {
                dynamic_cast<TestTransition*>(self)->animationDidEndWithContext(dynamic_cast<SWAnimationPluginContext*>(c));
            });
        // The build is registered like the transition, but adopts the build animator protocol,
        // whose animators also answer for the frame they draw in.
        r.def<TestBuild, SWAnimationEffect>("SWXTestBuild")
            .factory([] { return Ref<OBObject>(adopt(new TestBuild())); })
            .adopts("SWFrameBuildAnimator")
            .classMethod("animationName", &TestBuild::animationName)
            .classMethod("supportedTypes", &TestBuild::supportedTypes)
            .method<void(OBObject*, OBObject*)>("animationWillBeginWithContext:", [](OBObject* self, OBObject* c) {
                dynamic_cast<TestBuild*>(self)->animationWillBeginWithContext(dynamic_cast<SWAnimationPluginContext*>(c));
            })
            .method<void(OBObject*, OBObject*)>("animationDidEndWithContext:", [](OBObject* self, OBObject* c) {
                dynamic_cast<TestBuild*>(self)->animationDidEndWithContext(dynamic_cast<SWAnimationPluginContext*>(c));
            });
        return true;
    }();
    (void)once;
}

// One slide of the size with three textures: "from" (red page), "to" (blue page) and "obj" (a green page of
// the object's size), and an effect over them: its base layer "from" with the incoming slide "to" under it
// for a transition, or the object "obj" (identifier 1) at objectFrame for a build.
class Show {
public:
    explicit Show(GFSize size = {320, 240}, GFRect objectFrame = {{50, 60}, {100, 80}}) : objectFrame(objectFrame) {
        using namespace swxtest;
        // Each entry is width, height, then red, green and blue from 0 to 1. The order fixes the
        // page numbers: 0 is red, 1 blue and 2 green, and the assets below refer to them by those
        // numbers.
        folder.writePDF("show/pages.pdf", {{size.width, size.height, 1, 0, 0}, {size.width, size.height, 0, 0, 1},
                                           {objectFrame.size.width, objectFrame.size.height, 0, 1, 0}});
        // Describes one texture as a page of the shared PDF. The size given here matches the size
        // the page was written with.
        auto page = [&](int64_t index, GFSize s) {
            return OBValue::dictionary({{"url", OBValue("pages.pdf")}, {"index", OBValue(index)}, {"width", number(s.width)},
                                        {"height", number(s.height)}});
        };
        folder.writeJSON("show/one/slide.json",
                         OBValue::dictionary({{"assets", OBValue::dictionary({{"from", page(0, size)}, {"to", page(1, size)},
                                                                              {"obj", page(2, objectFrame.size)}})},
                                              {"events", OBValue::array({})}}));
        // The slide list names "one", the folder slide.json was written to; the two must agree for
        // the slide to be found.
        folder.writeJSON("show/header.json", OBValue::dictionary({{"slideList", OBValue::array({OBValue("one")})},
                                                                  {"slideWidth", number(size.width)},
                                                                  {"slideHeight", number(size.height)}}));
        // The bundle and document are opened after the files are written, because the header is
        // read from disk at once.
        bundle = OBBundle::bundleWithPath(folder.path() + "/show");
        document = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(),
                                                                    SWXJSONObjectAtPath(bundle->bundlePath() + "/header.json"));
        showLayer = UXLayer::make();
        showLayer->setFrame(GFRectMake(0, 0, size.width, size.height));
        session = SWXSession::makeWithSWXDocument_showLayer(document.get(), showLayer.get());
        table = SWXZinjoSwappableLayers::make();
    }

    // The effect dictionary of the type over this show's textures, named by the effect identifier.
    OBValue effectDict(const std::string& type, const std::string& name, double duration, double beginTime = 0,
                       const std::string& objectTexture = "obj") const {
        using namespace swxtest;
        // The object is placed by its centre, as its anchor point is 0.5 on both axes. The default
        // frame, at (50, 60) and 100 by 80, gives the position (50 + 50, 60 + 40), which is (100,
        // 100).
        const GFRect f = objectFrame;
        OBValue objectState = OBValue::dictionary(
            {{"width", number(f.size.width)}, {"height", number(f.size.height)}, {"opacity", number(1)},
             {"position", OBValue::dictionary({{"pointX", number(f.origin.x + f.size.width / 2)},
                                                {"pointY", number(f.origin.y + f.size.height / 2)}})},
             {"anchorPoint", OBValue::dictionary({{"pointX", number(0.5)}, {"pointY", number(0.5)}})}});
        // Any type other than "transition" takes the build form. There the object fades in from
        // the start of the effect over its full duration, while beginTime delays the effect as a
        // whole.
        OBValue inner = type == "transition"
                            ? OBValue::dictionary({{"texture", OBValue("to")}, {"initialState", initialState(1, 1)}})
                            : OBValue::dictionary({{"objectID", OBValue("1")}, {"texture", OBValue(objectTexture)},
                                                   {"initialState", objectState},
                                                   {"animations", OBValue::array({fadeIn(0, duration)})}});
        // The base layer takes its size from the show layer, so it covers the slide whatever size
        // the show was made with.
        const GFSize size = showLayer->bounds().size;
        OBValue base = OBValue::dictionary({{"objectID", OBValue("0")}, {"texture", OBValue("from")},
                                            {"initialState", initialState(size.width, size.height)},
                                            {"layers", OBValue::array({inner})}});
        return OBValue::dictionary({{"name", OBValue(name)}, {"type", OBValue(type)}, {"beginTime", number(beginTime)},
                                    {"duration", number(duration)}, {"baseLayer", base},
                                    {"attributes", OBValue::dictionary({{"direction", OBValue(0)}})}});
    }
    // The effect made and rendered into the show (not started).
    Ref<SWXZinjoEffect> renderedEffect(const OBValue& dict) {
        Ref<SWXZinjoEffect> effect = SWXZinjoEffect::makeWithEffectDict(dict);
        // Rendering comes first because the base layer is read from its result. The one table is
        // shared by the effects rendered into this show.
        effect->renderEffectWithSession_withSwappableLayersDict(session.get(), table.get());
        // An effect may have no base layer, and then the show layer is left alone. Calling this
        // again adds another layer above the earlier ones; nothing is removed here.
        if (effect->baseLayer()) showLayer->addSublayer(effect->baseLayer());
        return effect;
    }

    GFRect objectFrame;
    // Members are destroyed in reverse order, so the table, session, document and bundle
    // references are dropped before the folder object goes.
    SWXTestFolder folder;
    Ref<OBBundle> bundle;
    Ref<SWXZinjoDocument> document;
    Ref<UXLayer> showLayer;
    Ref<SWXSession> session;
    Ref<SWXZinjoSwappableLayers> table;
};

}  // namespace swxrender
