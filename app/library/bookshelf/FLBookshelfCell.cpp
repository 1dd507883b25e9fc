/*
 * Shows one book of the library grid: its cover with a shadow, a sash, the download progress, and
 * an audiobook badge or control. Setters record state, make or remove the subviews it calls for
 * and ask for layout, and impl_layoutSubviews then places them around the cover's rectangle. The
 * cover itself is fetched during layout, after the observer on the cover source has marked it
 * invalid. The observers belong to the current source and status, so both are replaced only
 * through their setters, also on reuse and destruction. Methods with the impl_ prefix are the
 * built-in bodies of selectors sent through the runtime.
 */
#include "app/library/bookshelf/FLBookshelfCell.h"

#include "app/library/booksviews/FLLibraryAudiobookControl.h"
#include "app/library/gridview/VXGridView.h"
#include "app/mediacore/imaging/VXBannerImageGenerator.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryProgressStatus.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

#include <cmath>
#include <map>
#include <mutex>

OB_REGISTERS(FLBookshelfCell);

namespace {
// Distance of the progress track from the cover's left, right and bottom edges.
constexpr GFFloat kTrackInset = 6;
constexpr GFFloat kShadowOutset = 11;
// How far the clipping view reaches past the cell, and so how much of the shadow can be seen while
// clipping is on.
constexpr GFFloat kShadowClipOutset = 7;

// Shared by the cells of the process. The lock guards only the map of plain images; the generator
// is called without it.
struct BannerCache {
    std::mutex lock;
    Ref<VXBannerImageGenerator> generator = VXBannerImageGenerator::make();
    // Keyed by image name alone, so the image found first is also handed out for other trait
    // collections until the cache is cleared.
    std::map<std::string, Ref<UXImage>> plain;
};
BannerCache& bannerCache() {
    // Allocated and not deleted, so it outlives static destruction and stays usable for code that
    // still runs while the process exits.
    static BannerCache* cache = new BannerCache();
    return *cache;
}

Ref<UXImage> plainSash(const std::string& name, UXTraitCollection* traits) {
    BannerCache& cache = bannerCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        if (auto it = cache.plain.find(name); it != cache.plain.end()) return it->second;
    }
    // Loaded with the lock released, so a slow load does not block other threads. Two threads that
    // miss together both load, and the later one's image stays in the map. A missing image is not
    // remembered and is looked up again next time.
    Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), traits);
    if (image) {
        std::lock_guard<std::mutex> hold(cache.lock);
        cache.plain[name] = image;
    }
    return image;
}

struct SashKind {
    const char* image;
    const char* textKey;  // none: the plain image
};
// The sash of a banner type that has one.
const SashKind* sashKindForType(int32_t type) {
    // The table is static and constant, so the pointer handed out into it stays valid. A type
    // without an entry gives null, which means no sash.
    static const std::map<int32_t, SashKind> kinds = {
        {FLBookshelfBannerNew, {"fl_sash_newbook", "Book_New"}},
        {FLBookshelfBannerSample, {"fl_sash_sample", "Book_Sample"}},
        {FLBookshelfBannerProof, {"fl_sash_proof", "Book_Proof"}},
        {FLBookshelfBannerSeries, {"fl_sash_series", nullptr}},
        {FLBookshelfBannerSeriesNext, {"fl_sash_next", "Book_Series_Next"}},
        {FLBookshelfBannerPreorder, {"fl_sash_preorder", "Book_Preorder"}},
        {FLBookshelfBannerPreorderSample, {"fl_sash_preorder", "Book_Preorder_Sample"}},
        {FLBookshelfBannerWaiting, {"fl_sash_waiting", nullptr}},
    };
    auto it = kinds.find(type);
    return it == kinds.end() ? nullptr : &it->second;
}

// A null status, one of another type, and a NaN or infinite value give 0, so the track gets a
// finite number. The value is not clamped.
double finiteProgress(const Ref<OBObject>& status) {
    auto* progress = dynamic_cast<FLLibraryProgressStatus*>(status.get());
    const double value = progress ? progress->progressValue() : 0;
    return std::isfinite(value) ? value : 0;
}

bool isTablet() { return isPad(); }
}  // namespace

FLBookshelfCell::FLBookshelfCell() : _shadowRect(GFRectNull) {}

// The source may outlive the cell, so the cover observer has to be taken off it here; clearing the
// status drops the progress observations.
FLBookshelfCell::~FLBookshelfCell() {
    setCoverSource(nullptr);
    setProgressStatus(nullptr);
}

void FLBookshelfCell::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("initWithFrame:"), frame);
    setOpaque(false);
    setMultipleTouchEnabled(false);
    setExclusiveTouch(true);
    setShowSelectionView(true);
    _shadowRect = GFRectNull;
    // 2.5 points make 5 whole pixels on a screen of scale 2; at scale 1 the bar is 2 points thick.
    _progressBarThickness = UXScreen::mainScreen()->scale() > 1 ? 2.5 : 2.0;
}

void FLBookshelfCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("prepareForReuse"));
    // Goes through the setter, so the observations, the bar, the veil and the paused text of the
    // previous book go as well.
    setProgressStatus(nullptr);
    _seriesBuyText.reset();
    _hasShadow = true;
    setShadowClipped(true);
    imageView()->setImage(nullptr);
    // The view is kept for the next book. With its image gone, switchBanner sees the next sash as
    // new and sizes the view again.
    if (_bannerView) _bannerView->setImage(nullptr);
    // Hides cover, shadow and decorations together, so the cell shows nothing of the old book
    // while it waits for the next.
    setImageHidden(true);
    _identifier.clear();
    // Written directly instead of through setBanner and setCloudbook, so no sash is made and no
    // observer is told while the cell is empty.
    _banner = 0;
    _cloudbook = false;
    _genericArtwork = false;
    _genericHasAudioIcon = false;
    setShowSelectionView(true);
    // Must come before the setter below, which lets go of the source.
    if (auto* source = dynamic_cast<FLBookCoverSource*>(_coverSource.get())) source->prepareForReuse();
    setCoverSource(nullptr);
}

// --- Sash --------------------------------------------------------------------------------------------

Ref<UXImage> FLBookshelfCell::createBannerImageWithType_bannerText_isCloudBook_isRTLBook_traitCollection(
    int32_t type, const std::optional<std::string>& text, bool cloud, bool rtl, UXTraitCollection* traits) {
    // The cloud sash wins over the banner type, so a new book that is also a cloud book shows only
    // the cloud.
    if (cloud) return plainSash(rtl ? "fl_sash_skyvault_rtl" : "fl_sash_skyvault", traits);
    const SashKind* kind = sashKindForType(type);
    if (!kind) return nullptr;
    // This sash has a separate right-to-left picture and no text, so the mirroring done by the
    // generator is not needed.
    if (type == FLBookshelfBannerWaiting) return plainSash(rtl ? "fl_sash_waiting_rtl" : kind->image, traits);
    std::string label;
    if (type == FLBookshelfBannerSeries) {
        // A series without a text of its own gets the bare picture, the same for both reading
        // directions.
        if (!text) return plainSash(kind->image, traits);
        label = *text;
    } else {
        // The remaining types take a localized text: a preorder sample, for example, is drawn on
        // fl_sash_preorder with the Book_Preorder_Sample string, mirrored for a right-to-left
        // book.
        label = OBBundle::localizedStringForClass(obClassOf<FLBookshelfCell>(), kind->textKey);
    }
    // An empty text makes no sash.
    return bannerCache().generator->bannerWithBackgroundName_text_positioning_traitCollection(
        kind->image, label, rtl ? VXBannerPositioningMirrored : 0, traits);
}

// Empties both stores. The lock is released before the generator is cleared, since it guards only
// the plain images.
void FLBookshelfCell::clearBannerCache() {
    BannerCache& cache = bannerCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        cache.plain.clear();
    }
    cache.generator->clearCache();
}

void FLBookshelfCell::setBanner(int32_t banner) {
    if (banner == _banner) return;
    _banner = banner;
    switchBanner();
}

void FLBookshelfCell::setCloudbook(bool on) {
    if (on == _cloudbook) return;
    // Observers are told by hand around the assignment. The early return above keeps them from
    // hearing of a value that did not change.
    obWillChangeValueForKey(this, "cloudbook");
    _cloudbook = on;
    obDidChangeValueForKey(this, "cloudbook");
    switchBanner();
}

// Made on first need and not yet in the view tree; switchBanner adds it once there is a sash to
// show.
UXImageView* FLBookshelfCell::bannerView() {
    if (!_bannerView) _bannerView = UXImageView::make(GFRectZero);
    return _bannerView.get();
}

// Asking for the image creates the view if there is none yet.
Ref<UXImage> FLBookshelfCell::bannerImage() { return bannerView()->image(); }

void FLBookshelfCell::switchBanner() {
    // Through the runtime's class side, so the accessibility layer hears each sash made.
    static const OBSel make = obSel("createBannerImageWithType:bannerText:isCloudBook:isRTLBook:traitCollection:");
    // A missing series text is sent as an empty value, which the registered class method turns
    // back into no text.
    Ref<UXImage> sash = obSend<Ref<UXImage>>(obClass(), make, _banner, _seriesBuyText ? OBValue(*_seriesBuyText) : OBValue(),
                                             _cloudbook, _readsRightToLeft, traitCollection().get());
    if (!sash) {
        // Only hidden: the old image stays in the view. Layout may still place it, but does not
        // show it again.
        if (_bannerView) _bannerView->setHidden(true);
        return;
    }
    UXImageView* view = bannerView();
    if (view->image() != sash) {
        view->setImage(sash);
        // Gives the view the sash's natural size, from which layout works out the scale.
        view->sizeToFit();
    }
    if (view->superview() != contentView()) contentView()->addSubview(view);
    view->setHidden(false);
    setNeedsLayout();
}

// --- Download progress -----------------------------------------------------------------------------------

bool FLBookshelfCell::_shouldProgressBeVisible() const {
    // A status that reports progress but is no download shows no bar.
    Ref<FLLibraryDownloadStatus> download = obCast<FLLibraryDownloadStatus>(_progressStatus);
    if (!download) return false;
    const int64_t state = download->state();
    // State 6 is the paused one: its bar stays visible, and updateDimmedText adds the text.
    return state == 2 || state == 3 || state == 4 || state == 6;
}

void FLBookshelfCell::setProgressStatus(Ref<OBObject> status) {
    // Sent through the runtime so that a replacement of the selector is called too;
    // impl_setProgressStatus does the work.
    obSend<void>(this, OB_SEL("setProgressStatus:"), std::move(status));
}

void FLBookshelfCell::impl_setProgressStatus(Ref<OBObject> status) {
    if (status == _progressStatus) return;
    _progressStatus = std::move(status);
    // The old observations go before anything is shown, so the previous status can no longer move
    // the bar.
    observeProgressStatus();
    setVisibleProgress(_shouldProgressBeVisible());
    // Needed when the bar was already visible: setVisibleProgress then returns early, and the bar
    // would keep the previous status's value.
    if (_visibleProgress) updateProgressFromStatus();
    updateDimmedText();
}

void FLBookshelfCell::observeProgressStatus() {
    // Dropped first, so a null status leaves the cell observing nothing.
    _progressObservation = nullptr;
    _stateObservation = nullptr;
    if (!_progressStatus) return;
    // The cell owns the observations, so a strong reference in their handlers would keep the cell
    // alive through itself.
    Weak<FLBookshelfCell> weak(this);
    _progressObservation = obObserve(_progressStatus.get(), "progressValue", 0, [weak](OBObject*, const OBDictionary&) {
        if (Ref<FLBookshelfCell> self = weak.lock()) self->updateProgressFromStatus();
    });
    // Both readers of the state, the visibility check and the paused text, take it from a download
    // status only, so nothing else is observed for it.
    if (obCast<FLLibraryDownloadStatus>(_progressStatus))
        _stateObservation = obObserve(_progressStatus.get(), "state", 0, [weak](OBObject*, const OBDictionary&) {
            if (Ref<FLBookshelfCell> self = weak.lock()) {
                self->setVisibleProgress(self->_shouldProgressBeVisible());
                self->updateDimmedText();
            }
        });
}

void FLBookshelfCell::updateProgressFromStatus() {
    // Without a bar there is nothing to update; a bar made later reads the current value when it
    // is created.
    if (_progressBar) _progressBar->setReadingProgress(finiteProgress(_progressStatus));
}

void FLBookshelfCell::updateDimmedText() {
    Ref<FLLibraryDownloadStatus> download = obCast<FLLibraryDownloadStatus>(_progressStatus);
    const bool paused = download && download->state() == 6;
    setDimmedText(paused ? OBBundle::localizedStringForClass(obClassOf<FLBookshelfCell>(), "THIS_DOWNLOAD_IS_PAUSED") : "");
}

// Makes the veil and the bar when progress appears and throws them away when it ends, so a cell
// without a download carries neither. The cover's alpha is changed along with them and has to go
// back to 1 on the way out.
void FLBookshelfCell::setVisibleProgress(bool on) {
    if (on == _visibleProgress) return;
    _visibleProgress = on;
    if (on) {
        if (!_dimmedView) {
            _dimmedView = UXView::make(GFRectZero);
            _dimmedView->setFrame(bounds());
            _dimmedView->setContentMode(UXViewContentModeCenter);
            _dimmedView->setOpaque(false);
            _dimmedView->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.6));
            _dimmedView->setAlpha(0);
            // Directly above the cover, so views that lie higher, such as the sash, are not
            // dimmed.
            contentView()->insertSubview_aboveSubview(_dimmedView.get(), imageView());
        }
        if (!_progressBar) {
            _progressBar = FLClassicScrubberTrack::make();
            _progressBar->setLoadingProgress(1);
            _progressBar->setReadingProgress(finiteProgress(_progressStatus));
            _progressBar->setThickness(_progressBarThickness);
            _progressBar->setAlpha(0);
            // The components go to the constructor as they are, as the track has always had them.
            _progressBar->setTrackBackgroundColorNormal(UXColor::colorWithRed_green_blue_alpha(4, 4, 15, 0.5));
            contentView()->addSubview(_progressBar.get());
        }
        _dimmedView->setAlpha(1);
        imageView()->setAlpha(0.5);
        _progressBar->setAlpha(1);
        setNeedsLayout();
    } else {
        if (_progressBar) {
            _progressBar->removeFromSuperview();
            _progressBar = nullptr;
        }
        if (_dimmedView) {
            imageView()->setAlpha(1);
            _dimmedView->removeFromSuperview();
            _dimmedView = nullptr;
        }
    }
    // Progress pushes out the audiobook badge and control, so the choice is made again in both
    // directions.
    updateAudiobookIndicator();
}

// An empty text removes the label instead of leaving a blank one, so the label exists only while
// there is something to say.
void FLBookshelfCell::setDimmedText(const std::string& text) {
    if (text.empty()) {
        if (_dimmedLabel) {
            _dimmedLabel->removeFromSuperview();
            _dimmedLabel = nullptr;
        }
        return;
    }
    if (!_dimmedLabel) {
        _dimmedLabel = UXLabel::make();
        _dimmedLabel->setFont(UXFont::boldSystemFontOfSize(isTablet() ? 12 : 10));
        _dimmedLabel->setTextColor(UXColor::blackColor());
        _dimmedLabel->setBackgroundColor(UXColor::clearColor());
        _dimmedLabel->setTextAlignment(UXTextAlignmentCenter);
        _dimmedLabel->setClipsToBounds(false);
        _dimmedLabel->setAdjustsFontSizeToFitWidth(true);
        // A long translation may shrink to 60 percent: from 12 to 7.2 points on a tablet, from 10
        // to 6 elsewhere.
        _dimmedLabel->setMinimumScaleFactor(0.6);
        contentView()->addSubview(_dimmedLabel.get());
    }
    _dimmedLabel->setText(text);
    setNeedsLayout();
}

// --- Audiobook ------------------------------------------------------------------------------------

void FLBookshelfCell::setAudiobook(bool on) {
    _audiobook = on;
    updateAudiobookIndicator();
}

void FLBookshelfCell::setGenericHasAudioIcon(bool on) {
    _genericHasAudioIcon = on;
    updateAudiobookIndicator();
}

void FLBookshelfCell::setAudiobookStatus(Ref<OBObject> status) {
    if (status == _audiobookStatus) return;
    _audiobookStatus = std::move(status);
    updateAudiobookIndicator();
    // A control that was there already is not touched by the call above and would still show the
    // old status.
    if (_audiobookControl) _audiobookControl->setAudiobookStatus(_audiobookStatus);
}

// Settles on one of three results. Visible progress gives neither view; an audiobook status gives
// the control, whatever _audiobook says; without a status, an audiobook gets the badge unless its
// generic cover already has an audio icon. Calling it again with nothing changed does nothing, so
// the setters can call it freely.
void FLBookshelfCell::updateAudiobookIndicator() {
    const bool badgeWanted = _audiobook && !_visibleProgress && !_genericHasAudioIcon;
    // Views made here copy the cover's hidden state; otherwise a badge could appear on a cell that
    // setImageHidden has emptied.
    const bool hidden = imageView()->isHidden();
    if (!_audiobookStatus || _visibleProgress) {
        if (_audiobookControl) {
            _audiobookControl->removeFromSuperview();
            _audiobookControl = nullptr;
        }
        if (badgeWanted && !_audiobookBanner) {
            _audiobookBanner = UXImageView::makeWithImage(UXImage::imageNamed("fl_audiobooks_library_grid_icon"));
            _audiobookBanner->setHidden(hidden);
            contentView()->addSubview(_audiobookBanner.get());
            setNeedsLayout();
        } else if (!badgeWanted && _audiobookBanner) {
            _audiobookBanner->removeFromSuperview();
            _audiobookBanner = nullptr;
        }
        return;
    }
    // Badge and control share the same corner in layout, so one has to go before the other comes.
    if (_audiobookBanner) {
        _audiobookBanner->removeFromSuperview();
        _audiobookBanner = nullptr;
    }
    if (!_audiobookControl) {
        _audiobookControl = FLLibraryAudiobookControl::initWithDefaultFrame();
        _audiobookControl->setHidden(hidden);
        _audiobookControl->setAudiobookStatus(_audiobookStatus);
        contentView()->addSubview(_audiobookControl.get());
        setNeedsLayout();
    }
}

// --- Cover -------------------------------------------------------------------------------------------

void FLBookshelfCell::setCoverSource(Ref<OBObject> source) {
    if (source == _coverSource) return;
    // The observer has to come off while _coverSource still names the old source, since it was
    // registered there.
    if (auto* old = dynamic_cast<FLBookCoverSource*>(_coverSource.get()); old && _coverObserver)
        old->removeCoverImageObserver(_coverObserver.get());
    _coverObserver = nullptr;
    // Assigned before the observer is added: the handler compares its source with this field and
    // may be asked to run at once.
    _coverSource = std::move(source);
    auto* current = dynamic_cast<FLBookCoverSource*>(_coverSource.get());
    if (!current) return;
    // Both references are weak: the handler is given to the source, so a strong one could keep the
    // cell or the source itself alive.
    Weak<FLBookshelfCell> weak(this);
    Weak<OBObject> from(_coverSource.get());
    _coverObserver = current->addCoverImageObserverWithHandler_queue_notifyImmediately(
        [weak, from] {
            Ref<FLBookshelfCell> self = weak.lock();
            Ref<OBObject> notifying = from.lock();
            // A reused cell hears nothing meant for the book it showed before.
            if (!self || !notifying || notifying != self->_coverSource) return;
            auto* s = dynamic_cast<FLBookCoverSource*>(notifying.get());
            // The identifiers must agree as well, so the cell needs the book's identifier before
            // the notice arrives; otherwise the notice is dropped and the cover is not fetched.
            if (s && s->identifier() == self->_identifier) self->layoutInvalidateCoverImage();
        },
        obDispatchGetMainQueue(), true);
}

// Only marks the cover; the next layout fetches it. Several notices before that layout therefore
// cost a single fetch.
void FLBookshelfCell::layoutInvalidateCoverImage() {
    _layoutInvalidCoverImage = true;
    setNeedsLayout();
}

// --- Shadow, hiding, grabbing ---------------------------------------------------------------------------

void FLBookshelfCell::makeShadowViews() {
    // Made once and then kept, so callers may ask for it freely.
    if (_shadowView) return;
    const GFRect b = bounds();
    // Reaches 7 points past the left, top and right edges but stops at the bottom one. A cell of
    // 100 by 150 gets a rectangle from (-7, -7) of 114 by 157, which ends at y = 150.
    _shadowClipView = UXView::make({{b.origin.x - kShadowClipOutset, b.origin.y - kShadowClipOutset},
                                    {b.size.width + 2 * kShadowClipOutset, b.size.height + kShadowClipOutset}});
    _shadowClipView->setOpaque(false);
    _shadowClipView->setClipsToBounds(_shadowClipped);
    // Index 0 puts the shadow behind the cover and the other content.
    contentView()->insertSubview_atIndex(_shadowClipView.get(), 0);
    // Has no size of its own: what is seen is the layer's shadow, drawn along the path that layout
    // sets.
    _shadowView = UXView::make(GFRectZero);
    _shadowView->setOpaque(true);
    UXLayer* layer = _shadowView->layer();
    layer->setShadowColor(GFColor::black());
    layer->setShadowOffset({0, 2});
    layer->setShadowOpacity(0.15f);
    layer->setShadowRadius(3.5);
    _shadowClipView->addSubview(_shadowView.get());
}

void FLBookshelfCell::setShadowClipped(bool on) {
    if (on == _shadowClipped) return;
    // Remembered even before the views exist; makeShadowViews applies it when it creates them.
    _shadowClipped = on;
    if (_shadowClipView) _shadowClipView->setClipsToBounds(on);
}

void FLBookshelfCell::setImageHidden(bool hidden) {
    // The shadow has to exist first, or one made later would be visible on a hidden cell.
    makeShadowViews();
    for (UXView* v : std::initializer_list<UXView*>{imageView(), _shadowView.get(), _bannerView.get(), _progressBar.get(),
                                                    _audiobookBanner.get(), _audiobookControl.get()})
        if (v && v->isHidden() != hidden) v->setHidden(hidden);
}

void FLBookshelfCell::impl_setGrabbed(bool grabbed) {
    if (_shadowClipView) {
        GFRect f = _shadowClipView->frame();
        // Grabbing lets the shadow show below the cell too. With a height of 150 the clipping view
        // grows from 157 to 164, and since it starts at -7 its lower edge moves from 150 to 157.
        f.size.height = bounds().size.height + (grabbed ? 2 : 1) * kShadowClipOutset;
        _shadowClipView->setFrame(f);
    }
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("setGrabbed:"), grabbed);
}

GFRect FLBookshelfCell::impl_shadowRectForBounds(GFRect b) {
    // Negative insets enlarge the rectangle: a cover of 100 by 150 gives 122 by 172.
    return GFRectInset(imageRectForBounds(b), -kShadowOutset, -kShadowOutset);
}

GFRect FLBookshelfCell::previewBounds() { return obSend<GFRect>(this, OB_SEL("previewBounds")); }

// --- Layout ---------------------------------------------------------------------------------------------

GFRect FLBookshelfCell::coverRectForLayout() { return imageRectForBounds(bounds()); }

void FLBookshelfCell::layoutTrackInBand(GFRect band) {
    if (_progressBar) _progressBar->setFrame({band.origin, {band.size.width, _progressBarThickness}});
}

void FLBookshelfCell::impl_layoutSubviews() {
    if (_layoutInvalidCoverImage) {
        // Cleared before the fetch, so a notice that comes in meanwhile marks the cover again
        // instead of being lost.
        _layoutInvalidCoverImage = false;
        VXGridView* grid = gridView();
        // The wait flag is left out while the grid is dragged or slowing down, so scrolling is not
        // held up for a cover; a grid at rest, or no grid, passes it.
        const uint64_t flags = grid && (grid->isDragging() || grid->isDecelerating()) ? uint64_t(0) : uint64_t(FLBookCoverFlagWait);
        if (auto* source = dynamic_cast<FLBookCoverSource*>(_coverSource.get())) {
            int32_t state = 0;
            FLBookCoverExtendedState extended;
            Ref<GFImage> image = source->coverImageState_extended_flags(&state, &extended, flags);
            // No image clears the view, so the previous cover does not stay behind.
            imageView()->setImage(image ? UXImage::imageWithGFImage(image) : nullptr);
            _genericArtwork = state == FLBookCoverStateGenericPending || state == FLBookCoverStateGenericNone;
            // May add or remove the audiobook badge, so it has to run before the corner views are
            // placed below.
            setGenericHasAudioIcon(extended.genericHasAudioIcon);
        }
    }
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("layoutSubviews"));
    // The cover's rectangle is the reference for the sash, the track, the veil, the corner views
    // and the text.
    const GFRect r = coverRectForLayout();
    // For a cover of 100 by 150 at the origin and a thickness of 2.5, the band starts at (6,
    // 141.5) and is 88 wide.
    const GFRect band{{r.origin.x + kTrackInset, GFRectGetMaxY(r) - kTrackInset - _progressBarThickness},
                      {r.size.width - 2 * kTrackInset, _progressBarThickness}};
    if (_bannerView && _bannerView->image()) {
        GFSize s = _bannerView->bounds().size;
        double factor = 1;
        // A sash that is too large shrinks to 90 percent of the side it exceeds, width first. One
        // of 120 by 40 on a cover 100 wide gets 0.9 * 100 / 120 = 0.75 and becomes 90 by 30.
        if (s.height > r.size.height || s.width > r.size.width)
            factor = s.width > r.size.width ? 0.9 * r.size.width / s.width : 0.9 * r.size.height / s.height;
        // A cover with no room (zero or not a number) shows no sash rather than one scaled by nothing.
        if (!(std::isfinite(factor) && factor > 0) || !(r.size.width > 0 && r.size.height > 0)) {
            // The tests above are negated comparisons, so a NaN, for which they are false, ends up
            // here as well.
            _bannerView->setHidden(true);
        } else {
            const GFSize scaled{s.width * factor, s.height * factor};
            // The sash sits in the top corner, left for right-to-left books and right for the
            // others: 90 wide on a cover of 100 starts at x = 10.
            const GFFloat x = _readsRightToLeft ? GFRectGetMinX(r) : GFRectGetMaxX(r) - scaled.width;
            _bannerView->setFrame({{x, GFRectGetMinY(r)}, scaled});
        }
    }
    layoutTrackInBand(band);
    if (_shadowView) {
        // The shadow path is read in the shadow view's own coordinates, so the image's rectangle
        // is converted into them.
        const GFRect shadow = imageView()->convertRect_toView(imageView()->bounds(), _shadowView.get());
        // The path is rebuilt only when the rectangle has changed; starting from the null
        // rectangle makes the first layout set it.
        if (!GFRectEqualToRect(shadow, _shadowRect)) {
            _shadowRect = shadow;
            _shadowView->layer()->setShadowPath(GFPath::makeWithRect(shadow));
        }
    }
    if (_dimmedView) _dimmedView->setFrame(r);
    for (UXView* corner : std::initializer_list<UXView*>{_audiobookBanner.get(), _audiobookControl.get()}) {
        if (!corner) continue;
        const GFSize size = corner->frame().size;
        // Keeps the view's own size and puts it 4 points in from the lower left corner: 24 high on
        // a cover of 150, it starts at y = 122.
        corner->setFrame({{GFRectGetMinX(r) + 4, GFRectGetMinY(r) + r.size.height - size.height - 4}, size});
    }
    if (_dimmedLabel) {
        // The label is 18 high, so a lift of 18 ends it right at the track, and the tablet's 19
        // leaves a point between them.
        const GFFloat lift = isTablet() ? 19 : 18;
        _dimmedLabel->setFrame({{band.origin.x, band.origin.y - lift}, {band.size.width, 18}});
        // Keeps the text above the veil, whichever of the two was made first.
        if (_dimmedView) contentView()->insertSubview_aboveSubview(_dimmedLabel.get(), _dimmedView.get());
    }
}

// Tells the runtime which fields, properties and selectors the class has. The selectors registered
// as dispatched lead to the impl_ bodies; the cell's own setProgressStatus and previewBounds send
// theirs by name, so a replacement takes effect for C++ callers too.
void FLBookshelfCell::obRegister(OBRegistry& r) {
    using C = FLBookshelfCell;
    r.def<C, VXGridViewCell>("FLBookshelfCell")
        .ivar("_dimmedLabel", &C::_dimmedLabel)
        .ivar("_cloudbook", &C::_cloudbook)
        .ivar("_progressStatus", &C::_progressStatus, "@\"<FLLibraryProgressStatus>\"")
        .ivar("_audiobookControl", &C::_audiobookControl)
        .classMethod("clearBannerCache", &C::clearBannerCache)
        // Dispatched: the cell makes its sashes through the runtime, so a replacement hears each one.
        .classDispatched("createBannerImageWithType:bannerText:isCloudBook:isRTLBook:traitCollection:",
                     +[](int32_t type, OBValue text, bool cloud, bool rtl, UXTraitCollection* traits) {
                         std::optional<std::string> t;
                         // Anything but a string counts as no text, which for a series means the
                         // bare picture.
                         if (text.isString()) t = text.string();
                         return createBannerImageWithType_bannerText_isCloudBook_isRTLBook_traitCollection(type, t, cloud, rtl,
                                                                                                           traits);
                     })
        .property("banner", &C::banner, &C::setBanner)
        .property("cloudbook", &C::cloudbook)
        .exposed("setCloudbook:", &C::setCloudbook)
        .property("visibleProgress", &C::visibleProgress, &C::setVisibleProgress)
        .property("progressStatus", &C::progressStatus)
        .property("usingGenericArtwork", &C::usingGenericArtwork, &C::setUsingGenericArtwork)
        .exposed("bannerImage", &C::bannerImage)
        .exposed("_shouldProgressBeVisible", &C::_shouldProgressBeVisible)
        .exposed("setImageHidden:", &C::setImageHidden)
        .dispatched("setProgressStatus:", &C::impl_setProgressStatus)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("shadowRectForBounds:", &C::impl_shadowRectForBounds)
        .dispatched("previewBounds", &C::impl_previewBounds)
        .dispatched("setGrabbed:", &C::impl_setGrabbed);
}
