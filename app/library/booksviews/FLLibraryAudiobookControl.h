#pragma once
// A 28-point round play and pause button for the audiobook the mini player holds: the glyph,
// a ring that fills clockwise from the top with the track's progress, a faint border and an
// optional blurred backdrop. Its model is the mini player's audiobook status.
#include "platform/ui/UXView.h"

class OBKeyValueObservation;
class UXButton;
class UXLayerFilter;
class UXShapeLayer;

class FLLibraryAudiobookControl : public UXView {
public:
    static Ref<FLLibraryAudiobookControl> initWithDefaultFrame() { return makeWithFrame<FLLibraryAudiobookControl>({{0, 0}, {28, 28}}); }
    FLLibraryAudiobookControl();
    ~FLLibraryAudiobookControl() override;

    bool useBlur() const noexcept { return _useBlur; }
    void setUseBlur(bool on);
    bool useDark() const noexcept { return _useDark; }
    void setUseDark(bool on);
    // An object adopting DXAssetAudiobookStatus, or nil.
    const Ref<OBObject>& audiobookStatus() const noexcept { return _audiobookStatus; }
    void setAudiobookStatus(Ref<OBObject> status);
    void toggleAudiobookPlayPause(OBObject* sender);

    UXButton* backgroundButton() const noexcept { return _backgroundButton.get(); }
    UXView* blurView() const noexcept { return _blurView.get(); }
    UXButton* playPauseButton() const noexcept { return _playPauseButton.get(); }
    UXLayerFilter* vibrancyFilterLight() const noexcept { return _vibrancyFilterLight.get(); }
    UXLayerFilter* vibrancyFilterDark() const noexcept { return _vibrancyFilterDark.get(); }
    UXShapeLayer* borderLayer() const noexcept { return _borderLayer.get(); }
    UXShapeLayer* progressLayer() const noexcept { return _progressLayer.get(); }

    // Redraws the ring from the status (dispatched).
    void _updateProgress();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl__updateProgress();
    void impl_didMoveToWindow();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void _updateColors();
    void _updatePlayback();
    void _updateBorder();

    bool _useBlur = true;
    bool _useDark = false;
    bool _glyphsShown = false;
    Ref<OBObject> _audiobookStatus;
    Ref<UXButton> _backgroundButton;
    Ref<UXView> _blurView;
    Ref<UXButton> _playPauseButton;
    Ref<UXLayerFilter> _vibrancyFilterLight;
    Ref<UXLayerFilter> _vibrancyFilterDark;
    Ref<UXShapeLayer> _borderLayer;
    Ref<UXShapeLayer> _progressLayer;
    Ref<OBKeyValueObservation> _playingObservation;
    Ref<OBKeyValueObservation> _progressObservation;
};
