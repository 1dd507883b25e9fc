#pragma once
// The app's book opener: turns a request to show a book into an open book on screen. It waits until the
// launch has come far enough (never longer than 30 seconds), looks the book up through the mini bar's
// flow, decides whether to bring an open book forward, to decline, or to open it, builds the book's
// container and pushes it through its delegate, the presenter stack. It keeps no list of open books: they
// are the containers on the delegate's stack.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class BCMutableFutureValue;
class FLAppLaunchCoordinator;
class FLAssetPresentingViewController;
class FLAssetPresentingViewControllerHoldAnimationAssertion;
class FLLibrary;
class FLLibraryAsset;
class OBError;
class OBNotification;
class SPUIItemDescription;
class SPUIItemDescriptionCache;
class UXAlertController;
class UXViewController;

inline constexpr std::string_view FLBookPresentingProtocolName = "FLBookPresenting";
inline constexpr std::string_view FLBookPresentingForceExistingAssetToClose = "FLBookPresentingForceExistingAssetToClose";
inline constexpr std::string_view FLBookPresentingCloseAndReopenAssetIfNeeded = "FLBookPresentingCloseAndReopenAssetIfNeeded";
inline constexpr std::string_view FLBookPresentingUseLargeCoverIfNeeded = "FLBookPresentingUseLargeCoverIfNeeded";
inline constexpr std::string_view FLBookPresentingForceLargeCover = "FLBookPresentingForceLargeCover";
inline constexpr std::string_view FLBookPresentWithoutAnimations = "FLBookPresentWithoutAnimations";
inline constexpr std::string_view FLBookPresentingCanPresentOverStore = "FLBookPresentingCanPresentOverStore";
inline constexpr std::string_view FLBookPresentingForceOpenBeforeWelcomeCompleted = "FLBookPresentingForceOpenBeforeWelcomeCompleted";
inline constexpr std::string_view FLBookPresentingResetLocationForMiniToFullTransition = "FLBookPresentingResetLocationForMiniToFullTransition";

class FLBookFlowController : public OBObject {
public:
    // (opened, error, hold assertion): the open's one answer, on the main thread.
    using Completion = std::function<void(bool opened, Ref<OBError> error, Ref<OBObject> holdAssertion)>;
    // How long an open waits for the launch before it gives up.
    static constexpr double kLaunchWaitLimit = 30;

    // "initWithLibraryAssetProvider:"
    static Ref<FLBookFlowController> initWithLibraryAssetProvider(FLLibrary* provider);
    ~FLBookFlowController() override;

    // The presenter stack ("FLPresenting"), held weakly.
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    // The mini bar's flow ("FLMinifiedPresenting").
    void setMinifiedPresenter(Ref<OBObject> presenter) { _minifiedPresenter = std::move(presenter); }
    OBObject* minifiedPresenter() const noexcept { return _minifiedPresenter.get(); }
    // The library screen whose collection may change for the book ("FLLibraryBookCollectible").
    void setBookCollectiblePresenter(Ref<OBObject> presenter) { _bookCollectiblePresenter = std::move(presenter); }
    void setStorePresenter(Ref<OBObject> presenter) { _storePresenter = std::move(presenter); }
    // The app delegate's launch coordinator; without one an open does not wait.
    void setLaunchCoordinator(FLAppLaunchCoordinator* coordinator);
    FLLibrary* libraryAssetProvider() const noexcept { return _provider.get(); }

    // "showAssetWithTransaction:assetID:location:options:completion:": the transaction (a BCTransaction, or
    // none) carries every change of view controllers; the location (an "FLLocation") may be none.
    void showAssetWithTransaction_assetID_location_options_completion(Ref<OBObject> transaction, const std::string& assetID,
                                                                      Ref<OBObject> location, const OBDictionary& options,
                                                                      Completion completion);
    // "closeAssetWithAssetID:animated:completion:": closes the open book of that identifier, if any.
    void closeAssetWithAssetID_animated_completion(const std::string& assetID, bool animated, std::function<void()> completion);
    // "prepareAssetPresenterForAssetID:placeholderViewController:": a container behind the placeholder,
    // with the book's library options; nothing is pushed.
    Ref<FLAssetPresentingViewController> prepareAssetPresenterForAssetID_placeholderViewController(const std::string& assetID,
                                                                                                  UXViewController* placeholder);
    // "requestOpenLastKnownBookWithTransaction:": reopens the book open at the last run behind its large cover.
    void requestOpenLastKnownBookWithTransaction(Ref<OBObject> transaction);
    // "bookPresenterCurrentlyOpenBook": the visible open book, or none.
    Ref<UXViewController> bookPresenterCurrentlyOpenBook();
    // "minifiedAssetPresenterForAssetID:completion:"
    void minifiedAssetPresenterForAssetID_completion(const std::string& assetID, std::function<void(Ref<OBObject>)> completion);

    // "_optionsForLibraryAsset:": what the book's plug-in helper is told of the library's book.
    static OBDictionary optionsForLibraryAsset(FLLibraryAsset* asset);

    // --- The large cover and the open errors (FLBookFlowController+LargeCover.cpp, +OpenErrors.cpp) ----------
    // How long the large cover's hold lasts at most when its holder never lets it go.
    static constexpr double kLargeCoverHoldLimit = 30;
    // "_largeCoverViewControllerForBook:options:minifiedPresenter:holdAnimationAssertion:": a future of the
    // container behind the book's large cover (at window size, a series at its last book's cover).
    Ref<BCMutableFutureValue> _largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(
        FLLibraryAsset* book, const OBDictionary& options, OBObject* minifiedPresenter, OBObject* holdAssertion);
    // "_largeCoverViewControllerForAssetID:coverSource:download:options:minifiedPresenter:holdAnimationAssertion:":
    // the same for a book named by identifier and cover source ("FLBookCoverSource"); with download the
    // cover has a back button and says "Library_Info_Downloading" 3 seconds on.
    Ref<BCMutableFutureValue> _largeCoverViewControllerForAssetID_coverSource_download_options_minifiedPresenter_holdAnimationAssertion(
        const std::string& assetID, OBObject* coverSource, bool download, const OBDictionary& options, OBObject* minifiedPresenter,
        OBObject* holdAssertion);
    // "_pushLargeCoverAndOpenBook:options:minifiedPresenter:selectTab:transaction:completion:": answers the
    // hold at once; the large cover is pushed on the library tab later, in the transaction. The hold ends by
    // itself when the push fails or kLargeCoverHoldLimit seconds after it was taken.
    Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> _pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(
        FLLibraryAsset* book, const OBDictionary& options, OBObject* minifiedPresenter, bool selectTab, Ref<OBObject> transaction,
        std::function<void()> completion);
    // "_popAllPresenters": every tab's open books go (a container at the bottom of a stack stays).
    void _popAllPresenters();
    // "_shouldOpenBookUsingLargeCover": no book shows, the library or the store does, the launch goes on.
    bool _shouldOpenBookUsingLargeCover();
    // "handleBookOpenError:assetID:": a PDF that cannot load and a book not properly installed say so;
    // other errors end silently.
    void handleBookOpenError_assetID(OBError* error, const std::string& assetID);
    // "_updateAssetAfterOpen:": a managed book whose notes may not leave the device stops counting as new
    // once opened (nothing else would clear its mark), in a named update of the library.
    void _updateAssetAfterOpen(const std::string& assetID);
    // "showNotEnoughMemAlert:": the PDF alert, naming the document.
    void showNotEnoughMemAlert(const std::string& name);
    // The PDF alert for a file that is damaged or no PDF, naming the document.
    void showUnreadablePDFAlert(const std::string& name);
    // "showInstallationErrorForAssetID:": the installation alert, whose buttons delete the book (once).
    void showInstallationErrorForAssetID(const std::string& assetID);

    static void obRegister(OBRegistry&);

    // Store items, the reopening at launch, closing and ownership changes (FLBookFlowController+StoreItems.cpp).
    // "showAssetWithTransaction:storeID:options:": the store item of that identifier (a decimal number of at
    // most 20 digits, not 0; anything else opens nothing); the options are not read.
    void showAssetWithTransaction_storeID_options(Ref<OBObject> transaction, const OBValue& storeID, const OBDictionary& options);
    // "presentItem:host:source:" ("SPUIItemPresenting"): a book the user opened on a store page; host and source
    // (the cover animation's) may be none.
    void presentItem_host_source(SPUIItemDescription* item, OBObject* host, OBObject* source);
    // "bookPresenterDismissBookViewController:withInteractiveTransition:": the pinch's close, handed to the
    // presenter stack's "presenterPopViewController:withInteractiveTranstioning:".
    void bookPresenterDismissBookViewController_withInteractiveTransition(UXViewController* book, OBObject* transition);
    // Where store identifiers are looked up; without one the flow makes one over the store's bag at the first.
    void setItemDescriptionCache(Ref<SPUIItemDescriptionCache> cache);

private:
    void presentItem_transaction_host_source(SPUIItemDescription* item, Ref<OBObject> transaction, OBObject* host, OBObject* source);
    void libraryOwnershipNotification(OBNotification* notification);
    void observeOwnership();
    void stopObservingOwnership();
    static void registerStoreItems(OBRegistry&);
    Ref<OBObject> _itemDescriptionCache;  // an SPUIItemDescriptionCache

    explicit FLBookFlowController(FLLibrary* provider);
    struct Open;
    void waitForLaunch(std::shared_ptr<Open> open);
    void gather(std::shared_ptr<Open> open);
    void decide(std::shared_ptr<Open> open, Ref<OBObject> mini);
    void openNormally(std::shared_ptr<Open> open);
    void pushPresenter(std::shared_ptr<Open> open);
    void finish(const std::shared_ptr<Open>& open, bool opened, Ref<OBError> error, Ref<OBObject> hold);
    // The large-cover path of an open (in place of `replacing` when given) and the open errors' alerts.
    void openWithLargeCover(std::shared_ptr<Open> open, Ref<UXViewController> replacing);
    void presentOpenErrorAlert(UXAlertController* alert);
    void showPDFAlert(std::string_view messageKey, const std::string& name);

    std::vector<Ref<UXViewController>> currentPresenters();
    bool isPresenterAudiobook(UXViewController* presenter);
    void closePresenter_animated_completion(UXViewController* presenter, bool animated, std::function<void()> completion);

    Ref<FLLibrary> _provider;
    Weak<OBObject> _delegate;
    Ref<OBObject> _minifiedPresenter;
    Ref<OBObject> _bookCollectiblePresenter;
    Ref<OBObject> _storePresenter;
    Weak<FLAppLaunchCoordinator> _launchCoordinator;
};
