#pragma once
// One book's cover as large as the window allows, on a background colour its user chooses, with
// an optional line of progress text in a translucent pill above a progress track and an optional
// back chevron on a blurred backdrop. It stands in for a book while the book is being prepared
// (the library's cover preview, an audiobook still downloading) and takes part in the cover
// animation as its host and its source: the fitted cover's frame and image, its cover hidden
// while the animation runs.
//
// The toolkit has no layout constraints: the four "constraints" are the distances the layout
// pass places the pill and the track at, each the designed distance plus the margin between
// the view and the fitted cover.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXViewController.h"

#include <optional>
#include <string>

class FLClassicScrubberTrack;
class FLBookCoverSource;
class UXImage;
class UXImageView;
class UXLabel;
class UXVisualEffectView;
class VXTouchInsetsButton;

class FLLibraryBookCoverViewController : public UXViewController {
public:
    static constexpr const char* kNibName = "FLLibraryBookCoverViewController";

    // The cover source is an object adopting FLBookCoverSource.
    static Ref<FLLibraryBookCoverViewController> initWithCoverSource(Ref<OBObject> coverSource);
    static Ref<FLLibraryBookCoverViewController> initWithCoverImage(Ref<UXImage> image);
    FLLibraryBookCoverViewController() = default;

    // The image of size fitted into the box, and its frame centred in the box.
    static GFSize fittedSize(GFSize image, GFSize box);
    static GFRect fittedFrame(GFSize image, GFSize box);

    const Ref<OBObject>& coverSource() const noexcept { return _coverSource; }
    const Ref<UXImage>& coverImage() const noexcept { return _coverImage; }
    const Ref<UXColor>& backgroundColor() const noexcept { return _backgroundColor; }
    // Reaches the view only when it loads: set it before the cover is shown.
    void setBackgroundColor(Ref<UXColor> color) { _backgroundColor = std::move(color); }
    const std::optional<std::string>& progressText() const noexcept { return _progressText; }
    void setProgressText(std::optional<std::string> text);
    const std::optional<double>& progressValue() const noexcept { return _progressValue; }
    void setProgressValue(std::optional<double> value);
    bool showBackButton() const noexcept { return _showBackButton; }
    void setShowBackButton(bool show);
    UXViewController* statusBarOverrideViewController() const { return _statusBarOverride.lock().get(); }
    void setStatusBarOverrideViewController(UXViewController* controller);
    UXViewController* coverImageViewController() const noexcept { return _coverImageViewController.get(); }

    // Outlets (made by the interface builder registered under kNibName).
    UXVisualEffectView* labelEffectView() const;
    UXLabel* label() const;
    UXView* backBlur() const;
    VXTouchInsetsButton* backButton() const;
    FLClassicScrubberTrack* progressTrack() const;
    UXImageView* imageView() const;
    double labelBottomConstraint() const noexcept { return _labelBottomConstraint; }
    double progressTrackBottomConstraint() const noexcept { return _progressTrackBottomConstraint; }
    double progressTrackLeadingConstraint() const noexcept { return _progressTrackLeadingConstraint; }
    double progressTrackTrailingConstraint() const noexcept { return _progressTrackTrailingConstraint; }

    void onBack(OBObject* sender);
    // The fitted cover frame in the view (the cover animation's source frame).
    GFRect coverAnimationSourceFrame();
    Ref<UXImage> coverAnimationSourceImage();
    bool coverAnimationSourceUseLargeCover() { return true; }
    void coverAnimationSourcePrepare();
    void coverAnimationSourceFinalize();
    bool coverAnimationHostIsFullyVisible(OBObject*) { return true; }
    void coverAnimationHostScrollToMakeVisible(OBObject*) {}
    // Loads the view when needed: the pill, the track, the blur and the button, in that order.
    OBArray coverAnimationHostTopViewsToFadeOut();
    Ref<OBObject> coverAnimationHostSourceForItem(OBObject*) { return Ref<OBObject>(this); }
    bool wallpaperStyleWantsTransparentLightEffect() { return true; }
    UXView* transitionContentView();

    static void obRegister(OBRegistry&);

private:
    static Ref<FLLibraryBookCoverViewController> makeCover();
    static UXNibContents buildInterface(OBObject* owner, const OBDictionary& options);
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle();
    GFSize displayedImageSize() const;
    void applyBackButtonAnimated(bool animated);
    void applyProgressText();
    void applyProgressValue();

    Ref<OBObject> _coverSource;
    Ref<UXImage> _coverImage;
    Ref<UXColor> _backgroundColor;
    std::optional<std::string> _progressText;
    std::optional<double> _progressValue;
    bool _showBackButton = false;
    Weak<UXViewController> _statusBarOverride;
    Ref<UXViewController> _coverImageViewController;
    Weak<UXVisualEffectView> _labelEffectView;
    Weak<UXLabel> _label;
    Weak<UXView> _backBlur;
    Weak<VXTouchInsetsButton> _backButton;
    Weak<FLClassicScrubberTrack> _progressTrack;
    Weak<UXImageView> _imageView;
    double _labelBottomConstraint = 0, _progressTrackBottomConstraint = 0;
    double _progressTrackLeadingConstraint = 0, _progressTrackTrailingConstraint = 0;
    double _labelBottomSpecDistance = 0, _progressTrackBottomSpecDistance = 0;
    double _progressTrackLeadingSpecDistance = 0, _progressTrackTrailingSpecDistance = 0;
};
