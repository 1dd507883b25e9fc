#pragma once
// What both formats' player controllers answer, besides the transport control's
// steps: prepare, play and stop a show in its layer, take touches on its
// hyperlinks, step it, pause and resume its media, and the two flags the player
// factory sets. The delegate (an object answering
// SWXPlayerControllerDelegateProtocol) is held weakly.

#include "app/textbook/slideshows/RVWTransportControlSlave.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <functional>


inline constexpr const char* SWXPlayerControllerProtocolName = "SWXPlayerControllerProtocol";

class SWXPlayerControllerProtocol : public RVWTransportControlSlave {
public:
    // "prepareWithEndShowHandler:"
    virtual void prepareWithEndShowHandler(std::function<void()> endShowHandler) = 0;
    virtual void playPreparedShow() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isBackgroundSoundPlaying() const = 0;
    virtual void endshow() = 0;
    virtual void tearDownShow() = 0;
    // "handleTouchAtLocation:": true when the touch hit a hyperlink and was taken.
    virtual bool handleTouchAtLocation(GFPoint location) = 0;
    virtual OBValue hyperlinksRectArray() = 0;
    virtual void gotoNextEvent() = 0;
    virtual void gotoPreviousEvent() = 0;
    virtual void gotoPreviousSlide() = 0;
    virtual void pauseMediaPlayback() = 0;
    virtual void resumeMediaPlayback() = 0;
    virtual void pauseBackgroundSoundtrack() = 0;
    virtual void resumeBackgroundSoundtrack() = 0;
    virtual bool allowsShowToEndInternally() const = 0;
    virtual void setAllowsShowToEndInternally(bool allows) = 0;
    virtual bool playsAutomaticEvents() const = 0;
    virtual void setPlaysAutomaticEvents(bool plays) = 0;
    virtual bool isAnimating() = 0;

    // Optional.
    virtual Ref<OBObject> swxPlayerControllerDelegate() const { return nullptr; }
    virtual void setSwxPlayerControllerDelegate(OBObject*) {}
    // True when the show is stopped or stopping: it must be prepared again before playing.
    virtual bool isTransitioningToStop() const { return false; }
};
