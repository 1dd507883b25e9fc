#pragma once
// One effect of a newer-format event: a small layer tree for the slide objects
// it plays (swapped into the event's tree by object identifier), the layer
// animations written for them, a movie it starts or stops, and child effects
// played after it. It counts its motions down and reports its end once through
// the handler the event gives it. GL effects the registry knows play through the
// renderers; otherwise the layer animations play.
// Layer trees are built without recursion. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class GFColor;
class GFPath;
class OBRegistry;
class SWXGLBuildRenderer;
class SWXSession;
class SWXTransitionRenderer;
class SWXZinjoEffectAnimationDelegate;
class SWXZinjoSwappableLayers;
class UXAnimation;
class UXLayer;
class UXMediaTimingFunction;

class SWXZinjoEffect : public OBObject {
public:
    static Ref<SWXZinjoEffect> makeWithEffectDict(OBValue effectDict);
    ~SWXZinjoEffect() override;
    // "initWithEffectDict:" on a plain instance, as the event makes its effects by name.
    void initWithEffectDict(OBValue effectDict);

    void setAnimationEndHandler(std::function<void()> handler) { mAnimationEndHandler = std::move(handler); }
    // Builds the effect's layers into the event's table (and the tree the table's layers stand in).
    void renderEffectWithSession_withSwappableLayersDict(OBObject* session, SWXZinjoSwappableLayers* table);
    void animateWithSession(OBObject* session);
    bool containsMovie() const;
    bool isMoviePlaying() const;
    void stopMoviePlayback();
    void pauseMoviePlayback();
    void resumeMoviePlayback();
    void tearDown();

    // A layer animation group stopped. Finished, it counts down; replaced by another effect's group, it
    // counts down too (that effect now owns the key); removed or replaced by this effect's own, it does not.
    void animationDidStop_finished(UXAnimation* animation, bool finished);
    void animationDidEnd();
    void p_glAnimationEndCallback();
    void p_subAnimationEnded();
    void p_movieEndCallback() {}

    // Helpers of the file's forms, public for the tests.
    static std::string p_fillModefromDictionary(const OBValue& animationDict);
    static Ref<GFPath> p_newPathFromArray(const OBValue& elements);
    static Ref<UXMediaTimingFunction> p_timingFunctionFromString_forActionDictionary(const std::string& name,
                                                                                    const OBValue& actionDict);
    static Ref<GFColor> p_colorFromArray(const OBValue& rgba);
    OBValue p_propertyValueFromDictionary_forLayer_forAction(const OBValue& valueDict, UXLayer* layer,
                                                             const std::string& property) const;

    const OBValue& baseLayerDict() const noexcept { return mBaseLayerDict; }
    const std::vector<Ref<SWXZinjoEffect>>& children() const noexcept { return mChildren; }
    const std::string& name() const noexcept { return mName; }
    const std::string& type() const noexcept { return mType; }
    const std::vector<std::string>& textures() const noexcept { return mTextures; }
    const std::string& objectID() const noexcept { return mObjectID; }
    UXLayer* layer() const noexcept { return _layer.get(); }
    UXLayer* baseLayer() const noexcept { return _baseLayer.get(); }
    const std::string& textureToBeAnimated() const noexcept { return _textureToBeAnimated; }
    uint64_t animationsStarted() const noexcept { return mAnimationsStarted; }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoEffect();
    // The layer of one layer object, swapped into the table when it has an identifier (children not made).
    Ref<UXLayer> p_newLayerFromDict(const OBValue& layerDict);
    Ref<UXLayer> p_newLayerTree(const OBValue& rootDict);
    void p_placeMovieForTexture(UXLayer* layer, const std::string& texture);
    void p_placeSlideMovie();
    void p_startLayerAnimations();
    void p_addGroupForAnimationDict_toLayer(const OBValue& animationDict, UXLayer* layer);
    Ref<UXAnimation> p_groupedlLayerAnimationsFromAnimationDictionary_forLayer(const OBValue& animationDict, UXLayer* layer);
    Ref<UXAnimation> p_basicAnimationFromAnimationDict_forLayer(const OBValue& animationDict, UXLayer* layer);
    Ref<UXAnimation> p_keyframeAnimationFromAnimationDict_forLayer(const OBValue& animationDict, UXLayer* layer);
    bool p_setupAndAnimateGLAnimationsFromAttributesDict(const OBValue& attributes);
    void p_animateSubEffect(SWXZinjoEffect* child);
    double p_animationBeginTime(const OBValue& animationDict) const;
    bool hasMovieDict() const noexcept { return mMovieDict.isDictionary(); }
    void p_callEndHandler();
    Ref<SWXSession> p_session() const;

    Weak<SWXSession> mSWXSession;  // of the last render
    // The layers with animations and their animation objects, layers kept alive and compared by identity.
    std::vector<std::pair<Ref<UXLayer>, OBValue>> mAnimationDict;
    // The groups this effect added and not yet saw end, by layer and key.
    std::vector<std::pair<Weak<UXLayer>, std::string>> mRunningGroups;
    uint64_t mAnimationsStarted = 0;
    std::function<void()> mAnimationEndHandler;
    std::vector<std::string> mTextures;
    Ref<SWXTransitionRenderer> mRenderer;
    Ref<SWXGLBuildRenderer> mBuildRenderer;
    OBValue mEffectDict;
    OBValue mBaseLayerDict;
    std::string mName;
    std::string mType;
    OBValue mChildrenArray;
    OBValue mMovieDict;
    std::string mObjectID;
    double mBeginTime = 0;
    double mDuration = 0;
    Ref<SWXZinjoSwappableLayers> mSwappableLayersDict;
    std::vector<Ref<SWXZinjoEffect>> mChildren;
    Ref<UXLayer> _layer;
    Ref<UXLayer> _baseLayer;
    std::string _textureToBeAnimated;
    Ref<SWXZinjoEffectAnimationDelegate> mAnimationDelegate;
};
