#pragma once
// The bookshelf's cell of a series container: a stack of the series' covers drawn by a series
// folder layer in place of one cover. Selection, veil, track and sash follow the stack's shape.
#include "app/library/bookshelf/FLBookshelfCell.h"

#include "app/library/booksviews/FLSeriesFolderLayer.h"
class FLSeriesFolderLayerConfiguring;

class FLBookshelfCellSeries : public FLBookshelfCell {
public:
    // "initWithFrame:configuration:": the configuration gives the stack's metrics.
    static Ref<FLBookshelfCellSeries> initWithFrame_configuration(GFRect frame, FLSeriesFolderLayerConfiguring* configuration);
    FLBookshelfCellSeries();
    ~FLBookshelfCellSeries() override;

    void setImages(const std::vector<Ref<UXImage>>& images);
    // An object adopting FLSeriesCoverSource, or nil.
    const Ref<OBObject>& seriesImageSource() const noexcept { return _seriesImageSource; }
    void setSeriesImageSource(Ref<OBObject> source);
    void layoutInvalidateSeriesImages();
    bool remainHiddenUntilSeriesAnimationCompletes() const noexcept { return _remainHiddenUntilSeriesAnimationCompletes; }
    void setRemainHiddenUntilSeriesAnimationCompletes(bool on) { _remainHiddenUntilSeriesAnimationCompletes = on; }
    FLSeriesFolderLayer* folderLayer() const { return _folderLayer.lock().get(); }
    const Ref<OBObject>& seriesImageObserver() const noexcept { return _seriesImageObserver; }
    GFRect folderRect() const;
    std::vector<GFRect> layoutRectsWithCount(size_t count) const;
    bool shouldFadeInMasks() const;
    void setShouldFadeInMasks(bool on);
    GFRect imageRect() const noexcept { return _imageRect; }

    static void obRegister(OBRegistry&);

private:
    void impl_prepareForReuse();
    void impl_setHidden(bool hidden);
    void impl_layoutSubviews();
    GFRect impl_imageRectForBounds(GFRect) { return _imageRect; }
    GFRect impl_previewBounds();
    void maskToStack(UXView* view, bool clear);

    bool _layoutInvalidSeriesImages = false;
    GFRect _imageRect;
    bool _remainHiddenUntilSeriesAnimationCompletes = false;
    Ref<OBObject> _seriesImageSource;
    Weak<FLSeriesFolderLayer> _folderLayer;
    Ref<OBObject> _seriesImageObserver;
};
