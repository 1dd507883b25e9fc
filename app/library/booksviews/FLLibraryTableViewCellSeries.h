#pragma once
// A series' row in the library's list: the stack of the series' covers drawn by a series folder
// layer in the place of the cover, with the sash on the front cover (scaled to 0.6 in a compact,
// 60-point row) and shown only while the stack has covers.

#include "app/library/booksviews/FLLibraryBookListViewConfiguration.h"
#include "app/library/booksviews/FLLibraryTableViewCell.h"
#include "app/library/booksviews/FLSeriesFolderLayer.h"


// The area that shows the stack: the folder layer fills it, the sash sits on the front cover's
// top-right corner.
class FLSeriesFolderView : public UXView {
public:
    static Ref<FLSeriesFolderView> make(GFRect frame = GFRectZero) { return makeWithFrame<FLSeriesFolderView>(frame); }
    FLSeriesFolderLayer* folderLayer() const noexcept { return _folderLayer.get(); }
    void setFolderLayer(Ref<FLSeriesFolderLayer> layer);
    UXLayer* bannerLayer() const noexcept { return _bannerLayer.get(); }
    void setBannerLayer(Ref<UXLayer> layer) { _bannerLayer = std::move(layer); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    Ref<FLSeriesFolderLayer> _folderLayer;
    Ref<UXLayer> _bannerLayer;
};

class FLLibraryTableViewCellSeries : public FLLibraryTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FLLibraryTableViewCellSeries";

    static Ref<FLLibraryTableViewCellSeries> makeFromInterface();
    FLLibraryTableViewCellSeries() = default;
    ~FLLibraryTableViewCellSeries() override;

    FLLibraryBookListViewConfiguration* configuration() const noexcept { return _configuration.get(); }
    FLSeriesFolderLayer* folderLayer() const noexcept { return _folderLayer.get(); }
    UXLayer* bannerLayer() const noexcept { return _bannerLayer.get(); }
    FLSeriesFolderView* coverViewPlaceholder() const noexcept { return _coverViewPlaceholder.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_awakeFromNib();
    void impl_setSeriesImages(const std::vector<Ref<GFImage>>& images);
    void impl_makeFolderImage();
    void impl_pUpdateBannerImage() { makeFolderImage(); }
    void impl_prepareForReuse();
    void impl_setFrame(GFRect frame);

    Ref<FLLibraryBookListViewConfiguration> _configuration;
    Ref<FLSeriesFolderLayer> _folderLayer;
    Ref<UXLayer> _bannerLayer;
    Ref<FLSeriesFolderView> _coverViewPlaceholder;
};
