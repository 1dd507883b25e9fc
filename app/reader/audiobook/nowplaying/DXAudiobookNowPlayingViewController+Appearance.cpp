// The now-playing screen's look: the layout values on its constraints and
// fonts, day and night over the blurred cover, the scrubber's and volume
// slider's drawn images, the drawn volume thumb, the scrolling titles and the
// cover with its per-chapter artwork.

#include "DXAudiobookNowPlayingViewController.h"
#include "DXAudioNoHitImageView.h"
#include "DXAudioNoHitPinningView.h"
#include "DXImagePlayControl.h"
#include "DXHUDTrack.h"
#include "DXMarkerTrack.h"
#include "DXScrubberSlider.h"
#include "OBString+DXAssetName.h"
#include "UXVolumeSlider+SPIHack.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/media/VXMediaChapter.h"
#include "app/mediacore/media/VXMediaItem.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/reader/shell/services/UXImage+ImageEffects.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBMediaArtworkCatalog.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXMarqueeLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXVolumeView.h"

#include <algorithm>
#include <cmath>

namespace {

using Key = DXAudiobookNowPlayingConfiguration::Key;
using C = DXAudiobookNowPlayingViewController;

// Measures that have no key in the configuration and so stay the same at every frame size. The
// night tint is the alpha of the black laid over a picture.
constexpr double kTransportButtonSide = 60, kVolumeHeight = 34, kTopButtonWidth = 44, kNightTint = 0.2;
constexpr double kAllowance = 20;  // the status bar's, when the view starts at the window's top
// A cover handed over already decoded is held to what the media layer's decode gives.
constexpr double kMaximumCoverPixels = double(OBMediaArtworkCatalog::MaximumPixelSize);

// The two inputs are an opaque grey and a nearly opaque ink: white ink over mid grey for dark,
// black ink over a darker grey for light.
Ref<UXLayerFilter> vibrancyFilter(bool dark) {
    Ref<UXLayerFilter> f = UXLayerFilter::filterWithType(std::string(dark ? UXFilterVibrantDark : UXFilterVibrantLight));
    const double grey = dark ? 0.49 : 0.21, ink = dark ? 1 : 0;
    f->setInput_forKey(OBValue(GFColor::makeRGB(grey, grey, grey, 1)), "inputColor0");
    f->setInput_forKey(OBValue(GFColor::makeRGB(ink, ink, ink, 0.85)), "inputColor1");
    return f;
}

// Left to right as drawn; mirrored in a right-to-left layout.
Ref<UXImage> forLayoutDirection(const Ref<UXImage>& image) {
    // The mirrored image reuses the same pixels and scale and differs in its orientation flag
    // alone. A null image passes through, so callers can hand over a failed lookup unchecked.
    if (!image || UXApplication::preferredLayoutDirection() != UXUserInterfaceLayoutDirectionRightToLeft) return image;
    return UXImage::imageWithGFImage_scale_orientation(image->gfImage(), image->scale(), UXImageOrientation::UpMirrored);
}

// A template image keeps its shape but takes its colour from the tint of the view showing it,
// which is why the callers set a tint colour on those views.
Ref<UXImage> templateImage(const Ref<UXImage>& image) {
    return image ? image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : nullptr;
}

// The image drawn smaller when its pixels pass the decode's bound on a side.
Ref<UXImage> boundedCover(Ref<UXImage> image) {
    // Measured in pixels of the underlying bitmap, not in points. An image twice the bound wide
    // and exactly the bound high gets a factor of 0.5. Rounding down keeps the longer side from
    // passing the bound, and the floor of 1 keeps a very thin picture from losing its shorter side
    // altogether. The copy is drawn at scale 1, so its points equal its pixels; if the drawing
    // fails the result is null.
    if (!image || !image->gfImage()) return image;
    const double w = double(image->gfImage()->width()), h = double(image->gfImage()->height());
    const double longer = std::max(w, h);
    if (longer <= kMaximumCoverPixels) return image;
    const double factor = kMaximumCoverPixels / longer;
    const GFSize size{std::max(1.0, std::floor(w * factor)), std::max(1.0, std::floor(h * factor))};
    Ref<GFImage> drawn = GFImage::makeByDrawing(size, 1, false, [&](GFContext& c) { image->drawInContext(c, {{0, 0}, size}); });
    return drawn ? UXImage::imageWithGFImage(drawn) : nullptr;
}

// The image filling the size (aspect fill, centred, cut at the edges), at the size only.
Ref<UXImage> aspectFilled(const UXImage* image, GFSize target, GFFloat scale) {
    // The image must not be null. The larger of the two ratios is used so that both sides are
    // covered: a 100x100 image for a 200x300 target gets a factor of 3, becomes 300x300 and is
    // placed at x = -50, losing 50 points on either side. Rounding the fitted size up avoids an
    // uncovered sliver at an edge, which matters because the bitmap is made opaque. The negated
    // comparisons also turn away a NaN size.
    const GFSize own = image->size();
    if (!(own.width > 0) || !(own.height > 0)) return nullptr;
    const double factor = std::max(target.width / own.width, target.height / own.height);
    const GFSize fitted{std::ceil(own.width * factor), std::ceil(own.height * factor)};
    const GFRect place{{(target.width - fitted.width) / 2, (target.height - fitted.height) / 2}, fitted};
    Ref<GFImage> drawn = GFImage::makeByDrawing(target, scale, true, [&](GFContext& c) { image->drawInContext(c, place); });
    return drawn ? UXImage::imageWithGFImage_scale_orientation(drawn, scale, UXImageOrientation::Up) : nullptr;
}

// Replaces the layer's whole filter list; a null filter clears it.
void setFilter(UXView* view, UXLayerFilter* filter) {
    if (!view) return;
    view->layer()->setFilters(filter ? OBValue::array({OBValue(Ref<OBObject>(filter))}) : OBValue());
}

// Both states set each property, so a button that leaves the cover after a change of size gets
// back its full alpha and loses its shadow. Button and blur are checked separately, as either may
// be missing.
void setTopButtonLook(UXButton* button, UXView* blur, bool overCover) {
    if (button) {
        button->setAlpha(overCover ? 0.6 : 1);
        UXLayer* layer = button->layer();
        layer->setShadowOpacity(overCover ? 0.25f : 0);
        layer->setShadowOffset(overCover ? GFSize{0, 1} : GFSize{0, 0});
        layer->setShadowRadius(overCover ? 10 : 0);
    }
    if (blur) blur->setHidden(!overCover);
}

// A blurred backdrop showing only in the shape of the mask image.
void addMaskedBackdrop(UXView* holder, UXButton* button, const Ref<UXImage>& mask) {
    // The backdrop goes behind whatever the holder already contains and grows with it. The mask
    // does not: its frame is taken once from the button's bounds, so the button must have been
    // laid out before this is called. Centring without scaling keeps the mask image at its own
    // size, to match the icon above it.
    if (!holder) return;
    Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_privateStyle(holder->bounds(), 0);
    backdrop->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    holder->addSubview(backdrop.get());
    holder->sendSubviewToBack(backdrop.get());
    Ref<UXImageView> shape = UXImageView::make(button ? button->bounds() : holder->bounds());
    shape->setImage(mask);
    shape->setContentMode(UXViewContentModeCenter);
    holder->layer()->setMask(Ref<UXLayer>(shape->layer()));
}

// With removedOnCompletion false the finished animation stays on the layer until somebody removes
// it, as the completion block in the cover transition does.
Ref<UXBasicAnimation> opacityAnimation(double from, double to, bool removedOnCompletion) {
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(OBValue(from));
    fade->setToValue(OBValue(to));
    fade->setRemovedOnCompletion(removedOnCompletion);
    return fade;
}

}  // namespace

// --- Views ---------------------------------------------------------------------------------------------------------

Ref<UXImage> C::_imageNamed(std::string_view name) {
    // Looks in the bundle that holds this class and not simply in the application's main one, so
    // the images are found wherever the class is packaged.
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::bundleForClass(obClassOf<C>()), nullptr);
}

// Null when the stored view is missing or is not an image view, so callers must check the result.
UXImageView* C::backgroundView() const { return dynamic_cast<UXImageView*>(_backgroundView.get()); }

// The cover control, the top toolbar with its two buttons and the volume container must exist by
// now, since they are used here unchecked. The background view is optional.
void C::_buildAppearanceViews() {
    UXView* root = view();
    _innerShadow = UXView::make();
    _innerShadow->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.2));
    _innerShadow->setUserInteractionEnabled(false);
    // Placed above the cover to be visible, with interaction off so that touches there still reach
    // the cover control.
    root->insertSubview_aboveSubview(_innerShadow.get(), _coverImagePlayControl.get());
    if (_backgroundView) {
        _backgroundView->setContentMode(UXViewContentModeScaleAspectFill);
        _backgroundView->setClipsToBounds(true);
    }
    for (auto [blur, button] : {std::pair{&_tocBlur, _tocButton.get()}, std::pair{&_backBlur, _backButton.get()}}) {
        *blur = UXView::make();
        (*blur)->setUserInteractionEnabled(false);
        // Each blur is a sibling directly beneath its button, so hiding it or masking it leaves
        // the button itself untouched.
        _topToolbarContainer->insertSubview_belowSubview(blur->get(), button);
    }
    _tocButton->setImage_forState(templateImage(forLayoutDirection(_imageNamed("vyn_fl_audiobooks_toc"))), UXControlStateNormal);
    _backButton->setImage_forState(templateImage(forLayoutDirection(_imageNamed("vyn_fl_audiobooks_chevron"))), UXControlStateNormal);
    // The volume view is found by its type among the container's subviews; should there be
    // several, the last one is kept.
    for (const Ref<UXView>& v : _volumeContainer->subviews())
        if (auto* volume = dynamic_cast<UXVolumeView*>(v.get())) _volumeView = Ref<UXVolumeView>(volume);
    // Both end images start without a picture. _configureVolumeSlider supplies it, and until then
    // the layout counts their width as 0.
    _volumeMinImageView = UXImageView::make();
    _volumeMaxImageView = UXImageView::make();
    for (UXImageView* end : {_volumeMinImageView.get(), _volumeMaxImageView.get()}) {
        end->setContentMode(UXViewContentModeCenter);
        _volumeContainer->addSubview(end);
    }
}

void C::_appearanceViewDidLoad() {
    _lightFilter = vibrancyFilter(false);
    _darkFilter = vibrancyFilter(true);
    // Gives the blurs and buttons their frames before the masked backdrops are made, because those
    // copy their size from the bounds they find.
    _layoutByConstraints();
    addMaskedBackdrop(_tocBlur.get(), _tocButton.get(), _imageNamed("vyn_fl_audiobooks_toc_mask"));
    addMaskedBackdrop(_backBlur.get(), _backButton.get(), _imageNamed("vyn_fl_audiobooks_chevron_mask"));
    for (UXLabel* label : {_bookAuthorLabel.get(), _bookTitleLabel.get(), _chapterTitleLabel.get()})
        if (auto* marquee = dynamic_cast<UXMarqueeLabel*>(label)) marquee->setMarqueeEnabled(true);
    // The drawn volume thumb follows the real one above every view, taking no touches.
    UXSlider* slider = _volumeView ? _volumeView->volumeSlider() : nullptr;
    UXImageView* thumb = slider ? vx_thumbImageView(slider) : nullptr;
    // Without a volume slider or its thumb there is nothing to follow, and the three thumb members
    // stay unset. Later code therefore checks them before use.
    if (!thumb) return;
    Ref<DXAudioNoHitPinningView> pinning = DXAudioNoHitPinningView::make(view()->frame());
    pinning->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(pinning.get());
    _volumeThumbPinningView = pinning;
    _volumeThumbView = Ref<UXImageView>(thumb);
    Ref<DXAudioNoHitImageView> tracking = DXAudioNoHitImageView::make(thumb->frame());
    tracking->setImage(_volumeThumbImage());
    _volumeThumbTrackingView = tracking;
    // The real thumb is hidden but stays in place as the source the pinning view follows; the
    // tracking image is what the user sees.
    thumb->setHidden(true);
    pinning->setSourceView(thumb);
    pinning->setContentView(tracking.get());
}

// --- Layout ----------------------------------------------------------------------------------------------------------

double C::statusBarHeight() {
    // A hidden bar counts as 0, which also drops the allowance added to the top toolbar in
    // _applyConfiguration.
    if (prefersStatusBarHidden()) return 0;
    UXApplication* app = UXApplication::sharedApplication();
    return app ? double(app->statusBarFrame().size.height) : 0;
}

double C::toolbarHeight() {
    Ref<UXTraitCollection> traits = traitCollection();
    // Missing traits are treated like a regular height and give 44.
    return traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact ? 32 : 44;
}

void C::_updateConfiguration() {
    // Invalidation comes before the values are read; the other way round, the screen would be laid
    // out from values read earlier. The status bar is asked about again because its style depends
    // on whether the toolbar overlies the cover at the new size. The size is recorded last, and
    // only when a view is loaded.
    configuration()->invalidate();
    _applyConfiguration();
    setNeedsStatusBarAppearanceUpdate();
    if (UXView* root = viewIfLoaded()) _viewSizeAtLastUpdateConfiguration = root->bounds().size;
}

void C::_applyConfiguration() {
    UXView* root = viewIfLoaded();
    if (!root) return;
    // Keeps fonts and frames from sliding to their new values when this runs inside somebody
    // else's animation, such as a rotation.
    UXView::performWithoutAnimation([&] {
        _configureScrubber();
        DXAudiobookNowPlayingConfiguration* c = configuration();
        // Added only when the view begins at the top of its parent and a status bar is showing. In
        // the 375x667 layout the toolbar's top then becomes 0 + 20 = 20.
        const double allowance = root->frame().origin.y == 0 && statusBarHeight() > 0 ? kAllowance : 0;
        // Each constant is assigned afresh, not adjusted, so repeated calls give the same result.
        // The allowance must follow this loop for that reason: before it, it would be overwritten,
        // and after it, it is added once per call.
        for (const DXNowPlayingConstraintRow& row : DXNowPlayingConstraintTable)
            _constraintConstants[size_t(row.constraint)] = c->valueForKey(row.key) + row.offset;
        _constraintConstants[size_t(DXNowPlayingConstraint::topToolbarTopLayoutGuideVerticalSpaceConstraint)] += allowance;
        // Has no row in the table, so the loop above leaves it untouched.
        _constraintConstants[size_t(DXNowPlayingConstraint::sliderWidthConstraint)] = c->sliderWidth();
        // Fonts: all the system font.
        const double titleSize = c->bookTitleFontSize(), timesSize = c->playTimesFontSize(), barSize = c->bottomToolbarFontSize();
        if (_bookTitleLabel) _bookTitleLabel->setFont(UXFont::systemFontOfSize_weight(titleSize, UXFontWeightRegular));
        if (_bookAuthorLabel) _bookAuthorLabel->setFont(UXFont::systemFontOfSize_weight(titleSize, UXFontWeightRegular));
        if (_chapterTitleLabel) _chapterTitleLabel->setFont(UXFont::systemFontOfSize_weight(c->chapterTitleFontSize(), UXFontWeightMedium));
        for (UXLabel* times : {_played.get(), _toPlay.get()})
            if (times) times->setFont(UXFont::systemFontOfSize_weight(timesSize, UXFontWeightRegular));
        if (_playbackSpeed) _playbackSpeed->titleLabel()->setFont(UXFont::systemFontOfSize_weight(barSize, UXFontWeightLight));
        if (_sleepButton) _sleepButton->titleLabel()->setFont(UXFont::systemFontOfSize_weight(barSize, UXFontWeightRegular));
        for (UXButton* skip : {_skipForwardButton.get(), _skipBackwardButton.get()})
            if (skip) skip->titleLabel()->setFont(UXFont::systemFontOfSize_weight(c->skipFontSize(), UXFontWeightMedium));
        if (auto* cover = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get()))
            cover->setFont(UXFont::systemFontOfSize_weight(c->coverImageOverlayFontSize(), UXFontWeightRegular));
        // Kept in a member because _layoutByConstraints needs it and may run without this method.
        _sleepButtonCenteringPriority = c->sleepButtonCenteringPriority();
        const double inset = c->scrubberTrackHorizontalInset();
        if (auto* scrubber = dynamic_cast<DXScrubberSlider*>(_progressSlider.get())) scrubber->setTrackRectHorizontalInset(inset);
        if (_progressSlider) _progressSlider->setFineScrubbingVerticalRange(c->fineScrubbingVerticalRange());
        // The marker track is the scrubbing part's; reached by name.
        if (_markerTrack) _markerTrack->setTrackRectHorizontalInset(inset);
        // The times' baselines hang from the transport's top, made once.
        _establishedBaselineConstraints = true;
        // Set before the labels are updated and the frames are computed: the layout reads this
        // flag to divide the titles' height into two lines or three.
        _bookAuthorLabelHeightConstraintActive = c->mergeBookTitleAndAuthor();
        _updateMetadataLabelsWithChapter(currentChapter().get());
        const bool overCover = c->topToolbarOverlaysCover();
        // The cover's scrim darkens its top only under a toolbar lying over it.
        if (auto* control = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get()))
            if (UXView* scrim = control->scrimView()) scrim->setHidden(!overCover);
        setTopButtonLook(_tocButton.get(), _tocBlur.get(), overCover);
        setTopButtonLook(_backButton.get(), _backBlur.get(), overCover);
        // Comes last, as it needs the constants, the merge flag, the sleep button's priority and
        // the labels' new fonts, whose ascent and descent place the times.
        _layoutByConstraints();
    });
}

// The frames the constraints give for the view's size.
void C::_layoutByConstraints() {
    UXView* root = viewIfLoaded();
    if (!root) return;
    auto k = [&](DXNowPlayingConstraint constraint) { return constraintConstant(constraint); };
    using K = DXNowPlayingConstraint;
    const double w = root->bounds().size.width, h = root->bounds().size.height, bar = toolbarHeight();
    // The width left between two insets, held at 0 when the insets add up to more than the view.
    // At 667x375 the top toolbar gets 667 - 9 - 301 = 357.
    auto span = [&](double left, double right) { return std::max(w - left - right, 0.0); };
    if (_backgroundView) _backgroundView->setFrame(root->bounds());
    const GFRect cover{{k(K::coverLeftConstraint), k(K::coverTopConstraint)}, {k(K::coverWidthConstraint), k(K::coverHeightConstraint)}};
    if (_coverImagePlayControl) _coverImagePlayControl->setFrame(cover);
    // The inner shadow keeps to the cover's lower or right edge.
    const double shadowW = k(K::innerShadowWidthConstraint), shadowH = k(K::innerShadowHeightConstraint);
    // The size of the shadow decides which edge it marks. At 375x667 it is 375 wide and 0.5 high,
    // which puts it at (0, 374.5) along the lower edge. At 667x375 it is 0.5 wide and 375 high,
    // which puts it at (374.5, 0) along the right one.
    if (_innerShadow) _innerShadow->setFrame({{GFRectGetMaxX(cover) - shadowW, GFRectGetMaxY(cover) - shadowH}, {shadowW, shadowH}});
    if (_topToolbarContainer) {
        const double left = k(K::topToolbarLeftConstraint);
        _topToolbarContainer->setFrame({{left, k(K::topToolbarTopLayoutGuideVerticalSpaceConstraint)}, {span(left, k(K::topToolbarRightConstraint)), bar}});
        const double width = _topToolbarContainer->bounds().size.width;
        const GFRect back{{0, 0}, {kTopButtonWidth, bar}}, toc{{std::max(width - kTopButtonWidth, 0.0), 0}, {kTopButtonWidth, bar}};
        // The back button belongs at the leading end, so in a right-to-left layout the two frames
        // change places. Each blur takes the same frame as its button.
        const bool rtl = UXApplication::preferredLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
        for (auto [button, blur, frame] : {std::tuple{_backButton.get(), _backBlur.get(), rtl ? toc : back},
                                           std::tuple{_tocButton.get(), _tocBlur.get(), rtl ? back : toc}}) {
            if (button) button->setFrame(frame);
            if (blur) blur->setFrame(frame);
        }
    }
    if (_titlesContainer) {
        const double left = k(K::titlesLeftConstraint), height = k(K::titlesHeightConstraint);
        _titlesContainer->setFrame({{left, k(K::titlesTopConstraint)}, {span(left, k(K::titlesRightConstraint)), height}});
        const double width = _titlesContainer->bounds().size.width;
        // Merged, the author's line has no height and the book's line carries both.
        const double line = _bookAuthorLabelHeightConstraintActive ? height / 2 : height / 3;
        // With 40 points of height, merged titles get two lines of 20, and the author's label lies
        // at y = 40 with no height. Unmerged, each of the three labels gets a third.
        if (_chapterTitleLabel) _chapterTitleLabel->setFrame({{0, 0}, {width, line}});
        if (_bookTitleLabel) _bookTitleLabel->setFrame({{0, line}, {width, line}});
        if (_bookAuthorLabel) _bookAuthorLabel->setFrame({{0, 2 * line}, {width, _bookAuthorLabelHeightConstraintActive ? 0 : line}});
    }
    if (_transportContainer) {
        const double left = k(K::transportLeftConstraint), top = k(K::transportTopConstraint);
        const double width = span(left, k(K::transportRightConstraint));
        // What remains between the transport's top and its bottom inset: 667 - 375 - 67 = 225 at
        // 375x667. It is held at 0 for a view too short for both.
        const double height = std::max(h - top - k(K::transportBottomConstraint), 0.0);
        _transportContainer->setFrame({{left, top}, {width, height}});
        // The scrubber's track runs along the transport's top edge (the cover's lower edge); its thumb hangs across it.
        if (_progressSlider) {
            DXAudiobookNowPlayingConfiguration* c = configuration();
            const double thumbH = std::max(c->scrubberThumbHeight(), 1.0), trackH = c->scrubberTrackHeight();
            // A 28-point thumb over a 4-point track gives y = -(28 - 4) / 2 = -12. The slider's
            // middle then falls at 2, the middle of a track whose top is the transport's top. The
            // minimum height of 1 and the clamp at 0 cover a frame for which the configuration
            // yields 0.
            _progressSlider->setFrame({{0, -std::max((thumbH - trackH) / 2, 0.0)}, {width, thumbH}});
            // The marker and heads-up tracks lie over the scrubber.
            for (UXView* track : {static_cast<UXView*>(_markerTrack.get()), static_cast<UXView*>(_hudTrack.get())})
                if (track) track->setFrame(_progressSlider->frame());
        }
        // The times stand on their baselines, hung from the transport's top.
        double timesBottom = 0;
        for (auto [label, leading, constraint] : {std::tuple{_played.get(), true, K::playedBaselineTopPadding},
                                                  std::tuple{_toPlay.get(), false, K::toPlayBaselineTopPadding}}) {
            if (!label) continue;
            // A font's descender is normally negative, being measured downwards from the baseline,
            // so it is negated to give a height.
            const double ascent = label->font()->ascender(), descent = -label->font()->descender();
            const double labelWidth = std::min(width / 2, 120.0), baseline = k(constraint);
            // At a transport width of 375 both labels are 120 wide; the played time starts at 12
            // and the remaining time at 375 - 12 - 120 = 243. In a narrow transport each takes at
            // most half, so the two widths together never pass the whole.
            const double x = leading ? k(K::playedLeftConstraint) : width - k(K::toPlayRightConstraint) - labelWidth;
            label->setTextAlignment(leading ? UXTextAlignmentLeft : UXTextAlignmentRight);
            label->setFrame({{x, baseline - ascent}, {labelWidth, ascent + descent}});
            timesBottom = std::max(timesBottom, baseline + descent);
        }
        // Titles that would lie over the times go just below them.
        if (_titlesContainer) {
            // The titles' frame is in the view's coordinates while timesBottom counts from the
            // transport's top, hence the added top. At 375x667 the titles span 360 to 400 and the
            // times end at 375 + 24 plus the descent, so the titles move to 403 plus the descent.
            // On a landscape phone, where the transport lies beside the cover, the columns must
            // overlap as well for the move to happen.
            GFRect titles = _titlesContainer->frame();
            const double timesEnd = top + timesBottom;
            if (GFRectGetMinY(titles) < timesEnd && GFRectGetMaxY(titles) > top && GFRectGetMinX(titles) < left + width &&
                GFRectGetMaxX(titles) > left) {
                titles.origin.y = timesEnd + 4;
                _titlesContainer->setFrame(titles);
            }
        }
        // The buttons hang from the lower edge of the times, not from the transport's top, so a
        // larger time font pushes them down. At a width of 375 with an inner padding of 30, they
        // start at 67.5, 157.5 and 247.5, which leaves 30 points between neighbours.
        const double row = timesBottom + k(K::transportSubTopConstraint), middle = width / 2, side = kTransportButtonSide;
        if (_playPause) _playPause->setFrame({{middle - side / 2, row}, {side, side}});
        if (_skipBackwardButton) _skipBackwardButton->setFrame({{middle - side * 1.5 - k(K::transportSubInnerLeftConstraint), row}, {side, side}});
        if (_skipForwardButton) _skipForwardButton->setFrame({{middle + side / 2 + k(K::transportSubInnerRightConstraint), row}, {side, side}});
        // The volume in the middle of what is left below the buttons.
        const double volumeLeft = k(K::volumeLeftInsetConstraint), volumeRight = k(K::volumeRightInsetConstraint);
        // Half of the spare height goes above the volume row. When the buttons already use up the
        // transport, the spare is taken as 0 and the volume follows directly below them.
        const double volumeTop = row + side + std::max((height - row - side - kVolumeHeight) / 2, 0.0);
        if (_volumeContainer) {
            _volumeContainer->setFrame({{volumeLeft, volumeTop}, {std::max(width - volumeLeft - volumeRight, 0.0), kVolumeHeight}});
            const double inner = _volumeContainer->bounds().size.width;
            const GFSize minSize = _volumeMinImageView && _volumeMinImageView->image() ? _volumeMinImageView->image()->size() : GFSize{0, 0};
            const GFSize maxSize = _volumeMaxImageView && _volumeMaxImageView->image() ? _volumeMaxImageView->image()->size() : GFSize{0, 0};
            // The gap is counted only beside an end image that has a width, so a missing image
            // lets the volume view reach the container's edge.
            const double gap = 8, minW = minSize.width ? minSize.width + gap : 0, maxW = maxSize.width ? maxSize.width + gap : 0;
            if (_volumeMinImageView) _volumeMinImageView->setFrame({{0, 0}, {minSize.width, kVolumeHeight}});
            if (_volumeMaxImageView) _volumeMaxImageView->setFrame({{inner - maxSize.width, 0}, {maxSize.width, kVolumeHeight}});
            if (_volumeView) _volumeView->setFrame({{minW, 0}, {std::max(inner - minW - maxW, 0.0), kVolumeHeight}});
        }
    }
    if (_bottomToolbarContainer) {
        const double left = k(K::bottomToolbarLeftConstraint), width = span(left, k(K::bottomToolbarRightConstraint));
        _bottomToolbarContainer->setFrame({{left, std::max(h - k(K::bottomToolbarBottomConstraint) - bar, 0.0)}, {width, bar}});
        // The rate, sleep and share buttons divide the bar's width into thirds: at 375x667, with
        // insets of 2 on both sides, that is 371 / 3, or about 123.7 each.
        const double third = width / 3;
        if (_playbackSpeed) _playbackSpeed->setFrame({{0, 0}, {third, bar}});
        // A strong centring keeps the sleep button in the middle; a weak one lets it follow the rate button.
        if (_sleepButton) _sleepButton->setFrame({{_sleepButtonCenteringPriority >= 250 ? third : third * 0.75, 0}, {third, bar}});
        if (_shareButton) _shareButton->setFrame({{2 * third, 0}, {third, bar}});
    }
    // The pinning layer spans the whole view, so its frame follows the view and not the volume
    // container.
    if (_volumeThumbPinningView) _volumeThumbPinningView->setFrame(root->bounds());
}

// --- Appearance --------------------------------------------------------------------------------------------------------

FLLightLevelController* C::lightLevelController() const {
    // A controller set on this screen wins; with none set, or with an object of another class, the
    // shared one answers.
    auto* own = dynamic_cast<FLLightLevelController*>(_lightLevelController.get());
    return own ? own : FLLightLevelController::sharedInstance();
}

void C::setLightLevelController(FLLightLevelController* controller) { _lightLevelController = Ref<OBObject>(controller); }

// With automatic night mode switched off this is false whatever the light, and the light
// controller is not asked.
bool C::isNightMode() const { return VXTheme::isAutoNightModeEnabled() && lightLevelController()->isLowLight(); }

// The cases are tried in order. A toolbar over the cover asks for light content by day as well as
// by night, because the bar then stands on the picture and not on the background. The view is
// checked first so that the layout is not consulted before it is loaded.
UXStatusBarStyle C::impl_preferredStatusBarStyle() {
    // A sub-screen over the whole screen shows its own light bar.
    if (auto* navigation = dynamic_cast<UXNavigationController*>(presentedViewController()))
        if (navigation->presentationController() &&
            navigation->presentationController()->presentationStyle() == UXModalPresentationStyleOverFullScreen)
            return UXStatusBarStyleDefault;
    if (isViewLoaded() && configuration()->topToolbarOverlaysCover()) return UXStatusBarStyleLightContent;
    return isNightMode() ? UXStatusBarStyleLightContent : UXStatusBarStyleDefault;
}

// Redraws everything whose look depends on the light: the blurred background, vibrancy, text,
// cover tint, markers, button tints, scrubber and volume images. Each part is set for both states,
// so the method can be called again at any time after the view has loaded, and it does nothing
// before that.
void C::updateNightMode() {
    if (!isViewLoaded()) return;
    const bool night = isNightMode();
    Ref<UXImage> image = _coverImage();
    UXImageView* background = backgroundView();
    GFSize target = background ? background->bounds().size : GFSize{0, 0};
    // A background that is missing or not yet laid out has no usable size, so the view's own size
    // stands in for it.
    if (!(target.width > 0) || !(target.height > 0)) target = view()->bounds().size;
    // Never past the screen, whatever frame it is given.
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    // Both sides are held to the screen's longer side, not each to its own, so the limit is the
    // same in portrait and in landscape. The limit matters because a bitmap of this size is drawn
    // and blurred below.
    const double longest = std::max(screen.width, screen.height);
    target = {std::round(std::min<double>(target.width, longest)), std::round(std::min<double>(target.height, longest))};
    const GFFloat scale = UXScreen::mainScreen()->scale();
    Ref<UXImage> filled = image && target.width > 0 && target.height > 0 ? aspectFilled(image.get(), target, scale) : nullptr;
    if (background)
        background->setImage(filled ? (night ? applyDarkEffectWithTargetSize_screenScale_opaque(filled.get(), target, scale, true)
                                             : applyLightEffectWithTargetSize_screenScale_opaque(filled.get(), target, scale, true))
                                    : nullptr);
    // Both filters are made in _appearanceViewDidLoad; before that the pointer is null and
    // setFilter merely clears the lists.
    UXLayerFilter* filter = night ? _darkFilter.get() : _lightFilter.get();
    auto* cover = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get());
    for (UXView* v : {_bottomToolbarContainer.get(), _transportContainer.get(), _topToolbarContainer.get(), _titlesContainer.get()})
        setFilter(v, filter);
    if (cover)
        for (UXView* v : {static_cast<UXView*>(cover->skipBackwardButton()), static_cast<UXView*>(cover->skipForwardButton())}) setFilter(v, filter);
    Ref<UXColor> text = night ? UXColor::whiteColor() : UXColor::blackColor();
    for (UXLabel* label : {_chapterTitleLabel.get(), _bookTitleLabel.get(), _bookAuthorLabel.get()})
        if (label) label->setTextColor(text);
    // At night a tinted copy is shown and the source stays as it was, so day mode can go back to
    // the plain picture without undoing anything.
    Ref<UXImage> shown = image && night ? imageWithTint(image.get(), UXColor::colorWithWhite_alpha(0, kNightTint).get()) : image;
    // While a chapter's own artwork is up, the book's cover must not replace it; that picture is
    // handled by _updateArtworkIfApplicable.
    if (cover && !_showingCustomArtwork) cover->setImage(shown);
    else if (auto* plain = dynamic_cast<UXImageView*>(_coverImagePlayControl.get()); plain && !_showingCustomArtwork) plain->setImage(shown);
    Ref<UXColor> marker = night ? UXColor::colorWithWhite_alpha(1, 0.25) : UXColor::colorWithWhite_alpha(0, 0.33);
    if (_markerTrack) _markerTrack->configureSubviews(marker.get());
    const bool overCover = configuration()->topToolbarOverlaysCover();
    // Takes back the filter that the loop over the containers has just set on the top toolbar, so
    // this must stay after that loop. Over a picture the buttons rely on their shadow and blur
    // instead.
    if (overCover) setFilter(_topToolbarContainer.get(), nullptr);
    Ref<UXColor> topTint = overCover && night ? UXColor::colorWithWhite_alpha(1, 0.7) : UXColor::whiteColor();
    for (UXButton* b : {_tocButton.get(), _backButton.get()})
        if (b) b->setTintColor(topTint);
    if (Ref<OBObject> delegate = assetViewControllerDelegate()) {
        // The message is optional for the delegate, so it is sent only to one that responds. It
        // carries this screen and an opacity of 0.8 by night or 1 by day.
        const OBSel sel = obSel("assetViewController:statusBarOpacity:");
        if (obRespondsToSelector(delegate.get(), sel))
            obSendBoxed(delegate.get(), sel, {OBValue(Ref<OBObject>(this)), OBValue(night ? 0.8 : 1.0)});
    }
    setNeedsStatusBarAppearanceUpdate();
    _configureScrubber();
    _configureVolumeSlider();
    _updateArtworkIfApplicable(false);
}

// An empty size gives null, which callers pass on as having no image, and a null colour draws
// black. The bitmap is not opaque, so a translucent colour keeps its alpha. Begin and end stay
// paired even when no drawing context is available.
Ref<UXImage> C::_imageWithSize_color(GFSize size, UXColor* color) {
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    UXGraphicsBeginImageContextWithOptions(size, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setFillColor(color ? color->gfColor() : GFColor::black());
        c->fillRect({{0, 0}, size});
    }
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// Runs both when the layout is applied and when the light changes, because the images depend on
// the configured sizes and on night mode alike.
void C::_configureScrubber() {
    if (!_progressSlider) return;
    const bool night = isNightMode();
    Ref<UXColor> track = night ? UXColor::colorWithWhite_alpha(1, 0.25) : UXColor::colorWithWhite_alpha(0, 0.08);
    Ref<UXColor> breadcrumb = UXColor::colorWithWhite_alpha(0, 0.2);
    DXAudiobookNowPlayingConfiguration* c = configuration();
    const double trackW = c->scrubberTrackWidth(), trackH = c->scrubberTrackHeight(), inset = c->scrubberTrackHorizontalInset();
    const double thumbW = c->scrubberThumbWidth(), thumbH = c->scrubberThumbHeight();
    Ref<UXImage> minimumTrack = _imageWithSize_color({trackW, trackH}, track.get());
    // The played and unplayed parts share the same pixels and so look alike; the thumb alone shows
    // the position.
    Ref<UXImage> maximumTrack = minimumTrack ? UXImage::imageWithGFImage_scale_orientation(minimumTrack->gfImage(), minimumTrack->scale(), UXImageOrientation::Up) : nullptr;
    // Pieces as wide as the track's inset and of the same colour, set as the slider's end images.
    // With an inset of 0 there is no image.
    Ref<UXImage> ends = _imageWithSize_color({inset, trackH}, track.get());
    Ref<UXImage> crumb = _imageWithSize_color({trackW, trackH}, breadcrumb.get());
    Ref<UXImage> thumb;
    if (thumbW > 0 && thumbH > 0) {
        UXGraphicsBeginImageContextWithOptions({thumbW, thumbH}, false, 0);
        // The shape starts half the height difference down: (28 - 4) * 0.5 = 12 points for a
        // 28-point thumb over a 4-point track. The drawing serves only as a mask, and its visible
        // colour is the blue applied to it afterwards. If either thumb dimension is 0, no thumb
        // image is set.
        if (Ref<UXImage> shape = _imageNamed("vyn_fl_audiobooks_scrubber")) shape->drawAtPoint({0, (thumbH - trackH) * 0.5});
        Ref<UXImage> drawn = UXGraphicsGetImageFromCurrentImageContext();
        UXGraphicsEndImageContext();
        thumb = drawn ? drawn->imageMaskWithColor(UXColor::colorWithRed_green_blue_alpha(0, 122.0 / 255, 1, 1).get()) : nullptr;
    }
    _progressSlider->setMinimumTrackImage_forState(minimumTrack, UXControlStateNormal);
    _progressSlider->setMaximumTrackImage_forState(maximumTrack, UXControlStateNormal);
    _progressSlider->setThumbImage_forState(thumb, UXControlStateNormal);
    _progressSlider->setTrackBreadcrumbImage_forState(crumb, UXControlStateNormal);
    _progressSlider->setMinimumValueImage(ends);
    _progressSlider->setMaximumValueImage(ends);
    _progressSlider->setFineScrubbing(true);
    // Time runs left to right in every language.
    _progressSlider->setSemanticContentAttribute(UXSemanticContentAttributePlayback);
}

Ref<UXImage> C::_volumeThumbImage() const {
    // Read from the light at the time of the call, so it must be fetched again after a change of
    // mode, as _configureVolumeSlider does.
    return _imageNamed(isNightMode() ? "vyn_fl_audiobooks_volume_slider_night" : "vyn_fl_audiobooks_volume_slider");
}

void C::_configureVolumeSlider() {
    Ref<UXImage> thumb = _volumeThumbImage();
    if (_volumeView) {
        _volumeView->setShowsRouteButton(false);
        _volumeView->setVolumeThumbImage_forState(thumb, UXControlStateNormal);
        // A flat 3x3 square is enough for a track of one colour. As a template it contributes its
        // alpha of 0.4, while the tint decides the colour.
        _volumeView->setMaximumVolumeSliderImage_forState(templateImage(_imageWithSize_color({3, 3}, UXColor::colorWithWhite_alpha(0, 0.4).get())),
                                                          UXControlStateNormal);
    }
    for (auto [end, name] : {std::pair{_volumeMinImageView.get(), "vyn_fl_audiobooks_volume_min"},
                             std::pair{_volumeMaxImageView.get(), "vyn_fl_audiobooks_volume_max"}}) {
        if (!end) continue;
        end->setImage(templateImage(forLayoutDirection(_imageNamed(name))));
        end->setTintColor(UXColor::whiteColor());
    }
    // The drawn thumb gets the same image as the real one it stands for, so the two agree in size
    // and in night look. It does not exist when no thumb was found at load.
    if (_volumeThumbTrackingView) _volumeThumbTrackingView->setImage(thumb);
}

// The labels are handled in three full passes, so that all of them have stopped before the first
// one starts and their scrolling begins together. Labels that are not marquee labels are skipped,
// and the array has room for all three.
void C::_restartMarquee() {
    UXMarqueeLabel* labels[3] = {};
    size_t n = 0;
    for (UXLabel* label : {_bookAuthorLabel.get(), _bookTitleLabel.get(), _chapterTitleLabel.get()})
        if (auto* marquee = dynamic_cast<UXMarqueeLabel*>(label)) labels[n++] = marquee;
    for (size_t i = 0; i < n; ++i) labels[i]->setMarqueeEnabled(false);
    for (size_t i = 0; i < n; ++i) labels[i]->setMarqueeEnabled(true);
    for (size_t i = 0; i < n; ++i) labels[i]->setMarqueeRunning(true);
}

// --- Artwork ---------------------------------------------------------------------------------------------------------------

Ref<UXImage> C::_coverImage() {
    // The playing item's artwork is preferred. Without it, the helper's options may hold a block
    // that makes the cover, and this is called with a zero size. Either way the picture passes
    // through boundedCover, and the result is null when neither source has one.
    auto* item = _player ? dynamic_cast<VXMediaItem*>(_player->currentMediaItem().get()) : nullptr;
    Ref<UXImage> image = item ? item->artwork() : nullptr;
    if (!image && _helper) {
        // The dictionary is kept in a local because the pointer returned by find points into it
        // and is used on the lines below.
        const OBDictionary options = _helper->options();
        const OBValue* found = options.find(DXHelperImageMetadataCoverBlockKey);
        Ref<OBBlock> block = found ? found->objectAs<OBBlock>() : nullptr;
        if (auto* fn = block ? block->function<Ref<UXImage>(GFSize)>() : nullptr) image = (*fn)(GFSize{0, 0});
    }
    return boundedCover(std::move(image));
}

bool C::_canShowCustomArtwork() {
    // The force flag overrides any chapter artwork, and without a player there is no chapter to
    // ask.
    if (_forceCoverImage || !_player) return false;
    auto* chapter = dynamic_cast<VXMediaChapter*>(_player->currentChapterItem().get());
    return chapter && chapter->hasAlternateArtwork();
}

void C::_updateArtworkIfApplicable(bool animated) {
    // The current state is compared with the wanted one: a chapter with its own artwork switches
    // to it, and any other chapter returns to the book's cover, but only if artwork had been shown
    // before. Calling it repeatedly with nothing changed leaves the cover alone.
    if (!isViewLoaded()) return;
    const bool night = isNightMode();
    auto tinted = [night](Ref<UXImage> image) {
        return image && night ? imageWithTint(image.get(), UXColor::colorWithWhite_alpha(0, kNightTint).get()) : image;
    };
    if (_canShowCustomArtwork()) {
        auto* chapter = dynamic_cast<VXMediaChapter*>(_player->currentChapterItem().get());
        // The chapter's artwork goes by the time in its file.
        const double fileTime = chapter->assetTimeRange().start.seconds() + _player->currentTimeInCurrentChapter();
        Ref<OBObject> catalog = chapter->artworkCatalogForTime(fileTime);
        auto* artwork = dynamic_cast<OBMediaArtworkCatalog*>(catalog.get());
        // Catalogs count as the same by identity or by isEqual, so an equal catalog in a new
        // object does not start another transition.
        const bool same = catalog == _artworkCatalog || (catalog && _artworkCatalog && catalog->isEqual(_artworkCatalog.get()));
        if (!artwork || same) return;
        // Decoded within the media layer's bound.
        Ref<GFImage> best = artwork->bestImageFromDisk();
        if (!best) return;  // not on disk yet: a later update finds it
        // Recorded only once an image has been decoded. Recorded earlier, a picture not yet on
        // disk would look as if it were already shown, and later updates would skip it.
        _artworkCatalog = catalog;
        Ref<UXTraitCollection> traits = traitCollection();
        // When either size class is compact the artwork fills the cover and may be cut; otherwise
        // it is fitted whole.
        const bool compact = traits && (traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                                        traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact);
        _transitionCoverImageTo_contentMode_animated(tinted(UXImage::imageWithGFImage(best)),
                                                     compact ? UXViewContentModeScaleAspectFill : UXViewContentModeScaleAspectFit, animated);
        // From here on updateNightMode leaves the cover's image alone, until the branch below
        // clears the flag.
        _showingCustomArtwork = true;
    } else if (_artworkCatalog) {
        // Both members are reset together: the flag so that the book's cover may be set again, the
        // catalog so that the same chapter artwork counts as new the next time.
        _artworkCatalog = nullptr;
        _showingCustomArtwork = false;
        _transitionCoverImageTo_contentMode_animated(tinted(_coverImage()), UXViewContentModeScaleAspectFill, animated);
    }
}

Ref<UXBasicAnimation> C::_coverImageAnimationFromImage_toImage(UXImage* from, UXImage* to) {
    Ref<UXBasicAnimation> animation = UXBasicAnimation::animationWithKeyPath("contents");
    // The layer's contents are bitmaps, so the underlying images are passed and not their
    // wrappers. A missing image becomes an empty value.
    animation->setFromValue(from ? OBValue(Ref<OBObject>(from->gfImage())) : OBValue());
    animation->setToValue(to ? OBValue(Ref<OBObject>(to->gfImage())) : OBValue());
    animation->setRemovedOnCompletion(true);
    return animation;
}

void C::_transitionCoverImageTo_contentMode_animated(const Ref<UXImage>& image, UXViewContentMode mode, bool animated) {
    // There are two ways to change the picture. If the content mode stays the same, the main
    // view's contents blend from the old image to the new. If it changes, one view cannot show
    // both modes at once, so the temporary view keeps the old picture in its old mode and fades
    // out while the main view fades in.
    auto* cover = dynamic_cast<DXImagePlayControl*>(_coverImagePlayControl.get());
    UXImageView* main = cover ? cover->mainImageView() : dynamic_cast<UXImageView*>(_coverImagePlayControl.get());
    if (!main) return;
    UXImageView* temporary = cover ? cover->temporaryImageView() : nullptr;
    const UXViewContentMode oldMode = main->contentMode();
    // Old image and mode must be read before anything is shown, because show and the mode change
    // overwrite them on the same view.
    Ref<UXImage> oldImage = main->image();
    const bool changesMode = oldMode != mode && temporary;
    UXTransaction::begin();
    // A duration of 0 lets the unanimated case take the same path, with the temporary view's
    // cleanup included.
    UXTransaction::setAnimationDuration(animated ? 0.3 : 0);
    if (changesMode) {
        // The block holds its own reference, so the temporary view is still there when the fade
        // ends even if the screen has gone. Its cleanup also removes the fade-out animation, which
        // does not remove itself.
        Ref<UXImageView> keep(temporary);
        UXTransaction::setCompletionBlock([keep] {
            keep->setHidden(true);
            keep->setImage(nullptr);
            keep->layer()->removeAllAnimations();
        });
    }
    auto show = [&](const Ref<UXImage>& shown) {
        if (cover) cover->setImage(shown);
        else main->setImage(shown);
    };
    if (!changesMode) {
        main->layer()->addAnimation_forKey(_coverImageAnimationFromImage_toImage(oldImage.get(), image.get()).get(), "animateContents");
        show(image);
    } else {
        temporary->setImage(oldImage);
        temporary->setContentMode(oldMode);
        temporary->setHidden(false);
        show(image);
        if (cover) cover->setContentMode(mode);
        else main->setContentMode(mode);
        // The layer's own opacity is 0 and only the animation makes the view visible, so the old
        // picture does not reappear once that animation is removed.
        temporary->layer()->setOpacity(0);
        temporary->layer()->addAnimation_forKey(opacityAnimation(1, 0, false).get(), "fadeOutAnimation");
        main->layer()->addAnimation_forKey(opacityAnimation(0, 1, true).get(), "fadeInAnimation");
    }
    UXTransaction::commit();
}

// The strings are the names by which these members are reached at run time. A C++ method can be
// renamed freely, but changing its string breaks callers that use the name. The colons follow the
// arguments: _transitionCoverImageTo:contentMode:animated: stands for a method with three.
void C::obRegisterAppearance(OBRegistry& r) {
    r.extend<C>()
        .exposed("statusBarHeight", &C::statusBarHeight)
        .exposed("toolbarHeight", &C::toolbarHeight)
        .exposed("_updateConfiguration", &C::_updateConfiguration)
        .exposed("_applyConfiguration", &C::_applyConfiguration)
        .exposed("isNightMode", &C::isNightMode)
        .exposed("updateNightMode", &C::updateNightMode)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .exposed("_configureScrubber", &C::_configureScrubber)
        .exposed("_configureVolumeSlider", &C::_configureVolumeSlider)
        .exposed("_volumeThumbImage", &C::_volumeThumbImage)
        .classMethod("_imageWithSize:color:", &C::_imageWithSize_color)
        .exposed("_restartMarquee", &C::_restartMarquee)
        .exposed("_coverImage", &C::_coverImage)
        .exposed("_canShowCustomArtwork", &C::_canShowCustomArtwork)
        .exposed("_updateArtworkIfApplicable:", &C::_updateArtworkIfApplicable)
        .exposed("_transitionCoverImageTo:contentMode:animated:", &C::_transitionCoverImageTo_contentMode_animated)
        .classMethod("_coverImageAnimationFromImage:toImage:", &C::_coverImageAnimationFromImage_toImage)
        .property("forceCoverImage", &C::forceCoverImage, &C::setForceCoverImage)
        .exposed("showingCustomArtwork", &C::showingCustomArtwork)
        .exposed("artworkCatalog", &C::artworkCatalog)
        .exposed("viewSizeAtLastUpdateConfiguration", &C::viewSizeAtLastUpdateConfiguration)
        .exposed("establishedBaselineConstraints", &C::establishedBaselineConstraints);
}
