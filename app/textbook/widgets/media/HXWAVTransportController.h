#pragma once
// One per movie layout: the layout's media listener. The rep reports time,
// duration, rate, the end and presses to it; it forwards play, pause, stop,
// seeks and mute to the audio rep (a movie's rep runs its own transport), makes
// the control layouts an audio widget's bar needs and the bar's views, and
// shows or hides the bar as the page's heads-up display when the page is
// compact. Main thread only.

#include "app/textbook/widgets/media/HXWAVMediaProtocols.h"
#include "app/textbook/widgets/media/HXWAVTransportLayout.h"
#include "app/textbook/widgets/media/HXWAVTransportUI.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class HXWAudioRep;
class HXWButtonControlLayout;
class HXWMovieInfo;
class HXWMovieLayout;
class OBRegistry;
class RVDLayout;
class RVDLayoutGeometry;
class RVDRep;
class RVUImage;

class HXWAVTransportController : public OBObject,
                                 public HXWAVMediaListener,
                                 public HXWAVTransportControllable,
                                 public RVDLayoutGeometryProvider {
public:
    static constexpr double kPlayButtonSize = 86;
    static constexpr double kAtEndMargin = 0.2;

    static Ref<HXWAVTransportController> make();  // "init"
    ~HXWAVTransportController() override;

    // Class operations over a canvas's layouts (entries that are not movie layouts are skipped).
    static void createTransportControllerForLayouts(const std::vector<Ref<OBObject>>& layouts);
    static std::vector<Ref<OBObject>> transportControllerLayoutsForLayouts(const std::vector<Ref<OBObject>>& layouts);

    OBObject* movieLayout() const override;  // "movieLayout": an HXWMovieLayout, not owned
    HXWMovieLayout* movieLayoutObject() const;
    void setMovieLayout(HXWMovieLayout* layout);
    HXWMovieInfo* movieInfo() const;
    HXWAudioRep* audioRep() const;  // the canvas's rep for the layout, looked up each time
    RVDRep* movieRep() const;       // the same rep when it is a movie's
    OBObject* documentRoot() override;
    HXWButtonControlLayout* playButtonLayout() const noexcept { return _playButtonLayout.get(); }
    HXWAVTransportLayout* transportLayout() const noexcept { return _transportLayout.get(); }
    HXWAVTransportUI* transportUI() const noexcept { return _transportUI.get(); }
    RVDRep* playButtonRep() const;
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    bool exitingExpanded() const noexcept { return _exitingExpanded; }

    std::vector<Ref<OBObject>> controlLayouts() const;  // "controlLayouts": the play button, then the bar
    void createTransportUI();                           // "createTransportUI": audio-only media only

    // Transport, forwarded to the rep.
    void play();  // dispatched
    void impl_play();
    void pause();
    void changeCurrentTimeTo(double seconds);  // "changeCurrentTimeTo:"
    void toggleMute();
    bool isMuted() const;
    bool movieIsPlaying() const;
    double currentTime() const;
    double duration() const;  // the info's end − start, 0 when not finite
    void stop() override;
    void togglePlayPause() override;
    bool movieIsAtEnd() const { return duration() - currentTime() < kAtEndMargin; }
    bool isStopped() const { return true; }
    bool shouldShowPlayButton() const { return isStopped(); }
    int64_t controlStyle() const;

    // The rep's reports.
    void timeChanged(double seconds) override;
    void durationChanged(double seconds) override;
    void rateChanged(double rate) override;
    void mediaDidPlayToEnd() override;
    void mediaWillBeRemoved() override;
    void mediaWasPressed() override;
    void playMovie() override { play(); }
    void willExitExpandedShouldPause(bool pause);  // "willExitExpandedShouldPause:"
    void exitExpanded();                           // "exitExpanded"
    void didExitExpanded() { setDelegate(nullptr); }
    void control_repWillBeRemoved(OBObject*, OBObject*) {}
    void nothing() {}

    // Control hosting and the play button.
    void control_repWasAdded(OBObject* control, OBObject* rep);  // "control:repWasAdded:"
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    void buttonControlWasPressed(OBObject* button);
    void buttonControl_didUpdateLayer(OBObject* button, OBObject* layer);
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) override;
    Ref<RVDLayoutGeometry> computeLayoutGeometryForTransportLayout(OBObject* transportLayout);

    // Scale and compactness of the canvas the widget is on.
    void wasAddedToCanvas() { viewScaleDidChange(); }
    void viewScaleDidChange();
    bool isCompact() const;
    double onCanvasScale() const;

    // The compact bar as the host's heads-up display.
    void showTransportHUDFor(OBObject* vendor);
    void hideTransportHUDFor(OBObject* vendor);
    GFRect frameOfHUDFor(OBObject* vendor);

    static void obRegister(OBRegistry&);

private:
    HXWAVTransportController() = default;
    OBObject* canvasController() const;
    OBObject* hudHost() const;
    void makeControlLayoutsIfNeeded();

    bool _exitingExpanded = false;
    bool _isCurrentlyCompact = false;
    Ref<HXWButtonControlLayout> _playButtonLayout;
    Weak<HXWMovieLayout> _movieLayout;
    Ref<HXWAVTransportLayout> _transportLayout;
    Ref<HXWAVTransportUI> _transportUI;
    Weak<OBObject> _delegate;
    Weak<OBObject> _currentHudHost;
};
