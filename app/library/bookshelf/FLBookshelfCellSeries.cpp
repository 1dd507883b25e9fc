/*
 * Shows a series as a stack of covers by hosting a folder layer in the base cell's content view.
 * Covers travel one way: the cover source notifies, the handler marks the images invalid, and the
 * next layout fetches them and hands their bitmaps to the folder layer. That layer then supplies
 * the geometry for the preview, the selection masks and the download track. Overrides run the base
 * cell's version through obSendSuper where they extend it. The folder layer is held weakly, so the
 * methods that use it check for its absence.
 */
#include "app/library/bookshelf/FLBookshelfCellSeries.h"

#include "app/library/booksviews/FLSeriesFolderLayer.h"
#include "app/library/gridview/VXGridView.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverSource.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"

OB_REGISTERS(FLBookshelfCellSeries);

namespace {
constexpr GFFloat kTrackInset = 6;
// Flag 2 marks a stack's request; flag 1 waits for the artwork, only while the grid rests.
constexpr uint64_t kStackFlag = 2;
}  // namespace

FLBookshelfCellSeries::FLBookshelfCellSeries() = default;

// Going through the setter with nil unregisters the observer from the source, and it returns
// before a weak reference to the dying cell would be made.
FLBookshelfCellSeries::~FLBookshelfCellSeries() { setSeriesImageSource(nullptr); }

Ref<FLBookshelfCellSeries> FLBookshelfCellSeries::initWithFrame_configuration(GFRect frame,
                                                                             FLSeriesFolderLayerConfiguring* configuration) {
    Ref<FLBookshelfCellSeries> cell = makeWithFrame<FLBookshelfCellSeries>(frame);
    Ref<FLSeriesFolderLayer> folder = FLSeriesFolderLayer::initWithType_configuration(1, configuration);
    folder->setFrame(cell->bounds());
    cell->contentView()->layer()->addSublayer(folder.get());
    // The content view's layer tree owns the folder layer; a strong reference here would keep it
    // alive after its removal from that tree.
    cell->_folderLayer = Weak<FLSeriesFolderLayer>(folder.get());
    folder->setShouldRasterize(true);
    folder->setPreloadsCache(true);
    // The rasterized stack is a bitmap, so it takes the screen's scale to match the pixel density
    // of what is drawn around it.
    folder->setRasterizationScale(UXScreen::mainScreen()->scale());
    return cell;
}

void FLBookshelfCellSeries::impl_prepareForReuse() {
    // Cleared before the base class runs, so that an unhide made during its reuse would not be
    // swallowed by impl_setHidden.
    _remainHiddenUntilSeriesAnimationCompletes = false;
    obSendSuper<void>(this, obClassOf<FLBookshelfCell>(), OB_SEL("prepareForReuse"));
    // The source is told while the cell still holds it; the next line unregisters the observer and
    // lets the source go.
    if (auto* source = dynamic_cast<FLSeriesCoverSource*>(_seriesImageSource.get())) source->prepareForReuse();
    setSeriesImageSource(nullptr);
    setImages({});
}

void FLBookshelfCellSeries::impl_setHidden(bool hidden) {
    // The refused unhide is not remembered: clearing the flag later shows nothing until
    // setHidden(false) is called again. Hiding passes through in either case.
    if (!hidden && _remainHiddenUntilSeriesAnimationCompletes) return;
    obSendSuper<void>(this, obClassOf<FLBookshelfCell>(), OB_SEL("setHidden:"), hidden);
}

// Missing images and images without a bitmap are skipped, so the stack can get fewer covers than
// were passed: three images with one nil give two bitmaps. An empty list clears the stack.
void FLBookshelfCellSeries::setImages(const std::vector<Ref<UXImage>>& images) {
    std::vector<Ref<GFImage>> bitmaps;
    for (const auto& image : images)
        if (image && image->gfImage()) bitmaps.push_back(image->gfImage());
    if (FLSeriesFolderLayer* folder = folderLayer()) folder->setImages(bitmaps);
    setNeedsLayout();
}

// Setting the same source again changes nothing and requests no new fetch. For a new one, the old
// observer must be removed before the member is overwritten, because the old source is reached
// through it.
void FLBookshelfCellSeries::setSeriesImageSource(Ref<OBObject> source) {
    if (source == _seriesImageSource) return;
    if (auto* old = dynamic_cast<FLSeriesCoverSource*>(_seriesImageSource.get()); old && _seriesImageObserver)
        old->removeSeriesImageObserver(_seriesImageObserver.get());
    _seriesImageObserver = nullptr;
    _seriesImageSource = std::move(source);
    auto* current = dynamic_cast<FLSeriesCoverSource*>(_seriesImageSource.get());
    if (!current) return;
    // The cell owns the source and the source is given the handler, so strong captures could close
    // a cycle that keeps both alive.
    Weak<FLBookshelfCellSeries> weak(this);
    Weak<OBObject> from(_seriesImageSource.get());
    _seriesImageObserver = current->addSeriesImageObserverWithHandler_queue_notifyImmediately(
        [weak, from] {
            Ref<FLBookshelfCellSeries> self = weak.lock();
            Ref<OBObject> notifying = from.lock();
            // Notifications come through the main queue, so one may run after the cell has moved
            // to another source; comparing with the current source discards it.
            if (!self || !notifying || notifying != self->_seriesImageSource) return;
            auto* s = dynamic_cast<FLSeriesCoverSource*>(notifying.get());
            // Redrawn once its covers are all placeholders or all real, not while some still arrive.
            if (s && s->identifier() == self->identifier() && s->coverImagesAllBlankOrAllNonBlank())
                self->layoutInvalidateSeriesImages();
        },
        obDispatchGetMainQueue(), false);
    // The observer was added without an immediate notification, so the first fetch has to be
    // requested here.
    layoutInvalidateSeriesImages();
}

void FLBookshelfCellSeries::layoutInvalidateSeriesImages() {
    _layoutInvalidSeriesImages = true;
    setNeedsLayout();
}

GFRect FLBookshelfCellSeries::folderRect() const {
    FLSeriesFolderLayer* folder = folderLayer();
    return folder ? folder->folderRect() : GFRectZero;
}

std::vector<GFRect> FLBookshelfCellSeries::layoutRectsWithCount(size_t count) const {
    FLSeriesFolderLayer* folder = folderLayer();
    return folder ? folder->layoutRectsWithCount(count) : std::vector<GFRect>{};
}

bool FLBookshelfCellSeries::shouldFadeInMasks() const {
    FLSeriesFolderLayer* folder = folderLayer();
    return folder && folder->shouldFadeInMasks();
}

void FLBookshelfCellSeries::setShouldFadeInMasks(bool on) {
    if (FLSeriesFolderLayer* folder = folderLayer()) folder->setShouldFadeInMasks(on);
}

// The front cover's rect is in the folder layer's coordinates and is converted to the cell's. An
// empty stack has no front cover, hence the bounds.
GFRect FLBookshelfCellSeries::impl_previewBounds() {
    FLSeriesFolderLayer* folder = folderLayer();
    if (folder && folder->numCoverImages() > 0) return folder->convertRect_toLayer(folder->frontCoverRect(), layer());
    return bounds();
}

// A view that already has a mask keeps it, so repeated layouts do not stack up new ones. Masking
// works by alpha: a black fill shows the view inside the stack's outline, while a clear fill lets
// nothing of it through.
void FLBookshelfCellSeries::maskToStack(UXView* view, bool clear) {
    FLSeriesFolderLayer* folder = folderLayer();
    if (!view || !folder || view->layer()->mask()) return;
    Ref<UXShapeLayer> mask = UXShapeLayer::make();
    mask->setPath(folder->selectionMaskPath());
    mask->setFillColor(clear ? GFColor::clear() : GFColor::black());
    view->layer()->setMask(mask);
    view->setClipsToBounds(true);
}

void FLBookshelfCellSeries::impl_layoutSubviews() {
    FLSeriesFolderLayer* folder = folderLayer();
    if (folder) folder->setFrame(bounds());
    if (_layoutInvalidSeriesImages) {
        // Cleared before the fetch: setImages asks for another layout, which must not fetch again,
        // and an invalidation raised during the fetch is kept for the next pass.
        _layoutInvalidSeriesImages = false;
        VXGridView* grid = gridView();
        // Gives 2 while the grid is dragged or still decelerating, and 3 when it rests or the cell
        // has no grid.
        const uint64_t flags = kStackFlag | (grid && (grid->isDragging() || grid->isDecelerating()) ? 0 : 1);
        if (auto* source = dynamic_cast<FLSeriesCoverSource*>(_seriesImageSource.get())) {
            std::vector<Ref<UXImage>> images;
            for (auto& image : source->coverImagesFlags(flags)) images.push_back(UXImage::imageWithGFImage(image));
            setImages(images);
        }
    }
    if (folder) {
        // The sublayers are laid out first so that the selection rect belongs to the current
        // covers. It is stored before the base layout, so a request for imageRectForBounds: from
        // there gets this pass's value.
        folder->layoutSublayers();
        _imageRect = folder->convertRect_toLayer(folder->selectionRect(), layer());
    }
    obSendSuper<void>(this, obClassOf<FLBookshelfCell>(), OB_SEL("layoutSubviews"));
    // The masks and the track frame come after the base layout, which places the same parts for a
    // single cover and would otherwise have the last word.
    maskToStack(existingHighlightView(), false);
    maskToStack(existingWhitewashView(), false);
    maskToStack(dimmedView(), true);
    if (progressBar() && folder) {
        const GFRect front = folder->convertRect_toLayer(folder->frontCoverRect(), layer());
        const GFFloat thickness = progressBarThickness();
        // For a front cover at {0, 14} sized 86 by 136 and a thickness of 2, the track starts at x
        // 6, y 150 - 6 - 2 = 142, and is 86 - 12 = 74 wide.
        progressBar()->setFrame({{front.origin.x + kTrackInset, GFRectGetMaxY(front) - kTrackInset - thickness},
                                 {front.size.width - 2 * kTrackInset, thickness}});
    }
    if (shadowView() && !hasShadow()) shadowView()->setHidden(true);
}

void FLBookshelfCellSeries::obRegister(OBRegistry& r) {
    using C = FLBookshelfCellSeries;
    // prepareForReuse, setHidden: and layoutSubviews extend the base versions; imageRectForBounds:
    // and previewBounds replace them outright.
    r.def<C, FLBookshelfCell>("FLBookshelfCellSeries")
        .ivar("_remainHiddenUntilSeriesAnimationCompletes", &C::_remainHiddenUntilSeriesAnimationCompletes)
        .property("remainHiddenUntilSeriesAnimationCompletes", &C::remainHiddenUntilSeriesAnimationCompletes,
                  &C::setRemainHiddenUntilSeriesAnimationCompletes)
        .exposed("folderRect", &C::folderRect)
        .exposed("setShouldFadeInMasks:", &C::setShouldFadeInMasks)
        .exposed("shouldFadeInMasks", &C::shouldFadeInMasks)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setHidden:", &C::impl_setHidden)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("imageRectForBounds:", &C::impl_imageRectForBounds)
        .dispatched("previewBounds", &C::impl_previewBounds);
}
