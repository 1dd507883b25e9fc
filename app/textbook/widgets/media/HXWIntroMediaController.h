#pragma once
// The model side of the book's intro movie or picture: the document
// properties' URL, checked to name a file inside the book's package (anything
// else shows nothing), the engine info that describes the media (a movie with a
// video track and a length, or a picture with a size; made once) and, for a
// movie, a strip of controls in a small canvas of its own along the bottom of
// the host view.

#include "app/textbook/widgets/canvas/HXWAutosizedCanvasControllerDelegate.h"
#include "app/textbook/widgets/media/HXWIntroMediaControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <string>

class HXDocumentRoot;
class HXWAutosizedCanvasController;
class OBRegistry;
class RVDDrawableInfo;
class RVPData;
class UXView;

class HXWIntroMediaController : public OBObject,
                                public HXWAutosizedCanvasControllerDelegate,
                                public RVDLayoutGeometryProvider {
public:
    // The strip's height and its distance from the host's bottom edge.
    static constexpr GFFloat kControlsHeight = 59;
    static constexpr GFFloat kControlsBottomMargin = 40;

    // "initWithDocumentRoot:": none when the book names no intro media or the media cannot be shown.
    static Ref<HXWIntroMediaController> makeWithDocumentRoot(HXDocumentRoot* root);
    ~HXWIntroMediaController() override;

    // The movie info or image info; made on first use, none when the media is not usable.
    RVDDrawableInfo* info();
    // The document properties' URL, and the same as the file URL that is read and played.
    const std::string& url() const noexcept { return _url; }
    const std::string& fileURL() const noexcept { return _fileURL; }
    bool isMovie() const noexcept { return _isMovie; }
    HXDocumentRoot* documentRoot() const noexcept { return _documentRoot.get(); }
    RVPData* imageData() const noexcept { return _imageData.get(); }
    // The info's geometry size (a movie's picture, an image's pixels).
    GFSize size();
    // The controls strip's view (made on first use); none for an image.
    UXView* controlsView();
    HXWAutosizedCanvasController* controlsCanvasController() const noexcept { return _controlsCanvasController.get(); }
    void hostViewSizeDidChange();

    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    // The book package's folder, which the media file must lie in; none when the book has no package.
    std::string packageFolder() const;

    // Geometry of the strip's layouts.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) override;
    // Autosized canvas delegate.
    OBObject* autosizedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) override { return this; }
    Ref<OBObject> autosizedCanvasController_primaryTargetForGesture(OBObject*, OBObject*) override { return nullptr; }
    GFRect autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect(OBObject*, GFRect rect) override { return rect; }
    void autosizedCanvasControllerDidResize(OBObject*) override { p_positionControlPanel(); }
    OBObject* autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string&, OBObject*) override {
        return nullptr;
    }
    bool autosizedCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) override { return false; }
    bool allowSelectionPopoverForAutosizedCanvasController(OBObject*) override { return false; }
    bool autosizedCanvasController_allowsSelectionForRep(OBObject*, OBObject*) override { return false; }
    void autosizedCanvasControllerWillLayout(OBObject*) override {}
    void autosizedCanvasControllerDidLayout(OBObject*) override {}

    static void obRegister(OBRegistry&);

private:
    HXWIntroMediaController() = default;
    Ref<RVDDrawableInfo> p_makeInfo();
    Ref<RVDDrawableInfo> p_makeMovieInfo();
    Ref<RVDDrawableInfo> p_makeImageInfo();
    Ref<OBObject> p_addedMediaStyle(bool emptyPropertyMap);
    HXWAutosizedCanvasController* p_controlsCanvasController();
    void p_positionControlPanel();
    GFSize p_hostSize() const;

    Ref<RVDDrawableInfo> _info;
    bool _infoMade = false;
    std::string _url, _fileURL;
    Ref<RVPData> _imageData;
    Ref<HXWAutosizedCanvasController> _controlsCanvasController;
    bool _isMovie = false;
    Weak<OBObject> _delegate;
    Ref<HXDocumentRoot> _documentRoot;
};
