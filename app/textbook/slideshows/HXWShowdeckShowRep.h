#pragma once
// The rep of a playing show. Of the reps made for one widget (the page's, the
// expanded view's) exactly one holds the show: it makes the player and the
// show layer (drawn at the slide size, scaled to the frame), takes taps (a
// hyperlink, else the next event, else back to the start) and swipes, pauses
// the show's movies and soundtrack when the reader scrolls to another page and
// resumes them on coming back, and ends the show when it is removed. The show
// is handed between reps without stopping: the same player and layer.

#include "app/textbook/widgets/reps/HXContainerRep.h"

#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <cstdint>
#include <limits>
#include <vector>

class HXWShowdeckShowInfo;
class HXWShowdeckShowLayout;
class OBNotification;
class OBURL;
class SWXPlayerControllerProtocol;
class UXLayer;
class UXSwipeGestureRecognizer;

inline constexpr std::string_view RVWPDoubleTapAndTouch = "RVWPDoubleTapAndTouch";

class HXWShowdeckShowRep : public HXContainerRep, public RVDGestureTarget {
public:
    static constexpr uint64_t kNotFound = uint64_t(std::numeric_limits<int64_t>::max());

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWShowdeckShowRep() override;

    HXWShowdeckShowInfo* showInfo() const;
    HXWShowdeckShowLayout* showLayout() const;
    OBObject* canvasController() const;
    SWXPlayerControllerProtocol* player() const;

    // The player as the transport control's slave; none when it is not one.
    OBObject* transportControlSlave() const;
    std::vector<std::string> supportedGestureKinds() const { return {std::string(RVWPImmediateSingleTap)}; }
    void playPreparedShow();
    void stopShow();

    // Hand-over between reps of one widget.
    void willReplaceContentsFromRep(RVDRep* rep);
    void replaceContentsFromRep(RVDRep* rep);

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    // SWXPlayerControllerDelegateProtocol: "swxPlayer:handleURL:".
    bool swxPlayer_handleURL(OBObject* player, const Ref<OBURL>& url);

    OBObject* p_documentNavigatorFromNotification(OBNotification* notification) const;
    void handleNotificationVantageWillChange(OBNotification* notification);
    void handleNotificationVantageDidChange(OBNotification* notification);
    void p_handleSwipeGesture(OBObject* recognizer);

    // Around a pinch of the widget: the show layer stays where it is.
    void pauseLayerUpdates() { _layerUpdatesPaused = true; }
    void resumeLayerUpdatesAndLayoutImmediately();
    bool layerUpdatesPaused() const noexcept { return _layerUpdatesPaused; }

    OBObject* swxPlayer() const noexcept { return _swxPlayer.get(); }
    void setSwxPlayer(Ref<OBObject> player) { _swxPlayer = std::move(player); }
    UXLayer* showLayer() const noexcept { return _showLayer.get(); }
    void setShowLayer(Ref<UXLayer> layer);
    bool ownsShow() const noexcept { return _ownsShow; }
    void setOwnsShow(bool owns) { _ownsShow = owns; }
    bool wasStoppedByScrolling() const noexcept { return _wasStoppedByScrolling; }
    void setWasStoppedByScrolling(bool stopped) { _wasStoppedByScrolling = stopped; }
    uint64_t playingOnAbsolutePageIndex() const noexcept { return _playingOnAbsolutePageIndex; }
    void setPlayingOnAbsolutePageIndex(uint64_t index) { _playingOnAbsolutePageIndex = index; }
    uint64_t currentAbsolutePageIndex() const noexcept { return _currentAbsolutePageIndex; }
    void setCurrentAbsolutePageIndex(uint64_t index) { _currentAbsolutePageIndex = index; }
    UXSwipeGestureRecognizer* swipeLeftGR() const noexcept { return _swipeLeftGR.get(); }
    void setSwipeLeftGR(Ref<UXSwipeGestureRecognizer> recognizer);
    UXSwipeGestureRecognizer* swipeRightGR() const noexcept { return _swipeRightGR.get(); }
    void setSwipeRightGR(Ref<UXSwipeGestureRecognizer> recognizer);

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckShowRep() = default;
    void setUp();
    void makeShow();
    void becomePlayerDelegate();
    void dropOwnPlayer();
    // The gesture's place in the show layer's coordinates.
    GFPoint pointInShowLayer(RVDGesture* gesture) const;
    void impl_updateFromLayout();
    void impl_willBeRemoved();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void stopObserving();
    void removeSwipeRecognizers();

    bool _ownsShow = true;
    bool _wasStoppedByScrolling = false;
    bool _layerUpdatesPaused = false;
    bool _observing = false;
    Ref<OBObject> _swxPlayer;
    Ref<UXLayer> _showLayer;
    uint64_t _playingOnAbsolutePageIndex = 0;
    uint64_t _currentAbsolutePageIndex = kNotFound;
    Ref<UXSwipeGestureRecognizer> _swipeLeftGR;
    Ref<UXSwipeGestureRecognizer> _swipeRightGR;
};
