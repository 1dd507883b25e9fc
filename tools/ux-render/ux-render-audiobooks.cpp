/*
 * Lets a tree's audiobooks show their play control with no real mini player behind them.
 * Audiobooks are noted in a process-wide table while the tree is read, each with a presenter that
 * carries its status; the finished screen is then put inside a host controller that answers
 * lookups by asset ID from that table. The noting must come first, since an empty table leaves the
 * screen without a host.
 */
#include "tools/ux-render/ux-render-audiobooks.h"

#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <map>

namespace {

// The mini player's presenter of one audiobook: its controller is itself, whose state is the book's status.
class RenderAudiobookPresenter : public OBObject {
public:
    Ref<TAudiobookStatus> status;
    static Ref<RenderAudiobookPresenter> make(Ref<TAudiobookStatus> status) {
        // The initialiser runs on the first make alone, so the class is registered once and before
        // an instance exists. The exposed names are what callers look the methods up by and must
        // stay exactly as spelled.
        static const bool once = [] {
            OBRegistry::shared()
                .def<RenderAudiobookPresenter, OBObject>("UXRenderAudiobookPresenter")
                .exposed("minifiedAssetPresenterMinifiedController", &RenderAudiobookPresenter::minifiedController)
                .exposed("minifiedControllerStateConforminigToProtocol:", &RenderAudiobookPresenter::stateConformingToProtocol);
            return true;
        }();
        (void)once;
        Ref<RenderAudiobookPresenter> p = ::make<RenderAudiobookPresenter>();
        p->status = std::move(status);
        return p;
    }
    Ref<OBObject> minifiedController() { return Ref<OBObject>(this); }
    // Answers for the audiobook status protocol alone; another name gets nil.
    Ref<OBObject> stateConformingToProtocol(const std::string& protocol) {
        return protocol == "DXAssetAudiobookStatus" ? Ref<OBObject>(status) : nullptr;
    }
};

std::map<std::string, Ref<RenderAudiobookPresenter>>& presenters() {
    static auto* all = new std::map<std::string, Ref<RenderAudiobookPresenter>>();
    return *all;
}

// The screen's parent, as the app's root is: the library's controls ask it for the mini player's presenter.
class RenderAudiobookHost : public UXViewController {
public:
    static Ref<RenderAudiobookHost> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<RenderAudiobookHost, UXViewController>("UXRenderAudiobookHost")
                .adopts(FLMinifiedPresentingProtocolName)
                .exposed("minifiedPresenterAssetCurrentPresenterForAssetID:", &RenderAudiobookHost::presenterForAssetID);
            return true;
        }();
        (void)once;
        return makeController<RenderAudiobookHost>();
    }
    // Nil for a book that was not noted as an audiobook.
    Ref<OBObject> presenterForAssetID(const std::string& assetID) {
        auto it = presenters().find(assetID);
        return it == presenters().end() ? nullptr : Ref<OBObject>(it->second);
    }
};

}  // namespace

bool contentTypeOfBookKind(const OBValue& book, int16_t& contentType, std::string& error) {
    // A missing "kind", or one that is not a string, counts as "book". On failure contentType is
    // left untouched.
    const std::string kind = book["kind"].isString() ? book["kind"].string() : "book";
    if (kind == "book") contentType = FLAssetContentTypeEPUB;
    else if (kind == "pdf") contentType = FLAssetContentTypePDF;
    else if (kind == "audiobook") contentType = FLAssetContentTypeAudiobook;
    else {
        error = "unknown kind \"" + kind + "\" (book, pdf or audiobook)";
        return false;
    }
    return true;
}

void addShelfAudiobook(const std::string& assetID, bool playing) {
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    status->playing = playing;
    // Noting the same asset ID again replaces its presenter, and with it the status.
    presenters()[assetID] = RenderAudiobookPresenter::make(status);
}

Ref<UXViewController> hostShelfAudiobooks(Ref<UXViewController> screen) {
    if (presenters().empty() || !screen) return screen;
    Ref<RenderAudiobookHost> host = RenderAudiobookHost::make();
    // Containment goes in this order: the child is added, its view is sized and inserted, and only
    // then is it told that the move is done.
    host->addChildViewController(screen.get());
    screen->view()->setFrame(host->view()->bounds());
    screen->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    host->view()->addSubview(screen->view());
    screen->didMoveToParentViewController(host.get());
    return host;
}
