#pragma once
// The bookshelf's cell of one book: the cover with a soft shadow, a status sash in a top corner,
// a download track over a whitened cover with a caption while paused, and for audiobooks a small
// badge or the mini player's play control. Optional parts are made on first need and dropped
// when no longer needed. Cover images are fetched at layout, after the cover source says so.
#include "app/library/gridview/VXGridViewCell.h"

#include <optional>
#include <string>

class FLBookCoverSource;
class FLClassicScrubberTrack;
class FLLibraryAudiobookControl;
class OBKeyValueObservation;
class UXTraitCollection;

// The bookshelf's banner types (the list numbers its own).
enum FLBookshelfBanner : int32_t {
    FLBookshelfBannerNone = 0,
    FLBookshelfBannerNew = 1,
    FLBookshelfBannerSample = 2,
    FLBookshelfBannerProof = 6,
    FLBookshelfBannerSeries = 7,
    FLBookshelfBannerSeriesNext = 8,
    FLBookshelfBannerPreorder = 9,
    FLBookshelfBannerPreorderSample = 10,
    FLBookshelfBannerWaiting = 11,
};

class FLBookshelfCell : public VXGridViewCell {
public:
    static Ref<FLBookshelfCell> make(GFRect frame = GFRectZero) { return makeWithFrame<FLBookshelfCell>(frame); }
    FLBookshelfCell();
    ~FLBookshelfCell() override;

    // The sash for a state, or nil when it has none.
    static Ref<UXImage> createBannerImageWithType_bannerText_isCloudBook_isRTLBook_traitCollection(
        int32_t type, const std::optional<std::string>& text, bool cloud, bool rtl, UXTraitCollection* traits);
    // Drops the kept sash images and generated sashes (the trait collection changed).
    static void clearBannerCache();

    int32_t banner() const noexcept { return _banner; }
    void setBanner(int32_t banner);
    bool cloudbook() const noexcept { return _cloudbook; }
    void setCloudbook(bool on);
    // Read only when the sash is re-evaluated: set them before the banner and the cloud flag.
    const std::optional<std::string>& seriesBuyText() const noexcept { return _seriesBuyText; }
    void setSeriesBuyText(std::optional<std::string> text) { _seriesBuyText = std::move(text); }
    bool readsRightToLeft() const noexcept { return _readsRightToLeft; }
    void setReadsRightToLeft(bool on) { _readsRightToLeft = on; }
    const std::string& identifier() const noexcept { return _identifier; }
    void setIdentifier(std::string identifier) { _identifier = std::move(identifier); }
    bool hasShadow() const noexcept { return _hasShadow; }
    void setHasShadow(bool on) { _hasShadow = on; }
    bool usingGenericArtwork() const noexcept { return _genericArtwork; }
    void setUsingGenericArtwork(bool on) { _genericArtwork = on; }
    bool isShadowClipped() const noexcept { return _shadowClipped; }
    void setShadowClipped(bool on);
    bool isAudiobook() const noexcept { return _audiobook; }
    void setAudiobook(bool on);
    bool genericHasAudioIcon() const noexcept { return _genericHasAudioIcon; }
    void setGenericHasAudioIcon(bool on);
    bool visibleProgress() const noexcept { return _visibleProgress; }
    void setVisibleProgress(bool on);
    GFFloat progressBarThickness() const noexcept { return _progressBarThickness; }

    // An object adopting FLLibraryProgressStatus (observed), or nil. Dispatched.
    const Ref<OBObject>& progressStatus() const noexcept { return _progressStatus; }
    void setProgressStatus(Ref<OBObject> status);
    bool _shouldProgressBeVisible() const;
    // An object adopting DXAssetAudiobookStatus, or nil.
    const Ref<OBObject>& audiobookStatus() const noexcept { return _audiobookStatus; }
    void setAudiobookStatus(Ref<OBObject> status);
    // An object adopting FLBookCoverSource, or nil.
    const Ref<OBObject>& coverSource() const noexcept { return _coverSource; }
    void setCoverSource(Ref<OBObject> source);
    void layoutInvalidateCoverImage();
    void setDimmedText(const std::string& text);

    // Shows or hides the cover and every part drawn over it.
    void setImageHidden(bool hidden);
    UXImageView* bannerView();
    Ref<UXImage> bannerImage();
    GFRect previewBounds();

    // The parts that exist, without making them.
    UXImageView* existingBannerView() const noexcept { return _bannerView.get(); }
    UXView* dimmedView() const noexcept { return _dimmedView.get(); }
    FLClassicScrubberTrack* progressBar() const noexcept { return _progressBar.get(); }
    UXLabel* dimmedLabel() const noexcept { return _dimmedLabel.get(); }
    UXImageView* audiobookBanner() const noexcept { return _audiobookBanner.get(); }
    FLLibraryAudiobookControl* audiobookControl() const noexcept { return _audiobookControl.get(); }
    UXView* shadowView() const noexcept { return _shadowView.get(); }
    UXView* shadowClipView() const noexcept { return _shadowClipView.get(); }

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithFrame(GFRect frame);
    void impl_prepareForReuse();
    void impl_layoutSubviews();
    GFRect impl_shadowRectForBounds(GFRect bounds);
    GFRect impl_previewBounds() { return bounds(); }
    // The cover's place in the bounds, from which the layout places every part.
    GFRect coverRectForLayout();
    // Made on first need: the clip view (at the bottom of the content view) and the shadow in it.
    void makeShadowViews();
    void layoutTrackInBand(GFRect band);

private:
    void impl_setGrabbed(bool grabbed);
    void impl_setProgressStatus(Ref<OBObject> status);
    void switchBanner();
    void updateProgressFromStatus();
    void updateDimmedText();
    void updateAudiobookIndicator();
    void observeProgressStatus();

    Ref<UXImageView> _bannerView;
    Ref<UXView> _shadowClipView;
    Ref<UXView> _shadowView;
    Ref<UXView> _dimmedView;
    Ref<FLClassicScrubberTrack> _progressBar;
    int32_t _banner = 0;
    bool _genericArtwork = false;
    bool _readsRightToLeft = false;
    Ref<UXImageView> _audiobookBanner;
    GFFloat _progressBarThickness = 2;
    bool _layoutInvalidCoverImage = false;
    GFRect _shadowRect;
    bool _cloudbook = false;
    bool _audiobook = false;
    bool _hasShadow = true;
    bool _shadowClipped = true;
    bool _genericHasAudioIcon = false;
    bool _visibleProgress = false;
    std::string _identifier;
    std::optional<std::string> _seriesBuyText;
    Ref<OBObject> _progressStatus;
    Ref<OBObject> _coverSource;
    Ref<OBObject> _audiobookStatus;
    Ref<UXLabel> _dimmedLabel;
    Ref<OBObject> _coverObserver;
    Ref<FLLibraryAudiobookControl> _audiobookControl;
    Ref<OBKeyValueObservation> _progressObservation;
    Ref<OBKeyValueObservation> _stateObservation;
};
