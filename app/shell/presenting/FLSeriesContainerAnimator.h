#pragma once
// The push and the pop between the library screen and the screen of one series while the library shows its
// bookshelf grid. Opening, the series' folder cell grows into the series screen: the regular shelf zooms
// towards the folder and fades, a container grows from the folder to the whole screen, the series' covers
// fly out of the stack to their cells (FLSeriesContainerAnimator+Covers.cpp), the backdrops cross-fade and
// the toolbars swap. Closing plays the same animations backwards, ending with the covers back in the stack.
// Every animation is built once with its opening values and, closing, reversed by its timing alone
// (`setupAnimTiming`). One animator per transition; main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

#include <functional>
#include <string>
#include <optional>
#include <vector>

class FLBookshelfCellSeries;
class FLLibraryAsset;
class FLLibraryBookshelfViewController;
class FLLibraryViewController;
class OBIndexPath;
class OBRegistry;
class UXAnimation;
class UXBasicAnimation;
class UXImage;
class UXLayer;
class UXMediaTimingFunction;
class UXView;
class UXViewController;
class VXToolbar;

// "setupAnimTiming": sets the animation's timing for its place in a transition of total length `total`;
// reversed, it plays the backward half of an auto-reversing run, mirror-wise in the total time (its curve
// mirrored too when `mirror` allows it). Its begin time counts from the moment a layer takes it, through
// `flAddSeriesAnimation`.
void setupAnimTiming(UXBasicAnimation* animation, bool reverse, bool mirror, UXMediaTimingFunction* curve, double delay, double duration,
                     double total);
// Gives the layer the animation under the key, its begin time counted from now in the layer's time.
void flAddSeriesAnimation(UXLayer* layer, UXAnimation* animation, const std::string& key);
// "reverseTimingFunction": the curve's time-reverse.
Ref<UXMediaTimingFunction> reverseTimingFunction(UXMediaTimingFunction* curve);

class FLSeriesContainerAnimator : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    using Done = std::function<void()>;
    // The (delay, duration) fractions of the total time of one row of the timing table, opening or closing.
    struct Span {
        double delay, duration;
    };
    enum class Row { Scene, Banner, Grid, RegularToolbar, SeriesToolbars, StatusBar, StackOpacity };
    static Span span(Row row, bool opening);

    // Plain "init" raises: the animator needs its book and regular screen.
    [[noreturn]] static Ref<FLSeriesContainerAnimator> make();
    // "initWithBook:regularLibraryViewController:viewType:": the series item of the regular shelf.
    static Ref<FLSeriesContainerAnimator> initWithBook_regularLibraryViewController_viewType(FLLibraryAsset* book,
                                                                                           FLLibraryViewController* regular, int64_t viewType);

    bool includeAllBooksInSeries() const noexcept { return _includeAllBooksInSeries; }
    void setIncludeAllBooksInSeries(bool on) { _includeAllBooksInSeries = on; }
    FLLibraryAsset* book() const noexcept { return _book.get(); }
    FLLibraryViewController* regularLibraryVC() const noexcept { return _regularLibraryVC.get(); }
    FLLibraryViewController* seriesLibraryVC() const noexcept { return _seriesLibraryVC.get(); }
    UXViewController* fromVC() const noexcept { return _fromVC.get(); }
    UXViewController* toVC() const noexcept { return _toVC.get(); }
    UXViewController* regularVC() const noexcept { return _regularVC.get(); }
    FLLibraryBookshelfViewController* fromShelfVC() const noexcept { return _fromShelfVC.get(); }
    FLLibraryBookshelfViewController* toShelfVC() const noexcept { return _toShelfVC.get(); }
    FLLibraryBookshelfViewController* seriesShelfVC() const noexcept { return _seriesShelfVC.get(); }
    FLLibraryBookshelfViewController* regularShelfVC() const noexcept { return _regularShelfVC.get(); }
    bool openingContainer() const noexcept { return _openingContainer; }
    int64_t viewType() const noexcept { return _viewType; }
    bool isCompact() const noexcept { return _isCompact; }
    bool isPortrait() const noexcept { return _isPortrait; }
    UXLayer* containerClippingLayer() const noexcept { return _containerClippingLayer.get(); }
    GFPoint seriesAnimContentOffset() const noexcept { return _seriesAnimContentOffset; }
    VXToolbar* regularUpperToolbar() const noexcept { return _regularUpperToolbar.get(); }
    UXView* regularUpperToolbarScrim() const noexcept { return _regularUpperToolbarScrim.get(); }
    UXView* regularSearchBar() const noexcept { return _regularSearchBar.get(); }

    // What the play step worked out, for the tests and tools: the folder rectangle F, the zoom s and the
    // focus rectangle R in the regular shelf view, the container and banner layers and the covers flying.
    GFRect folderRect() const noexcept { return _folderRect; }
    double zoomScale() const noexcept { return _zoomScale; }
    GFRect focusRect() const noexcept { return _focusRect; }
    UXLayer* containerLayer() const noexcept { return _containerLayer.get(); }
    UXLayer* bannerLayer() const noexcept { return _bannerLayer.get(); }
    const std::vector<Ref<UXLayer>>& coverLayers() const noexcept { return _coverLayers; }

    // The shelf's zoom: the shelf's width (less 280 or 350 points in landscape) over the folder's; 2 when that
    // is negative.
    static double zoomScaleForShelfWidth_folderWidth(GFFloat shelfWidth, GFFloat folderWidth, bool compact, bool portrait);
    // The rectangle the zoom centres on: the folder cell's, moved in so that the margins around it hold.
    static GFRect focusRectForCellRect_inBounds(GFRect cell, GFRect bounds, bool compact, bool portrait);

    // Whether the controller is a library screen showing a series collection; exactly one side of the
    // transition must be.
    static bool showsSeriesCollection(UXViewController* screen);

    // T: 0.5 s (compact, portrait), 0.55 s (compact, landscape), 0.6 s or 0.65 s (regular), times the drag.
    double totalAnimationDuration() const;
    double transitionDuration(UXViewControllerContextTransitioning*) override { return totalAnimationDuration(); }
    void animateTransition(UXViewControllerContextTransitioning* context) override;
    void playSeriesContainerAnimationWithTransitionContext_completion(UXViewControllerContextTransitioning* context, Done completion);
    void _playSeriesContainerAnimationWithTransitionContext_completion(UXViewControllerContextTransitioning* context, Done completion);
    void animationDidStop_finished(UXAnimation* animation, bool finished);
    void animationsCompleted();

    // --- The covers' flight (FLSeriesContainerAnimator+Covers.cpp) ----------------------------------------
    void calcForShelfViewController_numBigColumns_numBigRows(FLLibraryBookshelfViewController* shelf, int64_t* columns, int64_t* rows) const;
    // None where the opening's visible range is not found.
    std::optional<std::vector<Ref<FLLibraryAsset>>> fetchBooksForShelf(FLLibraryBookshelfViewController* shelf,
                                                                      const std::vector<Ref<FLLibraryAsset>>& stackBooks,
                                                                      FLLibraryAsset* firstVisBook, OBRange visRange, int64_t numBigColumns,
                                                                      int64_t before, int64_t after, GFPoint* seriesAnimContentOffset,
                                                                      OBRange* seriesVisibleCellRange);
    static int64_t _findBookIndexInArray_withBook(const std::vector<Ref<FLLibraryAsset>>& books, FLLibraryAsset* book);
    struct BannerRequest {
        bool reverse = false;
        Ref<UXImage> bannerImage;
        FLLibraryAsset* bookInfo = nullptr;
        Span scale{}, opacity{};  // in seconds
        double total = 0;
        Ref<UXMediaTimingFunction> scaleCurve, opacityCurve;
        GFPoint from{}, to{};
        double fromSizeScalar = 1, toSizeScalar = 1;
        float fromOpacity = 0, toOpacity = 1;
        bool rightToLeft = false;
    };
    // "bannerLayerAndAnimationsWithReverse:…": a banner hanging from its top corner with its animations, or
    // none when no image can be drawn.
    Ref<UXLayer> bannerLayerAndAnimations(const BannerRequest& request);

    static void obRegister(OBRegistry&);

protected:
    FLSeriesContainerAnimator() = default;

private:
    struct Geometry;
    // What the covers' flight works with, from the preparation to the last cover.
    struct CoverFlight {
        std::vector<Ref<FLLibraryAsset>> stackBooks;
        size_t N = 1;
        std::vector<GFRect> stackRects, layoutRects, visibleRects;
        OBRange visRange{OBNotFound, 0};
        Ref<FLLibraryAsset> firstVisBook;
        std::vector<Ref<FLLibraryAsset>> bigBooks;
        std::vector<Ref<UXImage>> bigImages, stackImages;
        OBRange seriesRange{OBNotFound, 0};
        // Slot i holds the layer of the cover in slot i; none is the null marker.
        std::vector<Ref<UXLayer>> slots;
        Ref<UXBasicAnimation> size, position;
        double coverDuration = 0;
        bool seriesBannerIsKind1 = false;
    };
    FLBookshelfCellSeries* seriesCell() const;
    int64_t seriesCellIndex() const;
    void prepareRoles(UXViewControllerContextTransitioning* context);
    void hideTabBarsForStart();
    void prepareScreens(UXView* container);
    void storeCompletion(Done completion, Ref<OBObject> wallpaperPause);
    Geometry measure() const;
    void addSceneAnimations(const Geometry& g);
    void addContainerLayers(const Geometry& g);
    void addShelfZoom(const Geometry& g);
    void addFades(const Geometry& g);
    // The series screen's toolbar, top backdrop and header, and the series shelf's toolbar and grid.
    std::vector<UXLayer*> seriesFadingLayers() const;
    void restoreAfterAnimations();
    void holdFolderCellHidden();
    // The covers: the preparation of the play step, then the flight.
    CoverFlight makeCoverFlight() const;
    void prepareCovers(CoverFlight& flight);
    void flyCovers(CoverFlight& flight);
    void addCover(CoverFlight& flight, int64_t slot, UXImage* image, FLLibraryAsset* book, GFRect source, GFRect target);
    // An animation of the row with the opening values, reversed when closing.
    Ref<UXBasicAnimation> animation(const std::string& keyPath, OBValue from, OBValue to, Row row, bool mirror, UXMediaTimingFunction* curve) const;

    bool _includeAllBooksInSeries = false;
    Ref<UXViewController> _fromVC, _toVC, _regularVC;
    Ref<FLLibraryBookshelfViewController> _fromShelfVC, _toShelfVC, _seriesShelfVC, _regularShelfVC;
    Ref<FLLibraryViewController> _regularLibraryVC, _seriesLibraryVC;
    bool _openingContainer = false;
    Ref<FLLibraryAsset> _book;
    Ref<FLLibraryAsset> _seriesAsset;
    Done _seriesAnimCompletionBlock;
    Ref<UXLayer> _containerClippingLayer, _containerLayer, _bannerLayer;
    Ref<UXBasicAnimation> _shelfZoom;
    // The container's size animation as its layer runs it (told apart when it stops; not held).
    const UXAnimation* _containerSizeAnim = nullptr;
    std::vector<Ref<UXLayer>> _coverLayers;
    GFPoint _seriesAnimContentOffset{};
    Ref<VXToolbar> _regularUpperToolbar;
    Ref<UXView> _regularUpperToolbarScrim, _regularSearchBar;
    GFPoint _regularUpperToolbarOldAnchorPoint{}, _regularUpperToolbarScrimOldAnchorPoint{}, _regularSearchBarOldAnchorPoint{};
    int64_t _viewType = 0;
    bool _isCompact = false, _isPortrait = false;
    bool _toTabBarVisible = true;
    GFRect _folderRect{}, _focusRect{};
    double _zoomScale = 0;
};
