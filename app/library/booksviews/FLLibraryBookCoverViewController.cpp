/*
 * Shows a book cover scaled to fit its view, with a progress pill, a reading track and a back
 * button laid over it. The interface is built in code by a builder registered under the nib name,
 * and the controller keeps weak outlets to the views while the view hierarchy owns them. Setters
 * store their value and, once the view is loaded, animate an apply method; viewDidLoad calls the
 * same apply methods to catch up on values set earlier. Layout measures overlay distances from the
 * fitted cover's edges, not the view's. The cover animation methods share that fitted rectangle.
 */
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXVisualEffectView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLLibraryBookCoverViewController);

namespace {

// The interface's designed distances of the pill and the track to the cover's edges, and sizes.
constexpr double kLabelBottom = 24, kTrackBottom = 12, kTrackLeading = 16, kTrackTrailing = 16;
constexpr GFFloat kPillHeight = 28, kPillPadding = 14, kTrackHeight = 6, kBackSide = 44, kBackInset = 12;

// Without a key window the main screen's size stands in, so the initial view and the preferred
// content size still have a box to fit.
GFSize windowBoundsSize() {
    if (UXWindow* window = UXWindow::keyWindow()) return window->bounds().size;
    return UXScreen::mainScreen()->bounds().size;
}

}  // namespace

// The cover's interface: the view and its outlets.
UXNibContents FLLibraryBookCoverViewController::buildInterface(OBObject* owner, const OBDictionary&) {
    Ref<UXView> view = UXView::make({{0, 0}, windowBoundsSize()});
    view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<UXImageView> imageView = UXImageView::make(view->bounds());
    imageView->setContentMode(UXViewContentModeScaleAspectFit);
    imageView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // The label goes into the effect view's content view, so it moves and fades together with the
    // pill.
    Ref<UXVisualEffectView> pill = UXVisualEffectView::makeWithEffect(UXBlurEffect::effectWithStyle(0).get());
    Ref<UXLabel> label = UXLabel::make();
    label->setFont(UXFont::systemFontOfSize(13));
    label->setTextAlignment(UXTextAlignmentCenter);
    pill->contentView()->addSubview(label.get());
    Ref<FLClassicScrubberTrack> track = FLClassicScrubberTrack::make();
    Ref<UXView> backBlur = UXView::make({{kBackInset, kBackInset + 20}, {kBackSide, kBackSide}});
    Ref<VXTouchInsetsButton> back = VXTouchInsetsButton::make(backBlur->frame());
    // Later views lie in front. The blur and the back button have the same frame, so the button
    // has to come after the blur to be on top and receive the taps.
    for (UXView* v : std::initializer_list<UXView*>{imageView.get(), pill.get(), track.get(), backBlur.get(), back.get()})
        view->addSubview(v);
    // For an owner of another class the views are still built, but no outlets are connected. The
    // outlets are weak because the superviews hold the views.
    if (auto* cover = dynamic_cast<FLLibraryBookCoverViewController*>(owner)) {
        cover->_imageView = Weak<UXImageView>(imageView.get());
        cover->_labelEffectView = Weak<UXVisualEffectView>(pill.get());
        cover->_label = Weak<UXLabel>(label.get());
        cover->_progressTrack = Weak<FLClassicScrubberTrack>(track.get());
        cover->_backBlur = Weak<UXView>(backBlur.get());
        cover->_backButton = Weak<VXTouchInsetsButton>(back.get());
    }
    UXNibContents contents;
    contents.topObjects = {view};
    contents.outlets = {{"view", view}};
    return contents;
}

// These accessors return null until the interface is built and again once the view is gone, so
// callers test the result. The strong reference from lock ends with the statement; the raw pointer
// stays valid only as long as something else, normally the hierarchy, keeps the view.
UXVisualEffectView* FLLibraryBookCoverViewController::labelEffectView() const { return _labelEffectView.lock().get(); }
UXLabel* FLLibraryBookCoverViewController::label() const { return _label.lock().get(); }
UXView* FLLibraryBookCoverViewController::backBlur() const { return _backBlur.lock().get(); }
VXTouchInsetsButton* FLLibraryBookCoverViewController::backButton() const { return _backButton.lock().get(); }
FLClassicScrubberTrack* FLLibraryBookCoverViewController::progressTrack() const { return _progressTrack.lock().get(); }
UXImageView* FLLibraryBookCoverViewController::imageView() const { return _imageView.lock().get(); }

// Both initialisers start here. The colour is only stored; viewDidLoad puts it on the root view.
Ref<FLLibraryBookCoverViewController> FLLibraryBookCoverViewController::makeCover() {
    Ref<FLLibraryBookCoverViewController> cover = makeController<FLLibraryBookCoverViewController>(kNibName);
    cover->_backgroundColor = UXColor::whiteColor();
    return cover;
}

// The source is merely kept at this point and is asked for its image in viewDidLoad.
Ref<FLLibraryBookCoverViewController> FLLibraryBookCoverViewController::initWithCoverSource(Ref<OBObject> coverSource) {
    Ref<FLLibraryBookCoverViewController> cover = makeCover();
    cover->_coverSource = std::move(coverSource);
    return cover;
}

Ref<FLLibraryBookCoverViewController> FLLibraryBookCoverViewController::initWithCoverImage(Ref<UXImage> image) {
    Ref<FLLibraryBookCoverViewController> cover = makeCover();
    cover->_coverImage = std::move(image);
    return cover;
}

// Scales the image to touch the box on one axis while keeping its proportions. An image of 100 x
// 200 in a box of 320 x 480 has ratio 0.5 against 0.667, so the height is filled and the width
// becomes 100 * 480 / 200 = 240. An empty image, or a box without height, returns the box itself,
// which also keeps the divisions away from zero.
GFSize FLLibraryBookCoverViewController::fittedSize(GFSize image, GFSize box) {
    if (image.width <= 0 || image.height <= 0 || box.height <= 0) return box;
    const double imageRatio = image.width / image.height, boxRatio = box.width / box.height;
    if (imageRatio > boxRatio) return {box.width, image.height * box.width / image.width};
    if (imageRatio < boxRatio) return {image.width * box.height / image.height, box.height};
    return box;
}

// Centres the fitted size in the box: 240 x 480 in 320 x 480 starts at x = (320 - 240) / 2 = 40
// and y = 0.
GFRect FLLibraryBookCoverViewController::fittedFrame(GFSize image, GFSize box) {
    const GFSize fitted = fittedSize(image, box);
    return {{(box.width - fitted.width) / 2, (box.height - fitted.height) / 2}, fitted};
}

// Zero when there is no view or no image; fittedSize then answers the whole box, so the overlays
// are laid out as if the cover filled the view.
GFSize FLLibraryBookCoverViewController::displayedImageSize() const {
    UXImageView* image = imageView();
    return image && image->image() ? image->image()->size() : GFSize{0, 0};
}

void FLLibraryBookCoverViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    UXView* root = view();
    _coverImageViewController = UXViewController::make();
    // Placed directly under the back blur, which leaves the blur and the button in front of it.
    // Its frame is set to the cover's rectangle at each layout.
    if (backBlur()) root->insertSubview_belowSubview(_coverImageViewController->view(), backBlur());
    // The spec distances stay fixed while layout derives the constraint values from them. Adding a
    // margin to the previous constraint value instead would make it grow with every pass.
    _labelBottomSpecDistance = _labelBottomConstraint = kLabelBottom;
    _progressTrackBottomSpecDistance = _progressTrackBottomConstraint = kTrackBottom;
    _progressTrackLeadingSpecDistance = _progressTrackLeadingConstraint = kTrackLeading;
    _progressTrackTrailingSpecDistance = _progressTrackTrailingConstraint = kTrackTrailing;
    if (UXVisualEffectView* pill = labelEffectView()) {
        pill->setClipsToBounds(true);
        // Half the pill's height gives fully round ends; clipping keeps the effect view's content
        // inside them.
        pill->layer()->setCornerRadius(kPillHeight / 2);
        pill->setTintColor(UXColor::colorWithWhite_alpha(229.0 / 255, 0.75));
    }
    if (UXLabel* text = label()) {
        // Vibrant text: dark where the backdrop is dark, ink where it is light.
        Ref<UXLayerFilter> vibrant = UXLayerFilter::filterWithType(std::string(UXFilterVibrantLight));
        vibrant->setInput_forKey(OBValue(GFColor::makeGray(33.0 / 255, 0.33)), "inputColor0");
        vibrant->setInput_forKey(OBValue(GFColor::makeGray(0, 1)), "inputColor1");
        text->layer()->setFilters(OBValue::array({OBValue(vibrant)}));
    }
    root->setBackgroundColor(_backgroundColor);
    // An image handed over at creation wins. The source is consulted only without one, and if it
    // is not a FLBookCoverSource or has no art, the image view stays empty.
    if (UXImageView* image = imageView()) {
        Ref<UXImage> shown = _coverImage;
        if (!shown)
            if (auto* source = dynamic_cast<FLBookCoverSource*>(_coverSource.get()))
                if (Ref<GFImage> art = source->coverImageState_flags(nullptr, FLBookCoverFlagWait)) shown = UXImage::imageWithGFImage(art);
        image->setImage(shown);
    }
    // Has to follow setImage, because the size is read from the image being displayed.
    setPreferredContentSize(fittedSize(displayedImageSize(), windowBoundsSize()));
    // The track starts invisible at zero; applyProgressValue below reveals it if a value is
    // already known.
    if (FLClassicScrubberTrack* track = progressTrack()) {
        track->setLoadingProgress(1);
        track->setReadingProgress(0);
        track->setAlpha(0);
        track->setTrackBackgroundColorNormal(UXColor::colorWithWhite_alpha(1, 0.75));
    }
    // The setters do not touch an unloaded view, so any text or value given before loading reaches
    // the screen here.
    applyProgressText();
    applyProgressValue();
    if (UXView* blur = backBlur(); blur && backButton()) {
        // The backdrop fills the blur view's bounds and goes behind whatever that view contains.
        Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_privateStyle(blur->bounds(), 0);
        blur->addSubview(backdrop.get());
        blur->sendSubviewToBack(backdrop.get());
        Ref<UXImageView> mask = UXImageView::makeWithImage(flBooksViewsImage("vyn_fl_cover_chevron_mask"));
        // The mask has the button's size and centres its image, so it lines up with the glyph the
        // button draws over the same frame.
        mask->setFrame({{0, 0}, backButton()->frame().size});
        mask->setContentMode(UXViewContentModeCenter);
        // A layer mask lets content through only where the mask is opaque, which cuts the backdrop
        // to the mask image.
        blur->layer()->setMask(Ref<UXLayer>(mask->layer()));
        VXTouchInsetsButton* button = backButton();
        button->setImage_forState(flBooksViewsImage("vyn_fl_cover_chevron"), UXControlStateNormal);
        button->setTouchInsets({-10, -10, -10, -10});
        button->addTarget_action_forControlEvents(this, OB_SEL("onBack:"), UXControlEventTouchUpInside);
        blur->setAlpha(0);
        button->setAlpha(0);
        button->layer()->setShadowOpacity(0.25f);
        button->layer()->setShadowOffset({0, 1});
        button->layer()->setShadowRadius(10);
    }
    // Applied without animation, so the button is in its final state when the view first appears.
    applyBackButtonAnimated(false);
}

// Adds the empty margins around the fitted cover to the spec distances. A square image in a 320 x
// 480 view gives a 320 x 320 cover and a vertical margin of 80, so the label distance is 80 + 24 =
// 104. The pill then starts at 480 - 104 - 28 = 348 and ends at 376, which is 24 above the cover's
// lower edge at 400.
void FLLibraryBookCoverViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    const GFSize box = view()->frame().size;
    const GFRect cover = fittedFrame(displayedImageSize(), box);
    const double marginY = (box.height - cover.size.height) / 2, marginX = (box.width - cover.size.width) / 2;
    _labelBottomConstraint = marginY + _labelBottomSpecDistance;
    _progressTrackBottomConstraint = marginY + _progressTrackBottomSpecDistance;
    _progressTrackLeadingConstraint = marginX + _progressTrackLeadingSpecDistance;
    _progressTrackTrailingConstraint = marginX + _progressTrackTrailingSpecDistance;
    if (UXVisualEffectView* pill = labelEffectView(); pill && label()) {
        const GFSize text = label()->sizeThatFits({box.width, kPillHeight});
        // Text width plus 14 on each side, but never wider than the cover.
        const GFFloat width = std::min<GFFloat>(text.width + 2 * kPillPadding, cover.size.width);
        pill->setFrame({{(box.width - width) / 2, box.height - GFFloat(_labelBottomConstraint) - kPillHeight}, {width, kPillHeight}});
        // Uses the pill's bounds, so it must come after the pill's frame is set.
        label()->setFrame(pill->bounds());
    }
    if (FLClassicScrubberTrack* track = progressTrack()) {
        const GFFloat left = GFFloat(_progressTrackLeadingConstraint);
        // With a 240-wide cover in a 320-wide view, both side distances are 40 + 16 = 56 and the
        // track is 320 - 112 = 208 wide. In a view too narrow for the distances the width stops at
        // zero instead of turning negative.
        track->setFrame({{left, box.height - GFFloat(_progressTrackBottomConstraint) - kTrackHeight},
                         {std::max<GFFloat>(0, box.width - left - GFFloat(_progressTrackTrailingConstraint)), kTrackHeight}});
    }
    // Follows the cover's own rectangle, not the whole view.
    if (_coverImageViewController) _coverImageViewController->view()->setFrame(cover);
}

// Repeating the current text does nothing, so it starts no new animation. The block holds a strong
// reference, which keeps the controller alive until it has run.
void FLLibraryBookCoverViewController::setProgressText(std::optional<std::string> text) {
    if (text == _progressText) return;
    _progressText = std::move(text);
    if (isViewLoaded()) UXView::animateWithDuration_animations(0.2, [self = Ref(this)] { self->applyProgressText(); });
}

// Both a missing text and an empty one hide the pill. A new layout is needed because the pill's
// width depends on the text.
void FLLibraryBookCoverViewController::applyProgressText() {
    UXLabel* text = label();
    if (!text) return;
    text->setText(_progressText.value_or(""));
    if (UXVisualEffectView* pill = labelEffectView()) pill->setAlpha(_progressText && !_progressText->empty() ? 1 : 0);
    view()->setNeedsLayout();
}

// Values are compared as floats, the precision the track receives, so a difference lost in that
// conversion starts no animation. Two missing values also count as equal; a change between a value
// and none passes both checks.
void FLLibraryBookCoverViewController::setProgressValue(std::optional<double> value) {
    if (value && _progressValue && float(*value) == float(*_progressValue)) return;
    if (!value && !_progressValue) return;
    _progressValue = value;
    if (isViewLoaded()) UXView::animateWithDuration_animations(0.1, [self = Ref(this)] { self->applyProgressValue(); });
}

// When the value goes away only the alpha changes. The track keeps its last position while it
// fades, instead of jumping back to the start.
void FLLibraryBookCoverViewController::applyProgressValue() {
    FLClassicScrubberTrack* track = progressTrack();
    if (!track) return;
    track->setAlpha(_progressValue ? 1 : 0);
    if (_progressValue) track->setReadingProgress(float(*_progressValue));
}

void FLLibraryBookCoverViewController::setShowBackButton(bool show) {
    if (show == _showBackButton) return;
    _showBackButton = show;
    if (isViewLoaded()) applyBackButtonAnimated(true);
}

void FLLibraryBookCoverViewController::applyBackButtonAnimated(bool animated) {
    VXTouchInsetsButton* button = backButton();
    if (!button) return;
    // Switched at once and not as part of the animation, so a button that is fading out no longer
    // takes taps.
    button->setUserInteractionEnabled(_showBackButton);
    // Reads the flag when it runs, not when it is created. The blur becomes fully opaque while the
    // button stops at 0.6.
    auto apply = [self = Ref(this)] {
        if (UXView* blur = self->backBlur()) blur->setAlpha(self->_showBackButton ? 1 : 0);
        if (VXTouchInsetsButton* b = self->backButton()) b->setAlpha(self->_showBackButton ? 0.6 : 0);
    };
    animated ? UXView::animateWithDuration_animations(0.2, apply) : apply();
}

// The other controller is held weakly, so this one does not keep it alive; once it is gone the
// defaults below apply again. The update request makes the system ask for the status bar's
// visibility and style anew.
void FLLibraryBookCoverViewController::setStatusBarOverrideViewController(UXViewController* controller) {
    if (controller == statusBarOverrideViewController()) return;
    _statusBarOverride = Weak<UXViewController>(controller);
    setNeedsStatusBarAppearanceUpdate();
}

// With no override the status bar is hidden while the cover is shown.
bool FLLibraryBookCoverViewController::impl_prefersStatusBarHidden() {
    UXViewController* other = statusBarOverrideViewController();
    return other ? other->prefersStatusBarHidden() : true;
}

UXStatusBarStyle FLLibraryBookCoverViewController::impl_preferredStatusBarStyle() {
    UXViewController* other = statusBarOverrideViewController();
    return other ? other->preferredStatusBarStyle() : UXStatusBarStyleDefault;
}

// The back button reaches this by selector, so the name registered in obRegister must match the
// one used in viewDidLoad.
void FLLibraryBookCoverViewController::onBack(OBObject*) {
    static const OBSel dismiss = obSel("vx_dismissAnimated:");
    // The dismissal answers whether it found something to dismiss (the media core's category); boxed, any answer will do.
    if (obRespondsToSelector(this, dismiss)) {
        obSendBoxed(this, dismiss, {OBValue(true)});
        return;
    }
    // The ordinary dismissal serves when nothing has added the other selector to this object.
    dismissViewControllerAnimated_completion(true);
}

// Computed from the view's current size with the same function as layout, so an animation starts
// exactly where the cover is displayed. The rectangle is in the view's own coordinates.
GFRect FLLibraryBookCoverViewController::coverAnimationSourceFrame() {
    return fittedFrame(displayedImageSize(), view()->frame().size);
}

Ref<UXImage> FLLibraryBookCoverViewController::coverAnimationSourceImage() {
    UXImageView* image = imageView();
    return image ? Ref<UXImage>(image->image()) : nullptr;
}

// Hides the real cover while the animation shows its image. Finalize is the counterpart: if it is
// not called afterwards, the cover stays hidden.
void FLLibraryBookCoverViewController::coverAnimationSourcePrepare() {
    if (UXImageView* image = imageView()) image->setHidden(true);
}

void FLLibraryBookCoverViewController::coverAnimationSourceFinalize() {
    if (UXImageView* image = imageView()) image->setHidden(false);
}

OBArray FLLibraryBookCoverViewController::coverAnimationHostTopViewsToFadeOut() {
    // The outlets are null until the view is loaded; without this the list could come back empty.
    // The image view is left out of it, since the cover itself is what gets animated.
    loadViewIfNeeded();
    OBArray views;
    for (UXView* v : std::initializer_list<UXView*>{labelEffectView(), progressTrack(), backBlur(), backButton()})
        if (v) views.push_back(OBValue(Ref<UXView>(v)));
    return views;
}

// Does not load the view, so the answer is null before loading.
UXView* FLLibraryBookCoverViewController::transitionContentView() { return imageView(); }

void FLLibraryBookCoverViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryBookCoverViewController;
    // makeCover creates the controller with this same nib name, so the builder must be registered
    // before the first cover's view is loaded.
    UXNib::registerBuilder_forNibName(kNibName, &C::buildInterface);
    // The strings are the names the runtime looks up. Renaming a C++ method is harmless as long as
    // its string stays, while changing a string breaks callers that send or read by name.
    r.def<C, UXViewController>("FLLibraryBookCoverViewController")
        .adopts("FLWallpaperStyling")
        .adopts("FLBookOpenTransitioning")
        .adopts("BCCoverAnimatingHost")
        .adopts("BCCoverAnimatingSource")
        .ivar("labelEffectView", &C::_labelEffectView)
        .ivar("label", &C::_label)
        .ivar("backBlur", &C::_backBlur)
        .ivar("backButton", &C::_backButton)
        .ivar("progressTrack", &C::_progressTrack)
        .ivar("imageView", &C::_imageView)
        .ivar("_labelBottomSpecDistance", &C::_labelBottomSpecDistance)
        .ivar("_progressTrackBottomSpecDistance", &C::_progressTrackBottomSpecDistance)
        .ivar("_progressTrackLeadingSpecDistance", &C::_progressTrackLeadingSpecDistance)
        .ivar("_progressTrackTrailingSpecDistance", &C::_progressTrackTrailingSpecDistance)
        .ivar("_showBackButton", &C::_showBackButton)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        // What the accessibility layer reads by name.
        .exposed("backButton", &C::backButton)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .exposed("onBack:", &C::onBack)
        .exposed("setShowBackButton:", &C::setShowBackButton)
        .exposed("showBackButton", &C::showBackButton)
        .exposed("coverAnimationSourceFrame", &C::coverAnimationSourceFrame)
        .exposed("coverAnimationSourceImage", &C::coverAnimationSourceImage)
        .exposed("coverAnimationSourceUseLargeCover", &C::coverAnimationSourceUseLargeCover)
        .exposed("coverAnimationSourcePrepare", &C::coverAnimationSourcePrepare)
        .exposed("coverAnimationSourceFinalize", &C::coverAnimationSourceFinalize)
        .exposed("coverAnimationHostIsFullyVisible:", &C::coverAnimationHostIsFullyVisible)
        .exposed("coverAnimationHostScrollToMakeVisible:", &C::coverAnimationHostScrollToMakeVisible)
        .exposed("coverAnimationHostTopViewsToFadeOut", &C::coverAnimationHostTopViewsToFadeOut)
        .exposed("coverAnimationHostSourceForItem:", &C::coverAnimationHostSourceForItem)
        .exposed("wallpaperStyleWantsTransparentLightEffect", &C::wallpaperStyleWantsTransparentLightEffect)
        .exposed("transitionContentView", &C::transitionContentView);
}
