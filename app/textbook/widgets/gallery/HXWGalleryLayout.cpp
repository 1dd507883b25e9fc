/*
 * Lays out a picture gallery: a stage with one page per item, a strip of thumbnails or page dots,
 * and captions. The delegate's mode decides whether the gallery sits on the page, in a widget
 * stack or expanded, and with it the frames and the child list. A geometry pass stores the stage,
 * strip and dots frames in fields; children then ask layoutGeometryForLayout, which derives their
 * frames from those fields by control tag or by item. refreshChildLayouts keeps page counts, stage
 * infos and thumbnail buttons in step with the gallery info and may be called repeatedly. The
 * current item is held by the page control, not by a field here.
 */
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"

#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlLayout.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasControlLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDImageLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPFontCache.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWGalleryLayout);

namespace {
constexpr GFSize kExpandedThumbnail{60, 60};
constexpr GFSize kPageThumbnail{50, 50};

// Keeps NaN and infinity, which delegates or geometry may hand over, out of the frame arithmetic.
GFFloat finiteOrZero(GFFloat v) { return std::isfinite(v) ? v : 0; }

bool hasText(const RVWPStorage* storage) { return storage && storage->length() > 0; }

Ref<RVDLayoutGeometry> geometryWithFrame(GFRect frame) { return RVDLayoutGeometry::makeWithFrame(frame); }

// Null for a null object as well as for one that is no control, so callers need a single test.
const HXWControl* controlOf(const OBObject* object) { return dynamic_cast<const HXWControl*>(object); }

template <class T>
std::vector<Ref<OBObject>> slice(const std::vector<Ref<T>>& list, OBRange range) {
    // The length is compared with what remains after the location, so a huge length cannot
    // overflow a sum. A range that does not fit wholly gives an empty list, not a part: with 5
    // entries, {3, 2} gives two and {3, 3} gives none.
    if (range.location > list.size() || range.length > list.size() - range.location) return {};
    return {list.begin() + range.location, list.begin() + range.location + range.length};
}
}  // namespace

// The arithmetic.

uint64_t HXWGalleryLayout::thumbnailsPerPageForWidth(GFFloat usableWidth, GFFloat thumbnailWidth) {
    // Written as a negation so that a NaN width also gives 1. The comparison is strict: room for
    // exactly two thumbnails and one gap still counts as one per page.
    if (!(usableWidth > 2 * thumbnailWidth + kThumbnailGap)) return 1;
    // The first thumbnail needs only its width and each further one a width and a gap. Were the
    // gap 10, a width of 300 with thumbnails of 50 would give floor(250 / 60) + 1 = 5, which take
    // up 290.
    return uint64_t(std::floor((usableWidth - thumbnailWidth) / (thumbnailWidth + kThumbnailGap))) + 1;
}

uint64_t HXWGalleryLayout::thumbnailPageCount(uint64_t itemCount, uint64_t perPage) {
    // Zero per page means that there is no strip, so it has no pages. Otherwise there is at least
    // one page, even without items; 7 items at 3 per page make 3 pages.
    if (perPage == 0) return 0;
    const auto pages = uint64_t(std::ceil(float(itemCount) / float(perPage)));
    return std::max<uint64_t>(pages, 1);
}

GFRect HXWGalleryLayout::thumbnailButtonFrame(GFFloat stripWidth, uint64_t perPage, uint64_t pageCount, uint64_t itemCount,
                                              GFSize thumbnailSize, uint64_t item) {
    // One page centres the row on the items it has, so a short strip is centred.
    uint64_t n = pageCount == 1 ? itemCount : perPage;
    // An empty gallery with one page arrives here with n at 0, and item % n below needs a divisor.
    if (n == 0) n = 1;
    const GFFloat w = thumbnailSize.width;
    const double row = double(n) * w + (double(n) * kThumbnailGap - kThumbnailGap);
    // The row is n widths and n - 1 gaps, centred in the strip. The slot is item % n because the
    // frame is relative to the button's own thumbnail page: at 5 per page, item 7 takes slot 2.
    // Were the gap 10, three items of width 50 in a strip of 300 would make a row of 170, placing
    // item 1 at 65 + 60 = 125.
    const float x = float((stripWidth - row) * 0.5 + (w + kThumbnailGap) * double(item % n));
    return {{std::floor(x), kThumbnailTrackVerticalPadding}, thumbnailSize};
}

namespace {

// The one scale that fits the crop within the stage: the picture keeps its proportions.
GFFloat cropFitScale(GFSize stage, GFSize crop) { return std::min(stage.width / crop.width, stage.height / crop.height); }

}  // namespace

// Gives the frame of the whole picture, not of the crop, in the coordinates of the paged stage.
// For a stage of 400 × 300, a picture of 800 × 600 and a crop at (100, 100) of 400 × 200, the
// scale is 1. Item 2 then lands at x = 800 - 100 = 700 and y = 50 - 100 = -50, with size 800 ×
// 600.
GFRect HXWGalleryLayout::pageImageFrame(uint64_t item, GFSize stage, GFRect crop, GFSize natural) {
    const GFRect c = HXWGalleryItem::sanitizedCropRect(crop, natural);
    const GFSize n = HXWGalleryItem::sanitizedNaturalSize(natural);
    // The sanitized crop has sides above zero, so the fit scale never divides by zero.
    const GFFloat s = cropFitScale(stage, c.size);
    // The crop centred on its page of the stage.
    const GFFloat x = GFFloat(item) * stage.width + (stage.width - c.size.width * s) / 2 - c.origin.x * s;
    const GFFloat y = (stage.height - c.size.height * s) / 2 - c.origin.y * s;
    return {{x, y}, {n.width * s, n.height * s}};
}

// The mask is relative to the picture's own frame and must use the same scale as pageImageFrame,
// or it would slip off the crop. In the example there it is (100, 100) with size 400 × 200; added
// to the picture's origin (700, -50) it starts at (800, 50), the crop centred on page 2.
GFRect HXWGalleryLayout::pageMaskFrame(GFSize stage, GFRect crop, GFSize natural) {
    const GFRect c = HXWGalleryItem::sanitizedCropRect(crop, natural);
    const GFFloat s = cropFitScale(stage, c.size);
    return {{c.origin.x * s, c.origin.y * s}, {c.size.width * s, c.size.height * s}};
}

// The smallest zoom shows the whole picture, but never enlarges it. In a stage of 500 × 500, a
// picture of 1000 × 500 gives 0.5, while one of 100 × 100 would give 5 and is held at 1. A scale
// that is not finite also gives 1.
double HXWGalleryLayout::minimumViewScale(GFSize stage, GFSize natural) {
    const GFSize n = HXWGalleryItem::sanitizedNaturalSize(natural);
    const double scale = std::min(stage.width / n.width, stage.height / n.height);
    return std::isfinite(scale) ? std::min(scale, 1.0) : 1.0;
}

// Making and asking.

Ref<HXWGalleryLayout> HXWGalleryLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWGalleryLayout> layout = adopt(new HXWGalleryLayout());
    layout->initWithInfo(info);
    return layout;
}

HXWGalleryLayout::~HXWGalleryLayout() = default;

// Null when there is no info or it is of another class; the methods below therefore test it before
// use.
HXWGalleryInfo* HXWGalleryLayout::galleryInfo() const { return dynamic_cast<HXWGalleryInfo*>(info()); }

int64_t HXWGalleryLayout::mode() const { return HXWWidgetLayoutDelegate::modeOf(delegate(), const_cast<HXWGalleryLayout*>(this)); }

// True only with a delegate, which is what lets the expanded branches below ask the delegate for
// its bounds without a further test.
bool HXWGalleryLayout::isExpanded() const { return delegate() && mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded; }

bool HXWGalleryLayout::isCompactFlowPresentation() const {
    return HXWWidgetLayoutDelegate::isCompactFlowOf(delegate(), const_cast<HXWGalleryLayout*>(this));
}

bool HXWGalleryLayout::isReflowablePresentation() const {
    return HXWWidgetLayoutDelegate::isReflowablePresentationOf(delegate(), const_cast<HXWGalleryLayout*>(this));
}

void HXWGalleryLayout::setDelegate(OBObject* delegate) {
    // Setting the same delegate again does nothing, which spares a needless layout pass. The
    // reference is weak, so the delegate must be kept alive elsewhere and delegate() may become
    // null.
    if (delegate == this->delegate()) return;
    _delegate = Weak<OBObject>(delegate);
    p_invalidateExternal();
}

void HXWGalleryLayout::impl_wasAddedToLayoutController(RVDLayoutController* controller) {
    // The base class handles the event first. Afterwards the layout is invalidated, because
    // widgetStackOwner can find an owner only once there is a controller, and widths worked out
    // before may differ.
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("wasAddedToLayoutController:"), controller);
    p_invalidateExternal();
}

void HXWGalleryLayout::p_invalidateExternal() {
    // Both are needed: the mode changes the frames made by the geometry pass and also the list
    // that impl_childrenForLayout returns.
    invalidate();
    invalidateChildren();
}

// The expanded test comes first, so the fixed margin wins even when the presentation is compact as
// well. Compact flow drops the padding that the gallery info asks for.
GFFloat HXWGalleryLayout::margin() const {
    if (isExpanded()) return kExpandedMargin;
    if (isCompactFlowPresentation()) return 0;
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery ? GFFloat(gallery->contentPadding()) : 0;
}

GFSize HXWGalleryLayout::thumbnailSize() const { return isExpanded() ? kExpandedThumbnail : kPageThumbnail; }

OBObject* HXWGalleryLayout::widgetStackOwner() const {
    RVDLayoutController* controller = layoutController();
    // Outside a controller there is no chain of ancestors to search, so an inline gallery has a
    // widget width of 0 until it is added to one.
    if (!controller) return nullptr;
    return controller->ancestorLayoutOfLayout_orDelegateConformingToProtocol(const_cast<HXWGalleryLayout*>(this),
                                                                            "HXWWidgetStackOwner");
}

GFFloat HXWGalleryLayout::widgetWidth() const {
    // The width comes from the delegate, the stack owner or the info, never from this layout's own
    // geometry. That matters because the geometry pass itself needs it, through the thumbnail
    // count, before its result exists.
    const int64_t m = mode();
    if (delegate() && (m == 1 || m == 2)) return finiteOrZero(HXWWidgetLayoutDelegate::boundsOf(delegate()).size.width);
    if (delegate() && m == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeInline) {
        OBObject* owner = widgetStackOwner();
        return owner ? finiteOrZero(hxwAsk<GFFloat>(owner, "widgetStackWidth")) : 0;
    }
    // Without a delegate the gallery is treated as being on the page and falls through to the
    // width of its info.
    if (delegate() && m != HXWWidgetLayoutDelegate::HXWWidgetLayoutModePage) return 0;
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery && gallery->geometry() ? finiteOrZero(gallery->geometry()->size().width) : 0;
}

uint64_t HXWGalleryLayout::thumbnailsPerPage() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    // Zero is kept for a hidden strip; a visible one has at least 1 per page, however narrow.
    // Callers use the zero to skip the strip and must not divide by it.
    if (!gallery || !gallery->thumbnailsVisible()) return 0;
    return thumbnailsPerPageForWidth(widgetWidth() - 2 * margin(), thumbnailSize().width);
}

// This and thumbnailsVisibleInPanel cannot both be true: when expanded, the strip belongs to a
// panel and is not a child on the main canvas.
bool HXWGalleryLayout::thumbnailsVisibleOnMainCanvas() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery && gallery->thumbnailsVisible() && !isExpanded();
}

bool HXWGalleryLayout::thumbnailsVisibleInPanel() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery && gallery->thumbnailsVisible() && isExpanded();
}

uint64_t HXWGalleryLayout::numberOfStagePages() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery ? gallery->itemCount() : 0;
}

uint64_t HXWGalleryLayout::numberOfThumbnailTrackPages() const {
    // The count depends on the width and on the expanded state as well as on the items, so it can
    // change while the gallery's contents stay the same.
    return thumbnailPageCount(numberOfStagePages(), thumbnailsPerPage());
}

std::vector<Ref<OBObject>> HXWGalleryLayout::infosForStagePages(OBRange range) const { return slice(_stageInfos, range); }

std::vector<Ref<OBObject>> HXWGalleryLayout::infosForThumbnailTrackPages(OBRange range) const {
    // The stored pages may date from a refresh made while the strip was still visible, so they are
    // not handed out once it is hidden.
    if (thumbnailsPerPage() == 0) return {};
    return slice(_thumbnailControlPages, range);
}

// Turns the reps on the stage back into page numbers by finding each rep's info, by identity, in
// _stageInfos. Objects that are not reps, and reps whose info is not a stage page, are skipped.
std::vector<uint64_t> HXWGalleryLayout::pageIndexesFromStageReps(const std::vector<Ref<OBObject>>& reps) const {
    std::vector<uint64_t> out;
    for (const Ref<OBObject>& rep : reps) {
        const auto* r = dynamic_cast<const RVDRep*>(rep.get());
        const OBObject* info = r ? static_cast<const OBObject*>(r->info()) : nullptr;
        if (!info) continue;
        auto it = std::find_if(_stageInfos.begin(), _stageInfos.end(), [info](const Ref<OBObject>& i) { return i.get() == info; });
        if (it != _stageInfos.end()) out.push_back(uint64_t(it - _stageInfos.begin()));
    }
    // unique removes only neighbouring duplicates, so the sort must come first; pages 3, 2, 3
    // become 2, 3.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

uint64_t HXWGalleryLayout::thumbnailPageIndexForItemIndex(uint64_t item) const {
    const uint64_t perPage = thumbnailsPerPage();
    // Not found means that there is no strip. At 5 per page, item 7 is on page 1, counted from 0.
    return perPage == 0 ? OBNotFound : item / perPage;
}

uint64_t HXWGalleryLayout::currentItemIndex() const {
    // The page control is the single holder of the current item. Before it is made, or while it
    // reports no page, the first item counts as current.
    const uint64_t page = _pageControl ? _pageControl->currentPage() : 0;
    return page == OBNotFound ? 0 : page;
}

void HXWGalleryLayout::updateCurrentItemIndex(uint64_t item) {
    if (_captionLayout) _captionLayout->captionStorageUpdated();
    if (_pageControl) _pageControl->setCurrentPage(item);
    // In a widget stack the caption is among the children that the stack asks for, and it changes
    // with the item, so the owner is told to fetch them again. In the other modes this step is not
    // needed.
    if (mode() != HXWWidgetLayoutDelegate::HXWWidgetLayoutModeInline) return;
    if (OBObject* owner = widgetStackOwner()) hxwTell(owner, "widgetStackInvalidateChildren");
}

// Captions.

RVWPStorage* HXWGalleryLayout::sharedCaptionStorage() const {
    // One item with caption text is enough to switch the shared caption off for the whole gallery.
    if (individualCaptions()) return nullptr;
    const HXWGalleryInfo* gallery = galleryInfo();
    RVWPStorage* shared = gallery && gallery->adornmentInfo() ? gallery->adornmentInfo()->captionStorage() : nullptr;
    return hasText(shared) ? shared : nullptr;
}

bool HXWGalleryLayout::individualCaptions() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!gallery) return false;
    // Counts captions with text; storages that exist but are empty do not make the gallery one
    // with individual captions.
    return std::any_of(gallery->items().begin(), gallery->items().end(),
                       [](const Ref<HXWGalleryItem>& item) { return hasText(item->captionStorage()); });
}

RVWPStorage* HXWGalleryLayout::captionStorageForItemIndex(uint64_t item) const {
    const HXWGalleryInfo* gallery = galleryInfo();
    // There are three outcomes: the item's own text, nothing when its own storage is empty, or the
    // shared text when it has no storage. The last holds even where sharedCaptionStorage gives
    // null because another item has a caption. An index without an item also falls back to the
    // shared text.
    const HXWGalleryItem* it = gallery ? gallery->itemAtIndex(item) : nullptr;
    // An empty caption of its own hides the shared one.
    if (it && it->captionStorage()) return hasText(it->captionStorage()) ? it->captionStorage() : nullptr;
    RVWPStorage* shared = gallery && gallery->adornmentInfo() ? gallery->adornmentInfo()->captionStorage() : nullptr;
    return hasText(shared) ? shared : nullptr;
}

Ref<RVUColor> HXWGalleryLayout::colorFromTitle() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!gallery || !gallery->adornmentInfo()) return nullptr;
    OBValue value = gallery->adornmentInfo()->titleColor();
    return Ref<RVUColor>(value.objectAs<RVUColor>());
}

GFPoint HXWGalleryLayout::galleryCaptionPosition() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery ? gallery->captionPosition() : GFPoint{0, 0};
}

double HXWGalleryLayout::galleryCaptionWidth() const {
    // An expanded caption spans the delegate's bounds; otherwise it spans this layout, with a
    // width of 0 until there is a geometry.
    if (isExpanded()) return finiteOrZero(HXWWidgetLayoutDelegate::boundsOf(delegate()).size.width);
    return geometry() ? finiteOrZero(geometry()->size().width) : 0;
}

// Items with captions of their own show them through one caption layout, made while they have them.
void HXWGalleryLayout::updateCaptionLayout() {
    // The layout is released as soon as no item has caption text. Other methods take its presence
    // as the sign that individual captions are in use, so this must run after the captions change.
    if (!individualCaptions()) {
        _captionLayout = nullptr;
        return;
    }
    // An existing caption layout is kept, so repeated calls do not replace an object that children
    // lists may already hold.
    if (!_captionLayout) _captionLayout = HXWGalleryCaptionLayout::makeWithDelegate(this);
}

// The page dots' labels take the look of the first caption with text: the shared one, else the first item's.
RVWPStorage* HXWGalleryLayout::firstCaptionWithText() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!gallery) return nullptr;
    RVWPStorage* caption = gallery->adornmentInfo() ? gallery->adornmentInfo()->captionStorage() : nullptr;
    // Only item 0 is tried after the shared caption. If the first caption with text belongs to a
    // later item, the result is null.
    if (!hasText(caption)) caption = gallery->itemAtIndex(0) ? gallery->itemAtIndex(0)->captionStorage() : nullptr;
    return hasText(caption) ? caption : nullptr;
}

Ref<GFFont> HXWGalleryLayout::createFontFromCaption() const {
    RVWPStorage* caption = firstCaptionWithText();
    if (!caption) return nullptr;
    // Character 0 exists because firstCaptionWithText returns only storages with a length above
    // zero. The same holds for colorFromCaption below.
    Ref<RVSStyle> character = caption->characterStyleAtCharIndex_effectiveRange(0, nullptr);
    Ref<RVSStyle> paragraph = caption->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
    return RVWPFastCreateFontForStyle(character.get(), paragraph.get());
}

Ref<RVUColor> HXWGalleryLayout::colorFromCaption() const {
    RVWPStorage* caption = firstCaptionWithText();
    if (!caption) return nullptr;
    Ref<RVSStyle> character = caption->characterStyleAtCharIndex_effectiveRange(0, nullptr);
    Ref<RVSStyle> paragraph = caption->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
    return RVUColor::colorWithGFColor(RVWPResolveColorForStyles(character.get(), paragraph.get()));
}

Ref<RVUColor> HXWGalleryLayout::thumbnailBorderColor() const {
    if (isExpanded()) return RVUColor::colorWithWhite_alpha(1, 0.8);
    Ref<RVUColor> title = colorFromTitle();
    // On the page the border follows the title's colour at half strength, with black standing in
    // when there is no title colour. The expanded view uses white whatever the title's colour is.
    return (title ? title : RVUColor::blackColor())->colorWithAlphaComponent(0.5);
}

// Zoom.

GFSize HXWGalleryLayout::zoomableCanvasSizeForItem(const HXWGalleryItem* item) const {
    // The canvas has one unit per stored pixel, so a view scale of 1 shows the picture at its
    // natural size.
    return item ? item->naturalSize() : GFSize{0, 0};
}

double HXWGalleryLayout::zoomableItemMinimumViewScaleForItem(const HXWGalleryItem* item) const {
    // This reads the stage frame stored by the last geometry pass, so the answer changes when the
    // stage is resized.
    return item ? minimumViewScale(_stageFrame.size, item->naturalSize()) : 1.0;
}

HXWZoomableCanvasControlLayout* HXWGalleryLayout::zoomableCanvasControlLayoutForItemIndex(uint64_t item) const {
    // The list is filled only when zooming is in use, so null is a normal answer and not just the
    // sign of a bad index.
    return item < _zoomableCanvasControls.size() ? _zoomableCanvasControls[item].get() : nullptr;
}

// The expanded view's panels.

bool HXWGalleryLayout::expandedHasContentForPanel(int64_t panel) const {
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWWidgetAdornmentInfo* adornment = gallery ? gallery->adornmentInfo() : nullptr;
    // Panel 0 holds the title, 1 the captions and 2 the thumbnails;
    // thumbnailTrackAdditionalLayoutsInExpandedPanel uses the same numbers for 1 and 2. An unknown
    // panel has no content.
    switch (panel) {
        case 0: return adornment && adornment->hasTitle();
        case 1: return individualCaptions() || sharedCaptionStorage();
        case 2: return thumbnailsVisibleInPanel();
        default: return false;
    }
}

GFFloat HXWGalleryLayout::expandedLeftRightInsetForCaption() const {
    const auto n = GFFloat(thumbnailsPerPage());
    const GFFloat t = thumbnailSize().width;
    // Half of the space beside a full row of thumbnails, less 8, so the caption starts a little
    // outside the row. Were the gap 10, five thumbnails of 60 in a width of 1000 would leave 1000
    // - 300 - 40 = 660, giving 330 - 8 = 322. A full row is assumed even when there are fewer
    // items.
    return (widgetWidth() - n * t - (n * kThumbnailGap - kThumbnailGap)) * 0.5 - 8;
}

std::vector<Ref<RVDLayout>> HXWGalleryLayout::thumbnailTrackAdditionalLayoutsInExpandedPanel(int64_t panel) {
    // Both updates run before anything is read, because the panel may be asked for when the page
    // counts or the caption layout no longer match the gallery.
    refreshChildLayouts();
    updateCaptionLayout();
    if (panel == 1 && _captionLayout) return {Ref<RVDLayout>(_captionLayout)};
    if (panel != 2 || !_thumbnailTrackCanvasLayout) return {};
    std::vector<Ref<RVDLayout>> out{Ref<RVDLayout>(_thumbnailTrackCanvasLayout)};
    // Dots for a single thumbnail page would have nothing to switch between.
    if (_thumbnailPageControl && _thumbnailPageControl->numberOfPages() > 1) out.emplace_back(_thumbnailPageControl);
    return out;
}

void HXWGalleryLayout::pagedCanvasControlLayoutDidValidate(OBObject* layout) {
    // In the panel the strip's size is decided by its canvas, not by impl_computeLayoutGeometry,
    // which sets the strip frame just for the main canvas. Other canvases and other modes are
    // ignored so that they do not overwrite that frame.
    if (layout != _thumbnailTrackCanvasLayout.get() || !thumbnailsVisibleInPanel()) return;
    const RVDLayoutGeometry* g = _thumbnailTrackCanvasLayout->geometry();
    // The origin is zero because, away from the main canvas, controlGeometry uses only the size of
    // this frame, for the thumbnail pages and buttons.
    _thumbnailTrackFrame = {{0, 0}, g ? g->size() : GFSize{0, 0}};
    refreshChildLayouts();
}

std::vector<Ref<OBObject>> HXWGalleryLayout::controlContainerAdditionalChildLayouts(OBObject* container) const {
    const HXWControl* control = controlOf(container);
    if (!control) return {};
    if (control->tag() == kThumbnailPageTag) {
        const uint64_t perPage = thumbnailsPerPage(), count = _thumbnailButtons.size(), p = control->index();
        // Page p takes the buttons from p × perPage up to the next page's first, cut to the number
        // there are. With 7 buttons at 3 per page, page 2 gets 6 to 7, a single button. With no
        // strip both ends are 0 and the page is empty.
        const uint64_t from = std::min(count, p * perPage), to = std::min(count, (p + 1) * perPage);
        if (count < to) return {};
        return slice(_thumbnailButtons, {from, to - from});
    }
    // Each zoomable page holds the one canvas made for the same index; the two lists are built
    // together in refreshStageInfos.
    if (control->tag() == kZoomablePageTag && control->index() < _zoomableCanvasControls.size())
        return {Ref<OBObject>(_zoomableCanvasControls[control->index()])};
    return {};
}

// Geometry.

Ref<RVDLayoutGeometry> HXWGalleryLayout::layoutGeometryFromProvider() {
    if (isExpanded()) return geometryWithFrame(HXWWidgetLayoutDelegate::boundsOf(delegate()));
    // The call goes to the base class explicitly, because this class answers computeLayoutGeometry
    // with impl_computeLayoutGeometry, which calls this method; an ordinary send would go round in
    // a circle.
    return obSendSuper<Ref<RVDLayoutGeometry>>(this, obClassOf<HXWContainerLayout>(), OB_SEL("computeLayoutGeometry"));
}

GFSize HXWGalleryLayout::idealSizeForMaxSize(GFSize maxSize) const {
    const GFFloat m = margin();
    // The margins are taken off before fitting and added back unscaled. The lower limit keeps the
    // room above zero when the margins exceed the space on offer or the size is not finite.
    const GFSize room{std::max(finiteOrZero(maxSize.width) - 2 * m, kMinIdealDimension),
                      std::max(finiteOrZero(maxSize.height) - 2 * m, kMinIdealDimension)};
    const HXWGalleryInfo* gallery = galleryInfo();
    const GFSize stage = gallery && gallery->stageGeometry() ? gallery->stageGeometry()->frame().size : GFSize{0, 0};
    // Without a usable stage there are no proportions to keep and the divisions below would fail,
    // so just the margins remain.
    if (!(stage.width > 0 && stage.height > 0)) return {2 * m, 2 * m};
    // One scale serves both sides and may also enlarge. With a margin of 10, a maximum of 420 ×
    // 320 leaves 400 × 300; a stage of 800 × 400 is scaled by 0.5 to 400 × 200, and the result is
    // 420 × 220.
    const GFFloat scale = std::min(room.width / stage.width, room.height / stage.height);
    return {std::round(stage.width * scale) + 2 * m, std::round(stage.height * scale) + 2 * m};
}

// Works out the frames of the stage, the strip and the dots from the provider's size and stores
// them. The return value covers the gallery as a whole; children read the stored frames later
// through layoutGeometryForLayout, so this pass has to come first.
Ref<RVDLayoutGeometry> HXWGalleryLayout::impl_computeLayoutGeometry() {
    Ref<RVDLayoutGeometry> base = layoutGeometryFromProvider();
    const GFSize s = base ? base->size() : GFSize{0, 0};
    const GFFloat m = margin();
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWStageGeometry* stage = gallery ? gallery->stageGeometry() : nullptr;
    const int64_t md = delegate() ? mode() : 0;
    if (md == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeInline) {
        const GFSize ideal = idealSizeForMaxSize(s);
        // The stage is centred in the space given. An ideal size of 420 × 220 in 420 × 320 starts
        // at (0, 50).
        _stageFrame = {{(s.width - ideal.width) / 2, (s.height - ideal.height) / 2}, ideal};
        _stageCornerRadius = stage ? stage->cornerRadius() : 0;
    } else if (md == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeExpanded) {
        // Expanded, the stage fills the delegate's bounds without margins or rounded corners.
        _stageFrame = HXWWidgetLayoutDelegate::boundsOf(delegate());
        _stageCornerRadius = 0;
    } else {
        _stageFrame = stage ? stage->frame() : GFRectZero;
        _stageCornerRadius = stage ? stage->cornerRadius() : 0;
    }
    if (thumbnailsVisibleOnMainCanvas()) {
        const GFFloat h = thumbnailSize().height;
        // With two or more thumbnail pages the strip moves up, as impl_childrenForLayout then adds
        // dots at the bottom. For a height of 400, a margin of 10 and thumbnails of 50, a single
        // page puts the strip at y = 340.
        const GFFloat lift = numberOfThumbnailTrackPages() >= 2 ? kMultiPageStripLift : 0;
        _thumbnailTrackFrame = {{0, s.height - m - h - lift}, {s.width, h}};
    }
    const GFRect inset = GFRectInset({{0, 0}, s}, m, m);
    // The stage dots and the thumbnail dots share this frame; impl_childrenForLayout shows one or
    // the other, never both.
    _pageControlFrame = {{inset.origin.x, inset.origin.y + inset.size.height - kPageControlLift},
                         {inset.size.width, kPageControlHeight}};
    // The width or mode may have changed since the last pass, and the number of thumbnails per
    // page with it.
    refreshChildLayouts();
    return base;
}

// Makes the controls that are still missing and keeps those that exist, so the page control does
// not lose its current page when the info changes. It then brings the lists and the caption layout
// up to date.
void HXWGalleryLayout::impl_updateChildrenFromInfo() {
    auto makeDots = [](uint64_t tag) {
        // These controls occur once in a gallery, so they carry no index; controlGeometry tells
        // them apart by tag alone.
        Ref<HXWPageControlLayout> dots = HXWPageControlLayout::makeWithTag_index(tag, OBNotFound);
        dots->setCurrentPage(0);
        return dots;
    };
    if (!_pageControl) _pageControl = makeDots(kPageControlTag);
    if (!_thumbnailPageControl) _thumbnailPageControl = makeDots(kThumbnailPageControlTag);
    if (!_stageCanvasLayout) _stageCanvasLayout = HXWPagedCanvasControlLayout::makeWithTag_index(kStageTag, OBNotFound);
    const HXWGalleryInfo* gallery = galleryInfo();
    // The strip's canvas is made the first time thumbnails are visible and is kept afterwards, so
    // its presence does not mean that the strip is showing.
    if (gallery && gallery->thumbnailsVisible() && !_thumbnailTrackCanvasLayout) {
        _thumbnailTrackCanvasLayout = HXWPagedCanvasControlLayout::makeWithTag_index(kThumbnailTrackTag, OBNotFound);
        // As the canvas's delegate this layout gets pagedCanvasControlLayoutDidValidate, which the
        // expanded panel needs for the strip's size.
        hxwTell(_thumbnailTrackCanvasLayout.get(), "setDelegate:", static_cast<OBObject*>(this));
    }
    refreshChildLayouts();
    updateCaptionLayout();
    // The base class runs last, when the controls and lists that impl_childrenForLayout returns
    // are in place.
    obSendSuper<void>(this, obClassOf<HXWContainerLayout>(), OB_SEL("updateChildrenFromInfo"));
}

// Brings the counts and lists into line with the gallery info. It is called from the geometry
// pass, the child update and the panel methods, so it must stay cheap: containers and buttons are
// rebuilt only where the refresh methods find a need.
void HXWGalleryLayout::refreshChildLayouts() {
    const uint64_t items = numberOfStagePages();
    if (_pageControl) _pageControl->setNumberOfPages(items);
    if (_thumbnailPageControl) _thumbnailPageControl->setNumberOfPages(numberOfThumbnailTrackPages());
    refreshStageInfos(items);
    refreshThumbnails(items);
}

void HXWGalleryLayout::refreshStageInfos(uint64_t itemCount) {
    const HXWGalleryInfo* gallery = galleryInfo();
    if (useZoom()) {
        // The pages and their canvases are made once and then reused, so the objects that reps and
        // children refer to stay the same between refreshes. Entry i of both lists belongs to item
        // i.
        if (_zoomableCanvasPages.empty() && _zoomableCanvasControls.empty()) {
            std::vector<Ref<HXWControlContainer>> pages;
            std::vector<Ref<HXWZoomableCanvasControlLayout>> controls;
            for (uint64_t i = 0; i < itemCount; ++i) {
                // The gallery is used here without a test because a missing one has an item count
                // of 0, and then the loop does not run.
                Ref<HXWControlContainer> page = HXWControlContainer::makeWithContext_delegate(gallery->context(), this);
                page->setTag(kZoomablePageTag);
                page->setIndex(i);
                pages.push_back(std::move(page));
                controls.push_back(HXWZoomableCanvasControlLayout::makeWithTag_index(kZoomableCanvasTag, i));
            }
            _zoomableCanvasPages = std::move(pages);
            _zoomableCanvasControls = std::move(controls);
        }
        _stageInfos.assign(_zoomableCanvasPages.begin(), _zoomableCanvasPages.end());
        return;
    }
    // A flag marks the images as collected, since an empty list is also a valid result and would
    // otherwise be gathered again on each refresh.
    if (!_imageInfosMade && gallery) {
        std::vector<Ref<OBObject>> images;
        for (const Ref<HXWGalleryItem>& item : gallery->items())
            if (item->imageInfo()) images.emplace_back(item->imageInfo());
        _imageInfos = std::move(images);
        _imageInfosMade = true;
    }
    _stageInfos = _imageInfos;
}

void HXWGalleryLayout::refreshThumbnails(uint64_t itemCount) {
    const uint64_t pages = numberOfThumbnailTrackPages();
    // With the strip hidden, its pages and buttons are dropped; they are made afresh if it is
    // shown again.
    if (thumbnailsPerPage() == 0) {
        _thumbnailControlPages.clear();
        _thumbnailButtons.clear();
        return;
    }
    // The pages are kept while their number is unchanged, so their identity survives ordinary
    // refreshes. If 7 items go from 3 to 5 per page, the pages go from 3 to 2 and are rebuilt.
    const bool rebuildPages = pages != _thumbnailControlPages.size();
    if (rebuildPages) {
        std::vector<Ref<HXWControlContainer>> containers;
        for (uint64_t p = 0; p < pages; ++p) {
            // The gallery info cannot be null here: without one, thumbnailsPerPage is 0 and the
            // method has already returned.
            Ref<HXWControlContainer> page = HXWControlContainer::makeWithContext_delegate(galleryInfo()->context(), this);
            page->setTag(kThumbnailPageTag);
            page->setIndex(p);
            containers.push_back(std::move(page));
        }
        _thumbnailControlPages = std::move(containers);
    }
    // New pages get new buttons too, even when the number of items is the same, so no button is
    // carried over from an old page to a new one.
    if (rebuildPages || itemCount != _thumbnailButtons.size()) {
        std::vector<Ref<HXWButtonControlLayout>> buttons;
        for (uint64_t i = 0; i < itemCount; ++i) buttons.push_back(HXWButtonControlLayout::makeWithTag_index(kThumbnailButtonTag, i));
        _thumbnailButtons = std::move(buttons);
    }
}

std::vector<Ref<OBObject>> HXWGalleryLayout::impl_childrenForLayout() {
    std::vector<Ref<OBObject>> out;
    // A missing delegate counts as being on the page, in line with widgetWidth.
    const bool onPage = !delegate() || mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModePage;
    HXWGalleryInfo* gallery = galleryInfo();
    if (onPage && gallery) out = gallery->childInfos();
    // Captions of the items' own replace the adornment's shared one.
    const OBObject* shared = gallery && gallery->adornmentInfo() ? gallery->adornmentInfo()->caption() : nullptr;
    // The filter works on the list copied from the gallery, by identity, and only while a caption
    // layout exists; the gallery's own child list is left as it is.
    if (_captionLayout && shared)
        out.erase(std::remove_if(out.begin(), out.end(), [shared](const Ref<OBObject>& info) { return info.get() == shared; }), out.end());
    if (_stageCanvasLayout) out.emplace_back(_stageCanvasLayout);
    // Away from the page the stage is the one control listed here. The expanded panels and the
    // widget stack ask for the strip, dots and captions through their own methods, so adding them
    // here would place them twice.
    if (!onPage) return out;
    if (thumbnailsVisibleOnMainCanvas()) {
        if (_thumbnailTrackCanvasLayout) out.emplace_back(_thumbnailTrackCanvasLayout);
        if (numberOfThumbnailTrackPages() > 1 && _thumbnailPageControl) out.emplace_back(_thumbnailPageControl);
    } else if (numberOfStagePages() > 1 && _pageControl) {
        out.emplace_back(_pageControl);
    }
    if (_captionLayout) out.emplace_back(_captionLayout);
    return out;
}

std::vector<Ref<RVDLayout>> HXWGalleryLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    // Children that are not full layouts are left out, since the result holds RVDLayout objects.
    for (const Ref<RVDAbstractLayout>& child : children())
        if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) out.emplace_back(layout);
    // In a widget stack the stack lays the caption out itself.
    if (!_captionLayout || mode() == HXWWidgetLayoutDelegate::HXWWidgetLayoutModeInline) return out;
    // The caption's contents are its descendants, not direct children of the gallery, so they are
    // gathered separately. The caption layout is the starting point and is not added here.
    std::vector<const RVDLayout*> parents{_captionLayout.get()};
    while (!parents.empty()) {
        const RVDLayout* p = parents.back();
        parents.pop_back();
        // Each layout found is added to the result and also queued as a parent, so nested layouts
        // are reached at any depth without recursion.
        for (const Ref<RVDAbstractLayout>& child : p->children())
            if (auto* layout = dynamic_cast<RVDLayout*>(child.get())) {
                out.emplace_back(layout);
                parents.push_back(layout);
            }
    }
    return out;
}

// Maps a control's tag and index to a frame built from the stored stage, strip and dots frames.
// Null means that the gallery does not place that control.
Ref<RVDLayoutGeometry> HXWGalleryLayout::controlGeometry(uint64_t tag, uint64_t index) const {
    const GFSize strip = _thumbnailTrackFrame.size, stage = _stageFrame.size;
    switch (tag) {
        case kStageTag: return geometryWithFrame(_stageFrame);
        case kThumbnailTrackTag: return thumbnailsVisibleOnMainCanvas() ? geometryWithFrame(_thumbnailTrackFrame) : nullptr;
        // Pages lie side by side, each as wide as the strip: in a strip of 300, page 2 starts at x
        // = 600. The zoomable pages below follow the same pattern with the stage's width.
        case kThumbnailPageTag: return geometryWithFrame({{GFFloat(index) * strip.width, 0}, strip});
        case kPageControlTag:
        case kThumbnailPageControlTag: return geometryWithFrame(_pageControlFrame);
        case kThumbnailButtonTag:
            // This frame is relative to the thumbnail page that holds the button, so the page's
            // own offset is not added.
            return geometryWithFrame(thumbnailButtonFrame(strip.width, thumbnailsPerPage(), numberOfThumbnailTrackPages(),
                                                          numberOfStagePages(), thumbnailSize(), index));
        case kZoomablePageTag: return geometryWithFrame({{GFFloat(index) * stage.width, 0}, stage});
        // The canvas fills its zoomable page, which already carries the offset for the index;
        // adding it again would move the canvas off the page.
        case kZoomableCanvasTag: return geometryWithFrame({{0, 0}, stage});
        default: return nullptr;
    }
}

// Finds the item whose image info, or whose image's mask info, is the one given. isMask is written
// only when an item is found, so the caller sets it beforehand.
const HXWGalleryItem* HXWGalleryLayout::itemShowingInfo(const OBObject* info, bool* isMask) const {
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!gallery || !info) return nullptr;
    for (const Ref<HXWGalleryItem>& item : gallery->items()) {
        const HXImageInfo* image = item->imageInfo();
        if (!image) continue;
        if (image == info || image->maskInfo() == info) {
            *isMask = image != info;
            return item.get();
        }
    }
    return nullptr;
}

Ref<RVDLayoutGeometry> HXWGalleryLayout::imageGeometry(const RVDLayout* layout) const {
    bool isMask = false;
    const HXWGalleryItem* item = itemShowingInfo(layout->info(), &isMask);
    if (!item) return nullptr;
    const GFSize n = item->naturalSize();
    // With zooming the whole picture is shown at its natural size and the crop plays no part;
    // otherwise the mask cuts the picture to its crop.
    const GFRect mask = useZoom() ? GFRect{{0, 0}, n} : pageMaskFrame(_stageFrame.size, item->cropRect(), n);
    if (isMask) return geometryWithFrame(mask);
    // The engine draws the mask where the picture's placer says.
    if (auto* image = dynamic_cast<RVDImageLayout*>(const_cast<RVDLayout*>(layout))) image->setMaskFrame(mask);
    // Under zoom each picture has a canvas of its own, so there is no page offset; without it the
    // item's index picks the place on the shared stage.
    if (useZoom()) return geometryWithFrame({{0, 0}, n});
    const uint64_t index = galleryInfo()->indexOfItem(item);
    return geometryWithFrame(pageImageFrame(index, _stageFrame.size, item->cropRect(), n));
}

// Answers for a child in three steps: a child that is itself a control, a container whose info is
// a control, and finally a picture or its mask. A layout that matches none of these gets null.
Ref<RVDLayoutGeometry> HXWGalleryLayout::layoutGeometryForLayout(RVDLayout* child) {
    if (!child) return nullptr;
    if (const HXWControl* control = controlOf(child)) return controlGeometry(control->tag(), control->index());
    if (const HXWControl* container = controlOf(child->info())) return controlGeometry(container->tag(), container->index());
    return imageGeometry(child);
}

// Widget stack.

std::vector<Ref<OBObject>> HXWGalleryLayout::widgetStackTitleChildren(OBObject*) {
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWWidgetAdornmentInfo* adornment = gallery ? gallery->adornmentInfo() : nullptr;
    std::vector<Ref<OBObject>> out;
    if (!adornment) return out;
    // The adornment's layout mode shares the texts between the two parts of the stack: 0 puts the
    // title in this part and the caption in the other, 1 puts both here, and 2 puts both with the
    // caption children.
    const int64_t m = adornment->layoutMode();
    if ((m == 0 || m == 1) && adornment->titleStorage()) out.emplace_back(adornment->titleStorage());
    if (m == 1 && currentCaptionStorage()) out.emplace_back(currentCaptionStorage());
    return out;
}

std::vector<Ref<OBObject>> HXWGalleryLayout::widgetStackCaptionChildren(OBObject*) {
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWWidgetAdornmentInfo* adornment = gallery ? gallery->adornmentInfo() : nullptr;
    std::vector<Ref<OBObject>> out;
    // No adornment counts as mode 0, so an item's caption still appears. It also means that mode 2
    // implies an adornment, which the next line relies on.
    const int64_t m = adornment ? adornment->layoutMode() : 0;
    if (m == 2 && adornment->titleStorage()) out.emplace_back(adornment->titleStorage());
    if ((m == 0 || m == 2) && currentCaptionStorage()) out.emplace_back(currentCaptionStorage());
    RVDLayoutController* controller = layoutController();
    const bool compact = controller && (hxwAsk<bool>(controller, "isCompactWidth") || hxwAsk<bool>(controller, "isCompactHeight"));
    // In a compact width or height the thumbnails give way to page dots, as they do when the
    // gallery hides them. Without a controller the space is not taken to be compact.
    if (!gallery || !gallery->thumbnailsVisible() || compact) {
        if (_pageControl && numberOfStagePages() >= 2) out.emplace_back(_pageControl);
        return out;
    }
    if (_thumbnailTrackCanvasLayout) out.emplace_back(_thumbnailTrackCanvasLayout);
    if (_thumbnailPageControl && numberOfThumbnailTrackPages() >= 2) out.emplace_back(_thumbnailPageControl);
    return out;
}

// An item's caption in the stack keeps the height of the longest, so the stack does not jump while paging.
GFFloat HXWGalleryLayout::widgetStack_stackedControlContainer_minHeightForLayout(OBObject*, OBObject*, RVDLayout* layout) {
    if (!layout) return 0;
    const GFRect frame = layout->geometry() ? layout->geometry()->frame() : GFRectZero;
    // The layout's own height is the lower limit of every answer below; negative or non-finite
    // heights count as 0.
    const GFFloat own = std::isfinite(frame.size.height) ? std::max<GFFloat>(0, frame.size.height) : 0;
    const HXWGalleryInfo* gallery = galleryInfo();
    auto* text = dynamic_cast<RVWPLayout*>(layout);
    if (!gallery || !text || !individualCaptions()) return own;
    RVWPStorage* shown = text->storage();
    const auto isItemCaption = [&](const Ref<HXWGalleryItem>& item) { return shown && item->captionStorage() == shown; };
    // The common height applies only to text that belongs to one of the items. Other text in the
    // stack, such as the title, keeps its own height.
    if (std::none_of(gallery->items().begin(), gallery->items().end(), isItemCaption)) return own;
    GFFloat tallest = own;
    for (const Ref<HXWGalleryItem>& item : gallery->items())
        if (hasText(item->captionStorage())) {
            // Each caption is measured at the width of the one on show, so the heights can be
            // compared. Captions of 20, 60 and 40 give 60 for each of them.
            const GFSize size = RVWPStorageMeasurer::makeWithStorage(item->captionStorage())->sizeForWidth(frame.size.width);
            if (std::isfinite(size.height)) tallest = std::max(tallest, size.height);
        }
    return tallest;
}

Ref<RVDLayoutGeometry> HXWGalleryLayout::widgetStack_layoutGeometryForLayout(OBObject* stack, RVDLayout* layout) {
    const GFFloat width = stack ? finiteOrZero(hxwAsk<GFFloat>(stack, "widgetStackWidth")) : 0;
    // The layout is tested for null first, because a control that has not been made is also null
    // and would compare equal.
    if (layout && (layout == _pageControl.get() || layout == _thumbnailPageControl.get()))
        return geometryWithFrame({{0, 0}, {width, kStackPageControlHeight}});
    if (layout && layout == _thumbnailTrackCanvasLayout.get()) return geometryWithFrame({{0, 0}, {width, thumbnailSize().height}});
    // Null means that the gallery has no frame of its own to offer for this layout, as with titles
    // and captions.
    return nullptr;
}

void HXWGalleryLayout::obRegister(OBRegistry& r) {
    using C = HXWGalleryLayout;
    // Callers reach these methods by selector text, so a name changed here must also be changed
    // where it is sent; the compiler does not check the match.
    r.def<C, HXWContainerLayout>("HXWGalleryLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWGalleryLayout())); })
        .adopts("HXWGalleryCaptionLayoutDelegate")
        .adopts("HXWWidgetStackLayout")
        .adopts("RVDLayoutGeometryProvider")
        .adopts("HXWWidgetLayout")
        .adopts("HXWControlContainerLayoutDelegate")
        .adopts("HXWPagedCanvasControlLayoutDelegate")
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("updateChildrenFromInfo", &C::impl_updateChildrenFromInfo)
        .dispatched("childrenForLayout", &C::impl_childrenForLayout)
        .dispatched("dependentsRelyOnSize", &C::impl_dependentsRelyOnSize)
        .dispatched("wasAddedToLayoutController:", &C::impl_wasAddedToLayoutController)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("isCompactFlowPresentation", &C::isCompactFlowPresentation)
        .exposed("isReflowablePresentation", &C::isReflowablePresentation)
        .exposed("layoutGeometryFromProvider", &C::layoutGeometryFromProvider)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("numberOfStagePages", &C::numberOfStagePages)
        .exposed("numberOfThumbnailTrackPages", &C::numberOfThumbnailTrackPages)
        .exposed("infosForStagePages:", &C::infosForStagePages)
        .exposed("infosForThumbnailTrackPages:", &C::infosForThumbnailTrackPages)
        .exposed("thumbnailPageIndexForItemIndex:", &C::thumbnailPageIndexForItemIndex)
        .exposed("updateCurrentItemIndex:", &C::updateCurrentItemIndex)
        .exposed("currentCaptionStorage", &C::currentCaptionStorage)
        .exposed("captionStorageForItemIndex:", &C::captionStorageForItemIndex)
        .exposed("sharedCaptionStorage", &C::sharedCaptionStorage)
        .exposed("individualCaptions", &C::individualCaptions)
        .exposed("captionLayout", &C::captionLayout)
        .exposed("galleryCaptionMargin", &C::galleryCaptionMargin)
        .exposed("galleryCaptionPosition", &C::galleryCaptionPosition)
        .exposed("galleryCaptionWidth", &C::galleryCaptionWidth)
        .exposed("galleryCaptionStorage", &C::galleryCaptionStorage)
        .exposed("thumbnailBorderColor", &C::thumbnailBorderColor)
        .exposed("colorFromTitle", &C::colorFromTitle)
        .exposed("colorFromCaption", &C::colorFromCaption)
        .exposed("createFontFromCaption", &C::createFontFromCaption)
        .exposed("widgetStack:stackedControlContainer:minHeightForLayout:", &C::widgetStack_stackedControlContainer_minHeightForLayout)
        .exposed("useZoom", &C::useZoom)
        .exposed("thumbnailsVisibleOnMainCanvas", &C::thumbnailsVisibleOnMainCanvas)
        .exposed("thumbnailsVisibleInPanel", &C::thumbnailsVisibleInPanel)
        .exposed("stageVisible", &C::stageVisible)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedLeftRightInsetForCaption", &C::expandedLeftRightInsetForCaption)
        .exposed("thumbnailTrackSizeWithPanelWidth:", &C::thumbnailTrackSizeWithPanelWidth)
        .exposed("thumbnailTrackVerticalPadding", &C::thumbnailTrackVerticalPadding)
        .exposed("thumbnailTrackAdditionalLayoutsInExpandedPanel:", &C::thumbnailTrackAdditionalLayoutsInExpandedPanel)
        .exposed("pagedCanvasControlLayoutDidValidate:", &C::pagedCanvasControlLayoutDidValidate)
        .exposed("controlContainerAdditionalChildLayouts:", &C::controlContainerAdditionalChildLayouts)
        .exposed("stageFrame", &C::stageFrame)
        .exposed("thumbnailTrackFrame", &C::thumbnailTrackFrame)
        .exposed("pageControlFrame", &C::pageControlFrame)
        .exposed("stageCornerRadius", &C::stageCornerRadius)
        .exposed("pageControl", &C::pageControl)
        .exposed("thumbnailPageControl", &C::thumbnailPageControl)
        .exposed("thumbnailTrackCanvasLayout", &C::thumbnailTrackCanvasLayout)
        .exposed("stageCanvasLayout", &C::stageCanvasLayout)
        .exposed("widgetStack:idealHeightForMaxSize:", &C::widgetStack_idealHeightForMaxSize)
        .exposed("widgetStackTitleChildren:", &C::widgetStackTitleChildren)
        .exposed("widgetStackCaptionChildren:", &C::widgetStackCaptionChildren)
        .exposed("widgetStack:layoutGeometryForLayout:", &C::widgetStack_layoutGeometryForLayout);
}
