#pragma once
// What an effect is told on each call: the textures (a transition's outgoing and incoming slides, a build's
// object), direction, duration, percent, the warm-up flag, the build record, and the renderer type the four
// predicates follow from. The renderer rewrites it before every call and owns what it points to.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;
class RVDTexturedRectangle;
class SWAnimatedBuild;

class SWAnimationPluginContext : public OBObject {
public:
    using Textures = std::vector<Ref<RVDTexturedRectangle>>;

    static Ref<SWAnimationPluginContext> make();

    bool isWarmingUp() const noexcept { return mIsWarmingUp; }
    void setIsWarmingUp(bool value) noexcept { mIsWarmingUp = value; }
    SWAnimatedBuild* animatedBuild() const noexcept { return mAnimatedBuild; }
    void setAnimatedBuild(SWAnimatedBuild* build) noexcept { mAnimatedBuild = build; }
    const OBArray& morphlinkMatches() const noexcept { return mMorphlinkMatches ? *mMorphlinkMatches : empty(); }
    void setMorphlinkMatches(const OBArray* matches) noexcept { mMorphlinkMatches = matches; }
    double percent() const noexcept { return mPercent; }
    void setPercent(double percent) noexcept { mPercent = percent; }
    // The renderer's own array; none answers an empty one.
    const Textures& textures() const noexcept;
    void setTextures(const Textures* textures) noexcept { mTextures = textures; }
    const OBDictionary* transitionAttributes() const noexcept { return mTransitionAttributes; }
    void setTransitionAttributes(const OBDictionary* attributes) noexcept { mTransitionAttributes = attributes; }
    uint64_t direction() const noexcept { return mDirection; }
    void setDirection(uint64_t direction) noexcept { mDirection = direction; }
    double duration() const noexcept { return mDuration; }
    void setDuration(double duration) noexcept { mDuration = duration; }
    int64_t rendererType() const noexcept { return mRendererType; }
    void setRendererType(int64_t type) noexcept { mRendererType = type; }

    // Type 0 is reported ("Unknown type!") and answers a transition that is neither morph nor frame renderer.
    bool isBuild() const;
    bool isTransition() const { return !isBuild(); }
    bool isMorphlink() const;
    bool isFrameRenderer() const;

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    SWAnimationPluginContext() = default;
    static const OBArray& empty();
    void reportUnknownType(const char* method) const;
    OBValue texturesValue() const;
    OBValue morphlinkMatchesValue() const { return OBValue(morphlinkMatches()); }
    OBValue transitionAttributesValue() const;

    bool mIsWarmingUp = false;
    SWAnimatedBuild* mAnimatedBuild = nullptr;
    const OBArray* mMorphlinkMatches = nullptr;
    double mPercent = 0;
    const Textures* mTextures = nullptr;
    const OBDictionary* mTransitionAttributes = nullptr;
    uint64_t mDirection = 0;
    double mDuration = 0;
    int64_t mRendererType = 0;
};
