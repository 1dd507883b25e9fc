/*
 * Answers what kind of run an effect is in and presents the borrowed call data to callers by name.
 * The renderer type is the single source for the predicates, so changing it changes all their
 * answers at once. Textures, matches and attributes are held as bare pointers: the accessors turn
 * missing lists into shared empty ones, and the boxing helpers wrap the data for the runtime. The
 * pointed-to data must outlive each use of the context.
 */
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(SWAnimationPluginContext);

namespace {
constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/SWAnimationPluginContext";
}

Ref<SWAnimationPluginContext> SWAnimationPluginContext::make() { return adopt(new SWAnimationPluginContext()); }

// A function-local static, so the reference stays valid after the call and all contexts can share
// it.
const OBArray& SWAnimationPluginContext::empty() {
    static const OBArray none;
    return none;
}

const SWAnimationPluginContext::Textures& SWAnimationPluginContext::textures() const noexcept {
    static const Textures none;
    return mTextures ? *mTextures : none;
}

void SWAnimationPluginContext::reportUnknownType(const char* method) const {
    // Every report carries this same line number, so the method string is what tells the queries
    // apart. The caller goes on and returns its answer after the report.
    RVUAssertionHandler::currentHandler()->report(method, kSourcePath, __LINE__, "Unknown type!");
}

bool SWAnimationPluginContext::isBuild() const {
    // Types 1 and 2 are builds. Any other non-zero type, even an unlisted one such as 40, answers
    // false without a report.
    switch (mRendererType) {
        case 0: reportUnknownType("-[SWAnimationPluginContext isBuild]"); return false;
        case 1:
        case 2: return true;
        default: return false;
    }
}

bool SWAnimationPluginContext::isMorphlink() const {
    // Reports and then falls through; 0 matches neither 7 nor 8, so the answer is false.
    if (mRendererType == 0) reportUnknownType("-[SWAnimationPluginContext isMorphlink]");
    return mRendererType == 7 || mRendererType == 8;
}

// The even types from 2 to 8 draw frame by frame: 2 for a build, 8 for a morph.
bool SWAnimationPluginContext::isFrameRenderer() const {
    switch (mRendererType) {
        case 0: reportUnknownType("-[SWAnimationPluginContext isFrameRenderer]"); return false;
        case 2:
        case 4:
        case 6:
        case 8: return true;
        default: return false;
    }
}

std::string SWAnimationPluginContext::description() const {
    // With type 0 this text costs three reports, one from each predicate it asks.
    std::string parts = isBuild() ? "isBuild" : "isTransition";
    const bool morph = isMorphlink();
    if (morph) parts += ",isMorphlink";
    // A morph is described by its match count in place of its texture count.
    if (morph)
        parts += obStringWithFormat(",morphlinkMatches:%ld", long(morphlinkMatches().size()));
    else
        parts += obStringWithFormat(",textures:%ld", long(textures().size()));
    if (isFrameRenderer()) parts += obStringWithFormat(",percent:%0.3f", mPercent);
    // Type 4 with two textures at a quarter reads "{isTransition,textures:2,percent:0.250}" after
    // the object's own description.
    return obStringWithFormat("%@: {%@}", OBObject::description(), parts);
}

OBValue SWAnimationPluginContext::texturesValue() const {
    OBArray items;
    // Builds a new array on each call, so changing the result does not touch the renderer's list.
    for (const Ref<RVDTexturedRectangle>& t : textures()) items.push_back(OBValue(t));
    return OBValue(std::move(items));
}

OBValue SWAnimationPluginContext::transitionAttributesValue() const {
    // Missing attributes box to null, unlike missing textures, which box to an empty array.
    return mTransitionAttributes ? OBValue(*mTransitionAttributes) : OBValue();
}

void SWAnimationPluginContext::obRegister(OBRegistry& r) {
    using C = SWAnimationPluginContext;
    // The borrowed data is exposed for reading only. Just the plain values, held by the context
    // itself, can also be set by name.
    r.def<C, OBObject>("SWAnimationPluginContext")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts(SWAnimationPluginContextProtocolName)
        .ivar("isWarmingUp", &C::mIsWarmingUp)
        .ivar("percent", &C::mPercent)
        .ivar("direction", &C::mDirection)
        .ivar("duration", &C::mDuration)
        .ivar("rendererType", &C::mRendererType)
        .property("isWarmingUp", &C::isWarmingUp, &C::setIsWarmingUp)
        .property("percent", &C::percent, &C::setPercent)
        .property("direction", &C::direction, &C::setDirection)
        .property("duration", &C::duration, &C::setDuration)
        .property("rendererType", &C::rendererType, &C::setRendererType)
        .exposed("animatedBuild", &C::animatedBuild)
        .exposed("textures", &C::texturesValue)
        .exposed("morphlinkMatches", &C::morphlinkMatchesValue)
        .exposed("transitionAttributes", &C::transitionAttributesValue)
        .exposed("isBuild", &C::isBuild)
        .exposed("isTransition", &C::isTransition)
        .exposed("isMorphlink", &C::isMorphlink)
        .exposed("isFrameRenderer", &C::isFrameRenderer);
}
