#pragma once
// The views of a transport bar: the bar itself (its layer shows the stretched
// background image), a play/pause button and, once wanted, the detail slider
// (reached by name) with elapsed and remaining time. It lays them out in the
// widget's frame on the canvas view and follows the medium's rate and time. The
// generic bar is movie-sized; the audio bar (HXWAVAudioUI) overrides its sizes,
// images and visibility rules. Main thread only.

#include "app/textbook/widgets/media/HXWDetailSlider.h"
#include "app/textbook/widgets/media/HXWDetailSliderDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class HXWAVTransportController;
class OBRegistry;
class UXButton;
class UXView;

inline constexpr std::string_view HXWAVTransportUIWillHideNotification = "HXWAVTransportUIWillHideNotification";
inline constexpr std::string_view HXWAVTransportUIWillShowNotification = "HXWAVTransportUIWillShowNotification";

class HXWAVTransportUI : public OBObject, public HXWDetailSliderDelegate {
public:
    static constexpr double kMovieBarHeight = 49;
    static constexpr double kMovieBarBottomGap = 10;
    static constexpr double kMaxBarWidth = 545;
    static constexpr double kPlayButtonGap = 12;
    static constexpr double kMinSliderWidth = 100;
    static constexpr double kOnCanvasMinWidth = 150;
    static constexpr double kHitBuffer = 10;
    static constexpr double kHideDuration = 0.3;

    // "initWithTransportController:"
    static Ref<HXWAVTransportUI> makeWithTransportController(HXWAVTransportController* controller);
    ~HXWAVTransportUI() override;

    // The generic bar in a widget's frame (Algorithms of the movie bar), on plain numbers.
    static GFRect movieBarFrame(GFRect layoutRect, double externalPadding);

    HXWAVTransportController* transportController() const;
    void setTransportController(HXWAVTransportController* controller);
    bool wantsPlayButton() const noexcept { return _wantsPlayButton; }
    bool wantsScrubber() const noexcept { return _wantsScrubber; }
    UXView* movieUIView() const noexcept { return _movieUIView.get(); }
    UXView* compactUIView() const noexcept { return _compactUIView.get(); }
    HXWDetailSlider* scrubber() const noexcept { return _scrubber.get(); }
    UXButton* playButton() const noexcept { return _playButton.get(); }
    GFRect layoutRect() const noexcept { return _layoutRect; }
    void setLayoutRect(GFRect rect) { _layoutRect = rect; }

    // What the two bars answer differently.
    virtual void initialConfiguration();
    virtual int64_t scrubberStyle() const { return 2; }
    virtual double widthForPlayButton() const { return 18; }
    virtual double hudInternalPadding() const { return 15; }
    virtual double hudExternalPadding() const { return 0; }
    virtual double minWidthToShowScrubberStartTime() const { return 415; }
    virtual double minWidthToShowScrubberEndTime() const { return 275; }
    virtual std::string imageNameForPlayButton() const { return "fl_media_movie_transport_btn_play-N"; }
    virtual std::string imageNameForPlayButtonPressed() const { return "fl_media_movie_transport_btn_play-P"; }
    virtual std::string imageNameForPauseButton() const { return "fl_media_movie_transport_btn_pause-N"; }
    virtual std::string imageNameForPauseButtonPressed() const { return "fl_media_movie_transport_btn_pause-P"; }
    virtual void createMovieUIViewBackground();
    virtual bool supportsCompactUI() const { return false; }
    virtual UXView* inHUDView() const { return nullptr; }
    virtual bool shouldPlayOnMainCanvasWithSize(GFSize size) const;  // "shouldPlayOnMainCanvasWithSize:"
    virtual bool shouldShowControlsOnCanvas() const;
    virtual GFRect frameForOnCanvasUI();
    virtual void setHidden(bool hidden);

    UXView* onCanvasView() const;
    std::vector<Ref<UXView>> onCanvasViews() const;
    bool isCompact() const;
    virtual void compactnessChanged();
    virtual void createViewsForConfigurationChange();
    void configureViewsForConfigurationChange();
    void reconfigureViewsAndLayout();
    void i_layout();
    void willLayout();
    void layout();  // dispatched; subclasses extend impl_layout
    virtual void impl_layout();
    void didLayout();

    // The medium's reports.
    void durationChanged(double seconds);  // "durationChanged:"
    virtual void timeChanged(double seconds);
    virtual void rateChanged(double rate);
    void mediaDidPlayToEnd();
    virtual void mediaDidStop() {}
    void mediaWasPressed() {}

    bool hidden() const;
    void toggleHidden();
    void play();  // dispatched, as pause
    void pause();
    void impl_play();
    void impl_pause();
    bool movieIsPlaying() const;
    void changeCurrentTimeTo(double seconds);
    void togglePlay();
    void p_handlePlayButtonPressed(OBObject*) { togglePlay(); }
    void detailSlider_didChangeValue(HXWDetailSlider* slider, float seconds) override;
    void configureButtonsForPlaying();
    void configureButtonsForPaused();

    static void obRegister(OBRegistry&);

protected:
    HXWAVTransportUI() = default;
    void setUp(HXWAVTransportController* controller);
    void setWantsScrubber(bool wants) { _wantsScrubber = wants; }
    void setWantsPlayButton(bool wants) { _wantsPlayButton = wants; }
    void setCompactUIView(Ref<UXView> view);
    // The bar's background image, its middle column (and row, when asked) stretching.
    static void giveBackground(UXView* view, const std::string& name, bool stretchRows);
    // A button of the bar: image centred, a 10-point touch margin, targeting this bar.
    Ref<UXButton> makeBarButton(const char* action, bool plain);
    void setSliderTimesHidden(bool startHidden, bool endHidden);
    void setButtonImages(UXButton* button, const std::string& normal, const std::string& pressed);

private:
    void createMovieUIView();
    Ref<HXWDetailSlider> makeSlider() const;

    bool _wantsPlayButton = false;
    bool _wantsScrubber = false;
    Weak<HXWAVTransportController> _transportController;
    Ref<UXView> _movieUIView;
    Ref<UXView> _compactUIView;
    Ref<HXWDetailSlider> _scrubber;
    Ref<UXButton> _playButton;
    GFRect _layoutRect = GFRectZero;
};
