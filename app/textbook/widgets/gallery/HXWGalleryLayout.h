#pragma once
// The layout of a gallery widget. It draws nothing itself: it places the stage,
// the thumbnail strip and the page dots, makes the control layouts the rep turns
// into sub-canvases and controls (told apart by their tags), places every layout
// inside those sub-canvases (each picture cropped to fill the stage on the page,
// whole in its zoomable page expanded) and chooses the caption to show.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/HXWWidgetStackLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayoutDelegate.h"

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class HXWButtonControlLayout;
class HXWControlContainer;
class HXWGalleryCaptionLayout;
class HXWGalleryInfo;
class HXWGalleryItem;
class HXWPageControlLayout;
class HXWPagedCanvasControlLayout;
class HXWZoomableCanvasControlLayout;
class GFFont;
class RVUColor;
class RVWPStorage;

class HXWGalleryLayout : public HXWContainerLayout,
                         public HXWWidgetStackLayout,
                         public HXWGalleryCaptionLayoutDelegate,
                         public RVDLayoutGeometryProvider {
public:
    enum Tag : uint64_t {
        kStageTag = 0,
        kThumbnailTrackTag = 1,
        kThumbnailPageTag = 2,
        kPageControlTag = 3,
        kThumbnailPageControlTag = 4,
        kThumbnailButtonTag = 5,
        kZoomablePageTag = 6,
        kZoomableCanvasTag = 7,
    };
    static constexpr GFFloat kThumbnailGap = 10;
    static constexpr GFFloat kExpandedMargin = 10;
    static constexpr GFFloat kThumbnailTrackVerticalPadding = 12;
    static constexpr GFFloat kPageControlHeight = 25;
    static constexpr GFFloat kPageControlLift = 15;
    static constexpr GFFloat kStackPageControlHeight = 15;
    static constexpr GFFloat kMultiPageStripLift = 15;
    static constexpr GFFloat kMinIdealDimension = 100;
    static constexpr GFFloat kMaxPinchScale = 1.5;

    // The thumbnail arithmetic, on plain numbers.
    // The largest n with n × t + (n − 1) × gap ≤ usable width, at least 1.
    static uint64_t thumbnailsPerPageForWidth(GFFloat usableWidth, GFFloat thumbnailWidth);
    static uint64_t thumbnailPageCount(uint64_t itemCount, uint64_t perPage);
    // The button of item i in a strip of that width: each page's row centred with gaps of 10, 12 down.
    static GFRect thumbnailButtonFrame(GFFloat stripWidth, uint64_t perPage, uint64_t pageCount, uint64_t itemCount,
                                       GFSize thumbnailSize, uint64_t item);
    // Item i on a stage of that size, its crop fitted and centred in the stage with its proportions kept, and its
    // mask (the crop) in the image's coordinates.
    static GFRect pageImageFrame(uint64_t item, GFSize stage, GFRect crop, GFSize natural);
    static GFRect pageMaskFrame(GFSize stage, GFRect crop, GFSize natural);
    // The fit of the natural size into the stage, never above 1.
    static double minimumViewScale(GFSize stage, GFSize natural);

    static Ref<HXWGalleryLayout> makeWithInfo(RVDInfo* info);
    ~HXWGalleryLayout() override;

    HXWGalleryInfo* galleryInfo() const;
    int64_t mode() const;  // the delegate's widget layout mode; 0 without one

    // HXWWidgetLayout.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;  // a different delegate invalidates frame and children

    GFFloat margin() const;
    GFSize thumbnailSize() const;
    GFFloat widgetWidth() const;
    uint64_t thumbnailsPerPage() const;  // 0 with thumbnails off
    bool useZoom() const { return isExpanded(); }
    bool thumbnailsVisibleOnMainCanvas() const;
    bool thumbnailsVisibleInPanel() const;
    bool stageVisible() const { return true; }

    uint64_t numberOfStagePages() const;
    uint64_t numberOfThumbnailTrackPages() const;
    std::vector<Ref<OBObject>> infosForStagePages(OBRange range) const;
    std::vector<Ref<OBObject>> infosForThumbnailTrackPages(OBRange range) const;
    std::vector<uint64_t> pageIndexesFromStageReps(const std::vector<Ref<OBObject>>& reps) const;
    uint64_t thumbnailPageIndexForItemIndex(uint64_t item) const;
    void updateCurrentItemIndex(uint64_t item);
    uint64_t currentItemIndex() const;

    // Caption choice.
    RVWPStorage* sharedCaptionStorage() const;
    bool individualCaptions() const;
    RVWPStorage* captionStorageForItemIndex(uint64_t item) const;
    RVWPStorage* currentCaptionStorage() const { return captionStorageForItemIndex(currentItemIndex()); }
    // The current item's caption, kept while the items have captions of their own.
    HXWGalleryCaptionLayout* captionLayout() const noexcept { return _captionLayout.get(); }

    // What the caption layout asks.
    double galleryCaptionMargin() const override { return margin(); }
    GFPoint galleryCaptionPosition() const override;
    double galleryCaptionWidth() const override;
    RVWPStorage* galleryCaptionStorage() const override { return currentCaptionStorage(); }
    Ref<RVUColor> thumbnailBorderColor() const;
    Ref<RVUColor> colorFromTitle() const;
    // The page dots' label look: the first caption with text (the shared one, else the first item's) at its
    // first character; none without. The font is a new one, the caller's.
    Ref<GFFont> createFontFromCaption() const;
    Ref<RVUColor> colorFromCaption() const;

    GFSize zoomableCanvasSizeForItem(const HXWGalleryItem* item) const;
    double zoomableItemMinimumViewScaleForItem(const HXWGalleryItem* item) const;
    HXWZoomableCanvasControlLayout* zoomableCanvasControlLayoutForItemIndex(uint64_t item) const;
    bool expandedHasContentForPanel(int64_t panel) const;
    GFFloat expandedLeftRightInsetForCaption() const;
    GFSize thumbnailTrackSizeWithPanelWidth(GFFloat width) const { return {width, thumbnailSize().height}; }
    GFFloat thumbnailTrackVerticalPadding() const { return kThumbnailTrackVerticalPadding; }
    std::vector<Ref<RVDLayout>> thumbnailTrackAdditionalLayoutsInExpandedPanel(int64_t panel);
    void pagedCanvasControlLayoutDidValidate(OBObject* layout);
    std::vector<Ref<OBObject>> controlContainerAdditionalChildLayouts(OBObject* container) const;

    GFRect stageFrame() const noexcept { return _stageFrame; }
    GFRect thumbnailTrackFrame() const noexcept { return _thumbnailTrackFrame; }
    GFRect pageControlFrame() const noexcept { return _pageControlFrame; }
    double stageCornerRadius() const noexcept { return _stageCornerRadius; }
    HXWPageControlLayout* pageControl() const noexcept { return _pageControl.get(); }
    HXWPageControlLayout* thumbnailPageControl() const noexcept { return _thumbnailPageControl.get(); }
    HXWPagedCanvasControlLayout* thumbnailTrackCanvasLayout() const noexcept { return _thumbnailTrackCanvasLayout.get(); }
    HXWPagedCanvasControlLayout* stageCanvasLayout() const noexcept { return _stageCanvasLayout.get(); }
    const std::vector<Ref<OBObject>>& stageInfos() const noexcept { return _stageInfos; }
    const std::vector<Ref<OBObject>>& imageInfos() const noexcept { return _imageInfos; }
    const std::vector<Ref<HXWControlContainer>>& thumbnailControlPages() const noexcept { return _thumbnailControlPages; }
    const std::vector<Ref<HXWButtonControlLayout>>& thumbnailButtons() const noexcept { return _thumbnailButtons; }
    const std::vector<Ref<HXWControlContainer>>& zoomableCanvasPages() const noexcept { return _zoomableCanvasPages; }
    const std::vector<Ref<HXWZoomableCanvasControlLayout>>& zoomableCanvasControls() const noexcept {
        return _zoomableCanvasControls;
    }

    // Widget stack.
    GFSize idealSizeForMaxSize(GFSize maxSize) const;
    GFFloat widgetStack_idealHeightForMaxSize(OBObject*, GFSize maxSize) override { return idealSizeForMaxSize(maxSize).height; }
    std::vector<Ref<OBObject>> widgetStackTitleChildren(OBObject*) override;
    std::vector<Ref<OBObject>> widgetStackCaptionChildren(OBObject*) override;
    Ref<RVDLayoutGeometry> widgetStack_layoutGeometryForLayout(OBObject* stack, RVDLayout* layout) override;
    GFFloat widgetStack_stackedControlContainer_minHeightForLayout(OBObject* stack, OBObject* container, RVDLayout* layout) override;

    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();
    std::vector<Ref<RVDLayout>> dependentLayouts() const;
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    RVWPStorage* firstCaptionWithText() const;
    HXWGalleryLayout() = default;
    OBObject* widgetStackOwner() const;
    void p_invalidateExternal();
    void refreshChildLayouts();
    void updateCaptionLayout();
    void refreshStageInfos(uint64_t itemCount);
    void refreshThumbnails(uint64_t itemCount);
    Ref<RVDLayoutGeometry> controlGeometry(uint64_t tag, uint64_t index) const;
    Ref<RVDLayoutGeometry> imageGeometry(const RVDLayout* layout) const;
    const HXWGalleryItem* itemShowingInfo(const OBObject* info, bool* isMask) const;

    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_updateChildrenFromInfo();
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);
    bool impl_dependentsRelyOnSize() { return true; }

    Weak<OBObject> _delegate;
    double _stageCornerRadius = 0;
    Ref<HXWPageControlLayout> _pageControl;
    Ref<HXWPageControlLayout> _thumbnailPageControl;
    Ref<HXWPagedCanvasControlLayout> _thumbnailTrackCanvasLayout;
    std::vector<Ref<OBObject>> _stageInfos;
    std::vector<Ref<OBObject>> _imageInfos;
    bool _imageInfosMade = false;
    std::vector<Ref<HXWControlContainer>> _thumbnailControlPages;
    std::vector<Ref<HXWButtonControlLayout>> _thumbnailButtons;
    Ref<HXWPagedCanvasControlLayout> _stageCanvasLayout;
    std::vector<Ref<HXWControlContainer>> _zoomableCanvasPages;
    std::vector<Ref<HXWZoomableCanvasControlLayout>> _zoomableCanvasControls;
    Ref<HXWGalleryCaptionLayout> _captionLayout;
    GFRect _stageFrame = GFRectZero;
    GFRect _thumbnailTrackFrame = GFRectZero;
    GFRect _pageControlFrame = GFRectZero;
};
