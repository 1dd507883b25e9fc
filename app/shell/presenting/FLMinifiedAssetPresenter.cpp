/*
 * Builds and runs the object that ties one book's mini player to the mini bar. Creation goes from
 * library asset to URL, plugin, helper and mini player, and ends with no presenter if a link is
 * absent. After that, one shared future stands for the loaded reader: load() fills it, unload()
 * cancels it, and callers are fed from it. The mini player is reached by selector, so messages it
 * doesn't implement are skipped. Reveal and close requests are passed to flows held weakly, and do
 * nothing once those are gone.
 */
#include "app/shell/presenting/FLMinifiedAssetPresenter.h"

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLMinifiedAssetPresenter);

namespace {
// Sends a message if the target exists and implements it, and otherwise returns an empty value.
// This makes the mini player's messages optional and spares callers a null check on the target.
OBValue send(OBObject* target, const char* selector, std::vector<OBValue> arguments = {}) {
    const OBSel sel = obSel(selector);
    return target && obRespondsToSelector(target, sel) ? obSendBoxed(target, sel, std::move(arguments)) : OBValue();
}
}  // namespace

void FLMinifiedAssetPresenter::minimizedPresenterWithAssetID_options_presenter_completion(const std::string& assetID, const OBDictionary& options,
                                                                                        OBObject* minifiedPresenter,
                                                                                        std::function<void(Ref<OBObject>)> completion) {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<FLLibraryAsset> asset = library && !assetID.empty() ? library->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
    // With no library, an empty ID or an unknown asset, the completion runs at once, before this
    // method returns. On the other path it runs later from the main queue, so callers must cope
    // with both.
    if (!asset) {
        if (completion) completion(nullptr);
        return;
    }
    // The flow is held weakly during the lookup, so a slow lookup doesn't keep it alive.
    Weak<OBObject> flow(minifiedPresenter);
    library->assetForLibraryAsset_completion(asset.get(), [assetID, options, flow, completion](Ref<OBObject> readerAsset, Ref<OBError>) {
        // Plugins, helpers and view controllers are handled on the main queue, whichever queue the
        // library answers on.
        obDispatchAsync(obDispatchGetMainQueue(), [assetID, options, flow, completion, readerAsset] {
            Ref<OBURL> url = flReaderAssetURL(readerAsset.get());
            // Each step from here on depends on the one before, and a null result runs down the
            // chain. The completion still gets its call, with a null presenter.
            Ref<OBObject> plugin = url && DXPluginRegistry::sharedInstance() ? DXPluginRegistry::sharedInstance()->pluginForURL(url.get()) : nullptr;
            Ref<OBObject> helper = DXPlugin::of(plugin.get()) ? DXPlugin::of(plugin.get())->helperForURL_withOptions(url.get(), options) : nullptr;
            Ref<OBObject> controller = DXHelper::of(helper.get()) ? send(helper.get(), "helperMinifiedController").object() : nullptr;
            Ref<OBObject> presenter =
                controller ? Ref<OBObject>(initWithAssetID_helper_minifiedController_options_presenter(assetID, helper, controller, options, flow.lock().get()))
                           : nullptr;
            if (completion) completion(presenter);
        });
    });
}

Ref<FLMinifiedAssetPresenter> FLMinifiedAssetPresenter::initWithAssetID_helper_minifiedController_options_presenter(
    std::string assetID, Ref<OBObject> helper, Ref<OBObject> controller, OBDictionary options, OBObject* minifiedPresenter) {
    Ref<FLMinifiedAssetPresenter> p = adopt(new FLMinifiedAssetPresenter());
    p->_assetID = std::move(assetID);
    p->_helper = std::move(helper);
    p->_controller = std::move(controller);
    p->_options = std::move(options);
    p->_minifiedPresenter = Weak<OBObject>(minifiedPresenter);
    // The bar is fetched once and kept. It may be null, in which case the height is 0 and the flow
    // has no bar view to install.
    p->_minibar = send(p->_controller.get(), "minifiedControllerMinibarViewController").objectAs<UXViewController>();
    send(p->_controller.get(), "setMinifiedControllerDelegate:", {OBValue(Ref<OBObject>(p))});
    if (p->_minibar) send(p->_minibar.get(), "setDelegate:", {OBValue(Ref<OBObject>(p))});
    // Preloading comes last because load() reads the asset ID and options and its completion
    // messages the controller, so those fields must be set first.
    if (p->ask("minifiedControllerShouldPreloadAssetViewController")) p->load();
    return p;
}

// The members are still alive while the destructor body runs, so unload() can cancel a pending
// load and make the mini player let go of its reader.
FLMinifiedAssetPresenter::~FLMinifiedAssetPresenter() { unload(); }

void FLMinifiedAssetPresenter::setBookPresenter(FLBookFlowController* flow) { _bookPresenter = Weak<FLBookFlowController>(flow); }

void FLMinifiedAssetPresenter::tell(const char* selector) { send(_controller.get(), selector); }
bool FLMinifiedAssetPresenter::ask(const char* selector) { return send(_controller.get(), selector).boolValue(); }

double FLMinifiedAssetPresenter::minifiedAssetPresenterMinibarHeight() {
    return _minibar ? send(_minibar.get(), "minifiedViewControllerMinibarHeight").doubleValue() : 0;
}

bool FLMinifiedAssetPresenter::minifiedAssetPresenterShouldAnimateFromMinibar() { return ask("minifiedControllerAnimateFromMinibarIfPossible"); }

void FLMinifiedAssetPresenter::minifiedAssetPresenterDidCloseAssetFully() {
    tell("minifiedControllerDidCloseAssetFully");
    // The mini player hears of the close first and is asked about unloading afterwards, so its
    // answer can take the close into account. If it says no, the reader stays loaded for the next
    // full-screen opening.
    if (ask("minifiedControllerShouldUnloadAssetViewController")) unload();
}

// The presenter's own lookup: the mini player keeps the reader it gave, the future delivers it.
void FLMinifiedAssetPresenter::load() {
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    // The field is set before the lookup starts, so a request that arrives meanwhile joins this
    // load instead of starting a second one.
    _future = future;
    Weak<FLMinifiedAssetPresenter> weak(this);
    Ref<FLAssetLookup> lookup = FLAssetLookup::assetLookupWithID_options_completion(
        _assetID, _options, [weak, future](Ref<OBObject> controller, Ref<OBObject>, Ref<OBError> error) {
            // The lookup doesn't keep the presenter alive. If the presenter has gone, the mini
            // player is left alone, but the future is still settled for those waiting on it.
            if (Ref<FLMinifiedAssetPresenter> self = weak.lock()) {
                send(self->_controller.get(), "setMinifiedControllerLoadedAssetViewController:", {OBValue(controller)});
                self->tell("minifiedControllerDidLoadAsset");
            }
            // The future is settled after the mini player has the reader, so a waiting caller
            // finds it already stored there.
            future->set_error(OBValue(controller), error.get());
        });
    // This callback owns the lookup, which is why no field does. Cancelling the future in unload()
    // arrives here as the cancelled error and stops the lookup; other outcomes don't touch it.
    future->get([lookup](const OBValue&, OBError* error) {
        if (error && error->domain() == BCFutureErrorDomain && error->code() == BCFutureErrorCancelled) lookup->cancel();
    });
}

void FLMinifiedAssetPresenter::unload() {
    // The field is emptied before the cancel, so a callback that asks for the reader again starts
    // a new load and doesn't get the cancelled future. A second unload finds no future to cancel.
    if (Ref<BCMutableFutureValue> future = std::exchange(_future, nullptr)) future->cancel();
    if (send(_controller.get(), "minifiedControllerLoadedAssetViewController").object()) {
        // The warning goes out while the mini player still holds the reader, so it can save what
        // it needs before the reference is cleared.
        tell("minifiedControllerWillUnloadAsset");
        send(_controller.get(), "setMinifiedControllerLoadedAssetViewController:", {OBValue()});
    }
}

Ref<BCMutableFutureValue> FLMinifiedAssetPresenter::minifiedAssetPresenterAssetViewControllerFuture() {
    if (!_future) load();
    // The caller gets a separate future that copies the shared result, so cancelling it leaves the
    // shared load running for others.
    Ref<BCMutableFutureValue> mine = BCMutableFutureValue::make();
    _future->get([mine](const OBValue& value, OBError* error) { mine->set_error(value, error); });
    return mine;
}

std::function<void(FLMinifiedAssetPresenter::LoadCompletion)> FLMinifiedAssetPresenter::minifiedAssetPresenterLoadAssetBlock() {
    Weak<FLMinifiedAssetPresenter> weak(this);
    return [weak](LoadCompletion completion) {
        // The block may outlive the presenter. In that case it returns without starting a load or
        // calling the completion.
        Ref<FLMinifiedAssetPresenter> self = weak.lock();
        if (!self) return;
        if (!self->_future) self->load();
        // The helper is copied out so the pending callback can deliver it without holding the
        // presenter.
        Ref<OBObject> helper = self->_helper;
        self->_future->get([completion, helper](const OBValue& value, OBError* error) {
            if (completion) completion(value.object(), helper, Ref<OBObject>(error));
        });
    };
}

void FLMinifiedAssetPresenter::minifiedViewControllerReveal() {
    Ref<FLBookFlowController> flow = _bookPresenter.lock();
    if (!flow) return;
    // The keys are removed from a copy. The stored options keep them, and load() still passes the
    // full set to the lookup.
    OBDictionary options = _options;
    for (std::string_view key : {FLBookPresentingUseLargeCoverIfNeeded, FLBookPresentingForceLargeCover, FLBookPresentingForceExistingAssetToClose})
        options.erase(key);
    flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, _assetID, nullptr, options, nullptr);
}

void FLMinifiedAssetPresenter::minifiedViewControllerRequestClose() {
    // The request goes through the flow because the flow owns the bar's place on screen: it hides
    // the bar, detaches it and then reports the close back to this presenter.
    if (FLMinifiedPresenting* flow = FLMinifiedPresenting::of(_minifiedPresenter.lock().get())) flow->minifiedPresenterClose(this);
}

namespace {
// Callers that go by selector can't receive a std::function, so the loader is wrapped in a block
// object for them.
Ref<OBBlock> loadBlockForRuntime(OBObject* self, OBSel) {
    return OBBlock::make(std::function<void(FLMinifiedAssetPresenter::LoadCompletion)>(
        static_cast<FLMinifiedAssetPresenter*>(self)->minifiedAssetPresenterLoadAssetBlock()));
}
// The mini player's form of the request carries the sender, which isn't needed: a presenter has a
// single controller, and both forms end in the same close.
void requestCloseFromController(OBObject* self, OBSel, OBObject*) { static_cast<FLMinifiedAssetPresenter*>(self)->minifiedViewControllerRequestClose(); }
}  // namespace

void FLMinifiedAssetPresenter::obRegister(OBRegistry& r) {
    using C = FLMinifiedAssetPresenter;
    // Outside callers find these methods by selector string, so a renamed method must keep its
    // string. The two entries that use functions adapt a signature; the others bind the method
    // directly.
    r.def<C, OBObject>("FLMinifiedAssetPresenter")
        .adopts("FLMinifiedAssetPresenting")
        .adopts("DXMinifiedViewControllerDelegate")
        .adopts("DXAssetMinifiedControllerDelegate")
        .exposed("minifiedAssetPresenterAssetID", &C::minifiedAssetPresenterAssetID)
        .exposed("minifiedAssetPresenterMinifiedController", &C::minifiedController)
        .exposed("minifiedAssetPresenterCanPresentAssetFromStoreTab", &C::minifiedAssetPresenterCanPresentAssetFromStoreTab)
        .exposed("minifiedAssetPresenterMinibarHeight", &C::minifiedAssetPresenterMinibarHeight)
        .exposed("minifiedAssetPresenterAssetViewControllerFuture", &C::minifiedAssetPresenterAssetViewControllerFuture)
        .function("minifiedAssetPresenterLoadAssetBlock", &loadBlockForRuntime)
        .exposed("minifiedViewControllerReveal", &C::minifiedViewControllerReveal)
        .exposed("minifiedViewControllerRequestClose", &C::minifiedViewControllerRequestClose)
        .function("minifiedControllerRequestClose:", &requestCloseFromController);
    // A mini bar view controller, as far as the presenter uses one: its height and its delegate.
    r.protocol("DXAssetMinibarViewController")
        .required<double()>("minifiedViewControllerMinibarHeight")
        .required<void(OBObject*)>("setDelegate:");
}
