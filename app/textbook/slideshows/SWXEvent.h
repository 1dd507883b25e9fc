#pragma once
// One step of a legacy show: the initial state of every visible object (one
// image layer each in the show layer, its texture's picture drawn at once), the
// animations a trigger starts (layer animations, GL plug-in transitions, the
// start and stop of the event's one movie), the hyperlink areas shown with it
// and whether it starts by itself. The end handler runs when the animations in
// flight are over. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CASWXSession;
class OBClass;
class OBRegistry;
class SWXEvent;
class SWXGLTransitionRenderer;
class SWXMovie;
class UXAnimation;
class UXLayer;

// The delegate of the event's animation groups: forwards their end without holding the event.
class SWXEventAnimationDelegate : public OBObject {
public:
    static Ref<SWXEventAnimationDelegate> makeWithEvent(SWXEvent* event);
    Ref<SWXEvent> weakEvent() const;
    void setWeakEvent(SWXEvent* event);
    void animationDidStop_finished(UXAnimation* animation, bool finished);

    static void obRegister(OBRegistry&);

private:
    SWXEventAnimationDelegate() = default;
    Weak<SWXEvent> _weakEvent;
};

class SWXEvent : public OBObject {
public:
    static Ref<SWXEvent> makeWithDictionary(OBValue eventDictionary);
    ~SWXEvent() override;

    void setAnimationEndHandler(std::function<void()> handler) { mAnimationEndHandler = std::move(handler); }
    // Rebuilds the show layer's objects from the initial states, at once and without implicit animation.
    void renderEventWithSession(CASWXSession* session);
    // Starts the animations; an event without any finishes at once.
    void animateEventWithSession(CASWXSession* session);
    void animationDidStop_finished(UXAnimation* animation, bool finished);

    // The movie's end; with nothing else in flight the event is over.
    void p_movieEndCallback(OBObject* movie);
    // A GL transition's end.
    void p_glAnimationEndCallback();

    bool containsMovie() const { return bool(mMovie); }
    bool isMoviePlaying() const;
    bool isAnimating() const { return mAnimationsStarted > 0; }
    void stopAllAnimations();
    void stopMoviePlayback();
    void pauseMoviePlayback();
    void resumeMoviePlayback();
    bool isAutomatic() const { return mEventDictionary["automaticPlay"].boolValue(); }
    // The hyperlinks' rectangles, last first; none without hyperlinks.
    OBValue hyperlinksRectArray() const;
    // The "url" of the last hyperlink holding the point; empty for none.
    std::string hyperlinkAtLocation(GFPoint location) const;
    void tearDown();

    const std::vector<std::string>& textures() const noexcept { return mTextures; }
    SWXEventAnimationDelegate* animationDelegate() const noexcept { return _animationDelegate.get(); }
    void setAnimationDelegate(SWXEventAnimationDelegate* delegate) { _animationDelegate = delegate; }
    // The object layer drawn for a texture (none before rendering).
    UXLayer* layerForTextureName(const std::string& name) const;
    SWXMovie* movie() const noexcept { return mMovie.get(); }
    // The GL transition renderer last started; none before.
    SWXGLTransitionRenderer* renderer() const noexcept { return mRenderer.get(); }

    // The perspective a layer animated in depth is seen with: the smaller side of its superlayer times this.
    static constexpr double perspectiveDistanceFactor = 2.6449047106269745;

    static void obRegister(OBRegistry&);

private:
    SWXEvent() = default;
    const OBValue& p_initialStatesArray() const { return mEventDictionary["eventInitialStates"]; }
    const OBValue& p_animationsArray() const { return mEventDictionary["eventAnimations"]; }
    const OBValue& p_hyperlinksArray() const { return mEventDictionary["hyperlinks"]; }
    static GFRect p_rectFromDictionary(const OBValue& dictionary);
    void p_addAnimationFromAnimationDict_forLayer_withTextureName(const OBValue& animation, UXLayer* layer,
                                                                  const std::string* textureName);
    // Puts the layer into a container of its superlayer's bounds that sees its sublayers in perspective.
    static void p_addPerspectiveTransform(UXLayer* layer);
    bool p_setupAndAnimateGLAnimationsFromPluginArray_withEffect_session(const OBValue& pluginActions, const std::string& effect,
                                                                          CASWXSession* session);
    void p_makeMovieIfNeeded(CASWXSession* session, const std::string& texture, UXLayer* imageLayer);
    void p_startMovie(double delay);
    void p_movieFailed();
    void p_tearDownRenderer();
    static uint64_t p_upgradedDirection(OBClass* effectClass, const OBValue& direction);
    // Applies the count rule; true when nothing is in flight any more.
    bool p_countOneEnded();
    void p_callEndHandler();
    void removeObjectAnimations();

    OBValue mEventDictionary;
    std::map<std::string, Ref<UXLayer>> mLayers;
    std::map<std::string, Ref<UXLayer>> mCanvasIDMap;
    bool mRendered = false;
    uint64_t mAnimationsStarted = 0;
    // Whether this run's end handler ran: a failed movie does not end an event twice.
    bool mEnded = false;
    std::function<void()> mAnimationEndHandler;
    Ref<SWXMovie> mMovie;
    Ref<SWXGLTransitionRenderer> mRenderer;
    std::vector<std::string> mTextures;
    Ref<SWXEventAnimationDelegate> _animationDelegate;
};
