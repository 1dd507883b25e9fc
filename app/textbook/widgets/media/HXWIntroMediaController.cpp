/*
 * Turns the intro media named in a book's document properties into an info that can be drawn, or
 * into nothing when it is unusable. makeWithDocumentRoot resolves the stored URL, checks it
 * against the package folder, loads a picture's bytes and builds the info at once, so a controller
 * it returns has one. For a movie, a strip of controls is built later, on the first controlsView
 * call. The strip's place and layout width come from the host size the delegate reports, so the
 * delegate belongs in place before that call.
 */
#include "app/textbook/widgets/media/HXWIntroMediaController.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"
#include "platform/media/OBAssetTrack.h"
#include "platform/media/OBURLAsset.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWIntroMediaController);

namespace {

HXBookDescription* bookOf(HXDocumentRoot* root) {
    // Gives null for a null root, and also when the root's description is of another class, so
    // callers test one pointer for both.
    Ref<OBObject> book = root ? root->bookDescription() : nullptr;
    return dynamic_cast<HXBookDescription*>(book.get());
}

// The importer stores the package file's path; a URL string is taken as it is. Only a file can qualify.
std::string fileURLStringFor(const std::string& stored) {
    if (!stored.empty() && stored.front() == '/') return OBURL::fileURLWithPath(stored)->absoluteString();
    return stored;
}

}  // namespace

// The steps depend on each other: packageFolder() reads _documentRoot, the package check reads
// _fileURL, and info() reads _isMovie and _imageData. Since info() keeps its first result, even a
// null one, each of these has to be set before it runs.
Ref<HXWIntroMediaController> HXWIntroMediaController::makeWithDocumentRoot(HXDocumentRoot* root) {
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    if (!properties || properties->introMediaUrl().empty()) return nullptr;
    Ref<HXWIntroMediaController> made = adopt(new HXWIntroMediaController());
    made->_documentRoot = Ref<HXDocumentRoot>(root);
    made->_url = properties->introMediaUrl();
    made->_fileURL = fileURLStringFor(made->_url);
    made->_isMovie = properties->introMediaIsVideo();
    // The media comes from the book: only a file inside its package is ever read or played.
    if (!HXWMovieInfo::isPackageFileURL(made->_fileURL, made->packageFolder())) return nullptr;
    // Bytes are loaded for a picture only, and only once the package check has passed. For a movie
    // _imageData stays null. If the book is null it stays null here too, and p_makeImageInfo then
    // returns none.
    if (!made->_isMovie)
        if (HXBookDescription* book = bookOf(root))
            made->_imageData = book->dataForAbsoluteURL_context(OBURL::URLWithString(made->_fileURL).get(), root->context());
    // Building the info now is what tests the media itself: an unreadable picture or a movie
    // without a video track ends here, and the caller gets null instead of an empty controller.
    if (!made->info()) return nullptr;
    return made;
}

HXWIntroMediaController::~HXWIntroMediaController() {
    // The strip's canvas exists only if controlsView() was called for a movie. Its delegate is
    // this object, so the link is cut before teardown; otherwise the canvas could call back into a
    // controller that is being destroyed.
    if (_controlsCanvasController) {
        _controlsCanvasController->setDelegate(nullptr);
        _controlsCanvasController->teardown();
    }
}

// Gives an empty string when there is no root, no book or no package URL.
std::string HXWIntroMediaController::packageFolder() const {
    HXBookDescription* book = bookOf(_documentRoot.get());
    Ref<OBURL> package = book ? book->bookBundleUrl() : nullptr;
    return package ? package->path() : std::string();
}

RVDDrawableInfo* HXWIntroMediaController::info() {
    // A separate flag is needed because a null _info is also a valid outcome. With it, media that
    // failed once is not opened again on each call.
    if (!_infoMade) {
        _infoMade = true;
        _info = p_makeInfo();
    }
    return _info.get();
}

Ref<RVDDrawableInfo> HXWIntroMediaController::p_makeInfo() { return _isMovie ? p_makeMovieInfo() : p_makeImageInfo(); }

// A movie needs a picture and a length: a sound alone, or a file that does not play, shows nothing.
Ref<RVDDrawableInfo> HXWIntroMediaController::p_makeMovieInfo() {
    Ref<OBURL> url = OBURL::URLWithString(_fileURL);
    Ref<OBURLAsset> asset = url ? OBURLAsset::URLAssetWithURL_options(url) : nullptr;
    if (!asset) return nullptr;
    const std::vector<Ref<OBAssetTrack>> video = asset->tracksWithMediaType(OBMediaTypeVideo);
    const double seconds = asset->duration().seconds();
    // Written as a negated "finite and above zero" so that NaN fails too: a plain seconds <= 0 is
    // false for NaN and would let it through. Zero, negative and infinite lengths are refused as
    // well. The empty check also guards the front() call below.
    if (video.empty() || !(std::isfinite(seconds) && seconds > 0)) return nullptr;
    const GFSize natural = video.front()->naturalSize();
    // The style is made only after the checks above, because making it also adds it to the book's
    // stylesheet; a refused movie leaves no style behind.
    Ref<RVSStyle> style = obCast<RVSStyle>(p_addedMediaStyle(false));
    Ref<HXWMovieInfo> movie = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        _documentRoot->context(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, natural), std::move(style), _fileURL, asset);
    movie->setPackageFolder(packageFolder());
    return movie;
}

Ref<RVDDrawableInfo> HXWIntroMediaController::p_makeImageInfo() {
    size_t width = 0, height = 0;
    // The order matters: the data is tested for null before it is read, and width and height are
    // looked at only after the size could be read. A picture with either side zero is refused.
    if (!_imageData || !GFImage::pixelSizeOfData(_imageData->data(), &width, &height) || width == 0 || height == 0) return nullptr;
    Ref<RVSStyle> style = obCast<RVSStyle>(p_addedMediaStyle(true));
    Ref<HXImageInfo> image = HXImageInfo::makeWithContext_geometry_imageData(
        _documentRoot->context(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {GFFloat(width), GFFloat(height)}), _imageData);
    image->setMediaStyle(std::move(style));
    return image;
}

// The info's style, kept in the book's stylesheet like every other drawable's.
Ref<OBObject> HXWIntroMediaController::p_addedMediaStyle(bool emptyPropertyMap) {
    RVPObjectContext* context = _documentRoot->context();
    Ref<RVSPropertyMap> map = emptyPropertyMap ? RVSPropertyMap::make() : nullptr;
    Ref<RVDMediaStyle> style = RVDMediaStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "", map.get(), false);
    HXDocumentRoot* root = _documentRoot.get();
    // The stylesheet belongs to the document, so it is changed inside a write on the access
    // controller. With no stylesheet the style is still returned, just not added.
    root->accessController()->performWrite([&] {
        if (RVSStylesheet* sheet = root->stylesheet().get()) sheet->addStyle(style.get());
    });
    return style;
}

GFSize HXWIntroMediaController::size() {
    RVDDrawableInfo* made = info();
    // Falls back to a zero size when there is no info or the info has no geometry.
    return made && made->geometry() ? made->geometry()->size() : GFSize{};
}

UXView* HXWIntroMediaController::controlsView() {
    if (!_isMovie) return nullptr;
    HXWAutosizedCanvasController* canvas = p_controlsCanvasController();
    return canvas ? canvas->canvasView() : nullptr;
}

HXWAutosizedCanvasController* HXWIntroMediaController::p_controlsCanvasController() {
    // Returns the strip already made, or null for a picture, so the code below runs at most once
    // per controller.
    if (_controlsCanvasController || !_isMovie) return _controlsCanvasController.get();
    // The member is assigned before anything else because p_positionControlPanel, called below,
    // finds the view through it.
    _controlsCanvasController = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(this, _documentRoot.get());
    RVDInteractiveCanvasController* icc = _controlsCanvasController->interactiveCanvasController();
    icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    auto* d = dynamic_cast<HXWIntroMediaControllerDelegate*>(delegate());
    // The delegate is asked for its controls only here, once. A delegate set later does not fill
    // the strip, and one that returns null leaves the canvas without infos though the view still
    // exists.
    if (RVDInfo* controls = d ? d->controlsInfoForIntroMediaController(this) : nullptr) icc->setInfosToDisplay({Ref<RVDInfo>(controls)});
    p_positionControlPanel();
    return _controlsCanvasController.get();
}

GFSize HXWIntroMediaController::p_hostSize() const {
    auto* d = dynamic_cast<HXWIntroMediaControllerDelegate*>(delegate());
    // The const_cast is there because the delegate's method takes a non-const controller. Without
    // a suitable delegate the host counts as 0 by 0.
    return d ? d->hostViewSizeForIntroMediaController(const_cast<HXWIntroMediaController*>(this)) : GFSize{};
}

// Along the bottom of the host, clear of its lowest 40 points.
void HXWIntroMediaController::p_positionControlPanel() {
    RVDCanvasView* view = _controlsCanvasController ? _controlsCanvasController->canvasView() : nullptr;
    if (!view) return;
    const GFSize host = p_hostSize();
    const GFFloat height = std::max(view->frame().size.height, kControlsHeight);
    // For a 1024 by 768 host and a view 59 high, y is 768 - 59 - 40 = 669, so the strip ends at
    // 728 with 40 points free below it. A view already taller than 59 keeps its height.
    view->setFrame({{0, host.height - kControlsHeight - kControlsBottomMargin}, {host.width, height}});
}

void HXWIntroMediaController::hostViewSizeDidChange() {
    // A size change does not create the strip. When it is made later, it is placed from the host
    // size of that moment.
    if (!_controlsCanvasController) return;
    // The layouts take their width from the host through layoutGeometryForLayout, so moving the
    // view alone would leave them at the old width.
    _controlsCanvasController->invalidateLayoutsAndFrames();
    p_positionControlPanel();
}

Ref<RVDLayoutGeometry> HXWIntroMediaController::layoutGeometryForLayout(RVDLayout*) {
    // Every layout in the strip gets the same geometry, the host's full width by 59, whichever
    // layout asks.
    return RVDLayoutGeometry::makeWithSize_transform({p_hostSize().width, kControlsHeight}, GFAffineTransformIdentity);
}

void HXWIntroMediaController::obRegister(OBRegistry& r) {
    using C = HXWIntroMediaController;
    // These strings are the names the runtime knows the members by, so renaming a C++ method
    // leaves its string as it is. The required signatures have to match those in
    // HXWIntroMediaControllerDelegate.
    r.protocol(HXWIntroMediaControllerDelegateProtocol)
        .required<RVDInfo*(HXWIntroMediaController*)>("controlsInfoForIntroMediaController:")
        .required<GFSize(HXWIntroMediaController*)>("hostViewSizeForIntroMediaController:");
    r.def<C, OBObject>("HXWIntroMediaController")
        .factory(nullptr)
        .adopts(HXWAutosizedCanvasControllerDelegateProtocol)
        .adopts("RVDLayoutGeometryProvider")
        .ivar("info", &C::_info)
        .ivar("url", &C::_url)
        .ivar("imageData", &C::_imageData)
        .ivar("controlsCanvasController", &C::_controlsCanvasController)
        .ivar("isMovie", &C::_isMovie)
        .ivar("documentRoot", &C::_documentRoot)
        .exposed("info", &C::info)
        .exposed("url", &C::url)
        .exposed("fileURL", &C::fileURL)
        .exposed("isMovie", &C::isMovie)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("size", &C::size)
        .exposed("controlsView", &C::controlsView)
        .exposed("hostViewSizeDidChange", &C::hostViewSizeDidChange)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("autosizedCanvasController:geometryProviderForLayout:", &C::autosizedCanvasController_geometryProviderForLayout)
        .exposed("autosizedCanvasController:primaryTargetForGesture:", &C::autosizedCanvasController_primaryTargetForGesture)
        .exposed("autosizedCanvasController:adjustedBoundsRectForTopLevelBoundsRect:",
                 &C::autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect)
        .exposed("autosizedCanvasControllerDidResize:", &C::autosizedCanvasControllerDidResize)
        .exposed("autosizedCanvasController:delegateConformingToProtocol:forRep:",
                 &C::autosizedCanvasController_delegateConformingToProtocol_forRep)
        .exposed("autosizedCanvasController:allowsEditMenuForRep:", &C::autosizedCanvasController_allowsEditMenuForRep)
        .exposed("allowSelectionPopoverForAutosizedCanvasController:", &C::allowSelectionPopoverForAutosizedCanvasController)
        .exposed("autosizedCanvasController:allowsSelectionForRep:", &C::autosizedCanvasController_allowsSelectionForRep)
        .exposed("autosizedCanvasControllerWillLayout:", &C::autosizedCanvasControllerWillLayout)
        .exposed("autosizedCanvasControllerDidLayout:", &C::autosizedCanvasControllerDidLayout);
}
