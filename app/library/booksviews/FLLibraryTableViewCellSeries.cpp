/*
 * Draws a series' list row, with a layer-drawn stack of covers where the base row shows a single
 * cover and the sash laid on the stack's front cover. makeFromInterface adds the placeholder view,
 * and awakeFromNib then builds the layers and hands them to it, so methods that may run in between
 * check for the layers first. New images go to the folder layer, after which makeFolderImage
 * shows, sizes or hides the sash. The placeholder's layout pass places the stack and sash again
 * when its bounds change.
 */
#include "app/library/booksviews/FLLibraryTableViewCellSeries.h"

#include "app/library/booksviews/FLLibraryBookListViewConfiguration.h"
#include "app/library/booksviews/FLSeriesFolderLayer.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"

#include <cmath>

OB_REGISTERS(FLLibraryTableViewCellSeries);
OB_REGISTERS(FLSeriesFolderView);

namespace {
UXNibContents buildSeriesCell(OBObject*, const OBDictionary&) { return {{FLLibraryTableViewCellSeries::makeFromInterface()}, {}}; }
}  // namespace

FLLibraryTableViewCellSeries::~FLLibraryTableViewCellSeries() = default;

void FLSeriesFolderView::setFolderLayer(Ref<FLSeriesFolderLayer> layer) { _folderLayer = std::move(layer); }

void FLSeriesFolderView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // The view exists before awakeFromNib gives it a layer, and a layout pass may fall in between.
    if (!_folderLayer) return;
    _folderLayer->setFrame(bounds());
    if (_bannerLayer) {
        const GFRect front = _folderLayer->frontCoverRect();
        // Only the position is worked out here; the size stays as makeFolderImage chose it. A
        // front cover from x 4 to 54 puts a 20-point sash at x 34, flush with its right edge.
        const GFSize size = _bannerLayer->bounds().size;
        _bannerLayer->setFrame({{GFRectGetMaxX(front) - size.width, front.origin.y}, size});
    }
}

void FLSeriesFolderView::obRegister(OBRegistry& r) {
    r.def<FLSeriesFolderView, UXView>("FLSeriesFolderView").dispatched("layoutSubviews", &FLSeriesFolderView::impl_layoutSubviews);
}

Ref<FLLibraryTableViewCellSeries> FLLibraryTableViewCellSeries::makeFromInterface() {
    Ref<FLLibraryTableViewCellSeries> cell = adopt(new FLLibraryTableViewCellSeries());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kReuseIdentifier);
    cell->buildInterface();
    // The stack takes the cover's place.
    cell->_coverViewPlaceholder = FLSeriesFolderView::make();
    // Needs the container that buildInterface makes, so the order of these steps matters.
    cell->coverImageViewContainer()->addSubview(cell->_coverViewPlaceholder.get());
    cell->_coverViewPlaceholder->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    return cell;
}

void FLLibraryTableViewCellSeries::impl_awakeFromNib() {
    obSendSuper<void>(this, obClassOf<FLLibraryTableViewCell>(), OB_SEL("awakeFromNib"));
    _configuration = FLLibraryBookListViewConfiguration::initWithContext(this);
    _folderLayer = FLSeriesFolderLayer::initWithType_configuration(2, _configuration.get());
    _configuration->setFrameProvider(_folderLayer.get());
    _folderLayer->setContentsGravity("resizeAspect");
    _folderLayer->setShouldRasterize(true);
    _folderLayer->setRasterizationScale(UXScreen::mainScreen()->scale());
    _bannerLayer = UXLayer::make();
    _bannerLayer->setHidden(true);
    // As a sublayer of the stack, the sash can use frontCoverRect without converting coordinates.
    _folderLayer->addSublayer(_bannerLayer.get());
    _folderLayer->setFrame(_coverViewPlaceholder->bounds());
    _coverViewPlaceholder->setFolderLayer(_folderLayer);
    _coverViewPlaceholder->setBannerLayer(_bannerLayer);
    _coverViewPlaceholder->layer()->addSublayer(_folderLayer.get());
}

void FLLibraryTableViewCellSeries::impl_setSeriesImages(const std::vector<Ref<GFImage>>& images) {
    if (!_folderLayer) return;
    _folderLayer->setImages(images);
    _folderLayer->setShadowColor(GFColor::makeGray(0, 1));
    _folderLayer->setShadowRadius(3.5);
    _folderLayer->setShadowOpacity(0.15f);
    _folderLayer->setShadowOffset({0, 2});
    // The shadow falls outside the covers, and clipping would cut it off at the placeholder's
    // edge.
    _coverViewPlaceholder->setClipsToBounds(false);
    // Comes after setImages, because the sash is shown only when the stack holds at least one
    // cover.
    makeFolderImage();
}

void FLLibraryTableViewCellSeries::impl_makeFolderImage() {
    if (!_bannerLayer) return;
    Ref<UXImage> image = _imageForBanner();
    if (!image || !_folderLayer || _folderLayer->numCoverImages() == 0) {
        _bannerLayer->setHidden(true);
        return;
    }
    // The front cover's rect is read below and has to reflect the images just set.
    _folderLayer->layoutIfNeeded();
    _bannerLayer->setContents(image->renderedImageForSize(image->size()));
    GFSize size = image->size();
    // A compact row is 60 points high and its cover is 48 instead of 80, a ratio of 0.6, so a
    // 33-point sash becomes 19 after rounding down. At any other height the image keeps its own
    // size.
    if (frame().size.height == 60) size = {std::floor(size.width * 0.6), std::floor(size.height * 0.6)};
    const GFRect front = _folderLayer->frontCoverRect();
    _bannerLayer->setFrame({{GFRectGetMaxX(front) - size.width, front.origin.y}, size});
    _bannerLayer->setHidden(false);
}

void FLLibraryTableViewCellSeries::impl_prepareForReuse() {
    // Keeps a reused row from showing the previous series' sash until makeFolderImage runs again.
    if (_bannerLayer) _bannerLayer->setHidden(true);
    obSendSuper<void>(this, obClassOf<FLLibraryTableViewCell>(), OB_SEL("prepareForReuse"));
}

void FLLibraryTableViewCellSeries::impl_setFrame(GFRect f) {
    const GFRect before = frame();
    obSendSuper<void>(this, obClassOf<FLLibraryTableViewCell>(), OB_SEL("setFrame:"), f);
    // An unchanged frame needs no new sash, since its scale depends on the row's height.
    if (before == f) return;
    pUpdateBannerImage();
    // Runs after the sash update, so animations that update started are dropped too and the layers
    // don't slide into place.
    if (_folderLayer) _folderLayer->removeAllAnimations();
    if (_bannerLayer) _bannerLayer->removeAllAnimations();
}

void FLLibraryTableViewCellSeries::obRegister(OBRegistry& r) {
    using C = FLLibraryTableViewCellSeries;
    UXNib::registerBuilder_forNibName(kReuseIdentifier, buildSeriesCell);
    r.def<C, FLLibraryTableViewCell>("FLLibraryTableViewCellSeries")
        .ivar("configuration", &C::_configuration)
        .ivar("folderLayer", &C::_folderLayer)
        .ivar("bannerLayer", &C::_bannerLayer)
        .ivar("coverViewPlaceholder", &C::_coverViewPlaceholder)
        .dispatched("awakeFromNib", &C::impl_awakeFromNib)
        .dispatched("setSeriesImages:", &C::impl_setSeriesImages)
        .dispatched("makeFolderImage", &C::impl_makeFolderImage)
        .dispatched("pUpdateBannerImage", &C::impl_pUpdateBannerImage)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setFrame:", &C::impl_setFrame)
        .exposed("folderLayer", &C::folderLayer);
}
