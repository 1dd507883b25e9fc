#pragma once
// One step of a legacy show: the initial state of every visible object (one
// layer each in the show layer), the layer animations a trigger starts, the
// hyperlink areas shown with it and whether it starts by itself. The end handler
// runs when the animations in flight are over. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CASWXSession;
class OBRegistry;
class SWXEvent;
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

    // Movies are not played here: no event holds one.
    bool containsMovie() const { return false; }
    bool isMoviePlaying() const { return false; }
    bool isAnimating() const { return mAnimationsStarted > 0; }
    void stopAllAnimations();
    void stopMoviePlayback();
    void pauseMoviePlayback() {}
    void resumeMoviePlayback() {}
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

    static void obRegister(OBRegistry&);

private:
    SWXEvent() = default;
    const OBValue& p_initialStatesArray() const { return mEventDictionary["eventInitialStates"]; }
    const OBValue& p_animationsArray() const { return mEventDictionary["eventAnimations"]; }
    const OBValue& p_hyperlinksArray() const { return mEventDictionary["hyperlinks"]; }
    static GFRect p_rectFromDictionary(const OBValue& dictionary);
    void p_addAnimationFromAnimationDict_forLayer_withTextureName(const OBValue& animation, UXLayer* layer,
                                                                  const std::string* textureName);
    // Applies the count rule; true when nothing is in flight any more.
    bool p_countOneEnded();
    void p_callEndHandler();
    void removeObjectAnimations();

    OBValue mEventDictionary;
    std::map<std::string, Ref<UXLayer>> mLayers;
    std::map<std::string, Ref<UXLayer>> mCanvasIDMap;
    bool mRendered = false;
    uint64_t mAnimationsStarted = 0;
    std::function<void()> mAnimationEndHandler;
    std::vector<std::string> mTextures;
    Ref<SWXEventAnimationDelegate> _animationDelegate;
};
