#pragma once
// The audio widget's transport bar: 30 points high, between 180 and 545 wide,
// centred on the widget; a play/pause button, a tap area over the rest of the
// bar until the slider comes (with the first playback; it goes again once the
// sound stops at its start), and the slider. On a compact page the page shows
// only a small bar whose button starts playback, and the full bar shows as the
// book view's heads-up display while the sound plays.

#include "app/textbook/widgets/media/HXWAVTransportUI.h"

class HXWAVAudioUI : public HXWAVTransportUI {
public:
    static constexpr double kBarHeight = 30;
    static constexpr double kMinBarWidth = 180;
    static constexpr double kCompactButtonX = 12;
    static constexpr double kScrubberAfterSeconds = 0.1;

    static Ref<HXWAVAudioUI> makeWithTransportController(HXWAVTransportController* controller);
    ~HXWAVAudioUI() override;

    // The bar in a widget's frame on the canvas view at a view scale, on plain numbers.
    static GFRect audioBarFrame(GFRect layoutRect, double onCanvasScale);

    UXButton* hiddenPlayButton() const noexcept { return _hiddenPlayButton.get(); }
    UXButton* hiddenPlayButtonCompactUI() const noexcept { return _hiddenPlayButton_compactUI.get(); }
    UXButton* playButtonCompactUI() const noexcept { return _playButton_compactUI.get(); }

    void initialConfiguration() override;
    int64_t scrubberStyle() const override { return 3; }
    double hudInternalPadding() const override { return 12; }
    double minWidthToShowScrubberStartTime() const override { return 275; }
    double minWidthToShowScrubberEndTime() const override { return 0; }
    std::string imageNameForPlayButton() const override { return "fl_media_audio_transport_btn_play"; }
    std::string imageNameForPlayButtonPressed() const override { return "fl_media_audio_transport_btn_play"; }
    std::string imageNameForPauseButton() const override { return "fl_media_audio_transport_btn_pause"; }
    std::string imageNameForPauseButtonPressed() const override { return "fl_media_audio_transport_btn_pause"; }
    void createMovieUIViewBackground() override;
    bool supportsCompactUI() const override { return true; }
    UXView* inHUDView() const override { return movieUIView(); }
    bool shouldPlayOnMainCanvasWithSize(GFSize) const override { return true; }
    bool shouldShowControlsOnCanvas() const override { return true; }
    GFRect frameForOnCanvasUI() override;
    void setHidden(bool) override {}

    void createViewsForConfigurationChange() override;
    void impl_layout() override;
    void rateChanged(double rate) override;
    void timeChanged(double seconds) override;
    void mediaDidStop() override { pConfigureHUDVisibility(); }
    void compactnessChanged() override;

    GFRect p_frameForHUDUI();
    GFRect p_frameForOnCanvasUI();
    void pConfigureHUDVisibility();
    void pConfigureScrubberVisibility();
    UXView* viewForHUD() const { return inHUDView(); }  // "viewForHUD"
    void p_handlePlayButtonPressed_compactUI(OBObject*);

    static void obRegister(OBRegistry&);

private:
    HXWAVAudioUI() = default;
    void makeCompactBar();
    void dropButton(Ref<UXButton>& button);

    Ref<UXButton> _hiddenPlayButton;
    Ref<UXButton> _hiddenPlayButton_compactUI;
    Ref<UXButton> _playButton_compactUI;
};
