#pragma once
// One book in the audiobook mini bar: it pairs the book's mini player (the helper's "helperMinifiedController",
// an object answering the mini player's messages) with the mini bar's flow and with the full-screen
// container, keeps the reader's view controller loaded as a future while the book is minified, so the same
// reader shows when the book opens full screen again, and turns the bar's reveal and close requests into
// calls on the book flow and the mini bar's flow.

#include "app/shell/presenting/FLMinifiedAssetPresenting.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class BCMutableFutureValue;
class FLBookFlowController;
class UXViewController;

class FLMinifiedAssetPresenter : public OBObject, public FLMinifiedAssetPresenting {
public:
    using LoadCompletion = std::function<void(Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBObject> error)>;

    // "minimizedPresenterWithAssetID:options:presenter:completion:": a presenter when the book's helper has
    // a mini player, else none.
    static void minimizedPresenterWithAssetID_options_presenter_completion(const std::string& assetID, const OBDictionary& options,
                                                                           OBObject* minifiedPresenter,
                                                                           std::function<void(Ref<OBObject>)> completion);
    // "initWithAssetID:helper:minifiedController:options:presenter:"
    static Ref<FLMinifiedAssetPresenter> initWithAssetID_helper_minifiedController_options_presenter(std::string assetID, Ref<OBObject> helper,
                                                                                                   Ref<OBObject> controller, OBDictionary options,
                                                                                                   OBObject* minifiedPresenter);
    ~FLMinifiedAssetPresenter() override;

    OBObject* minifiedController() const noexcept { return _controller.get(); }
    const OBDictionary& options() const noexcept { return _options; }
    // The book flow the bar's reveal opens the book through (held weakly).
    void setBookPresenter(FLBookFlowController* flow);
    BCMutableFutureValue* assetViewControllerFuture() const noexcept { return _future.get(); }

    std::string minifiedAssetPresenterAssetID() override { return _assetID; }
    OBObject* minifiedAssetPresenterAssetHelper() override { return _helper.get(); }
    UXViewController* minifiedAssetPresenterMinibar() override { return _minibar.get(); }
    double minifiedAssetPresenterMinibarHeight() override;
    bool minifiedAssetPresenterCanPresentAssetFromStoreTab() override { return true; }
    bool minifiedAssetPresenterShouldAnimateFromMinibar() override;
    void minifiedAssetPresenterWillOpenAssetMinified() override { tell("minifiedControllerWillOpenAsset"); }
    void minifiedAssetPresenterDidCloseAssetMinified() override { tell("minifiedControllerDidCloseAsset"); }
    void minifiedAssetPresenterDidOpenAssetFully() override { tell("minifiedControllerDidOpenAssetFully"); }
    void minifiedAssetPresenterDidCloseAssetFully() override;
    void minifiedAssetPresenterSaveState() { tell("minifiedControllerSaveState"); }
    // A future of its own for each caller, all fed by one load.
    Ref<BCMutableFutureValue> minifiedAssetPresenterAssetViewControllerFuture();
    // The loader for the full-screen container's `loadWithAssetWithBlock:`.
    std::function<void(LoadCompletion)> minifiedAssetPresenterLoadAssetBlock();

    // The bar asks for the book full screen, or the bar or the mini player asks to go.
    void minifiedViewControllerReveal();
    void minifiedViewControllerRequestClose();

    static void obRegister(OBRegistry&);

private:
    FLMinifiedAssetPresenter() = default;
    void tell(const char* selector);
    bool ask(const char* selector);
    void load();
    void unload();

    std::string _assetID;
    Ref<OBObject> _helper, _controller;
    Ref<UXViewController> _minibar;
    OBDictionary _options;
    Weak<OBObject> _minifiedPresenter;
    Weak<FLBookFlowController> _bookPresenter;
    Ref<BCMutableFutureValue> _future;
};
