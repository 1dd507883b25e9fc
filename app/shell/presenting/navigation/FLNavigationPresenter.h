#pragma once
// A presenter stack over one real navigation controller, standing in for the shell's main flow controller
// where one stack without tabs will do: open-book containers are pushed and popped with their cover-to-book animators
// (the cover flying from the library screen's cell when the root is the library screen), completions run
// when the stack shows its new top, and a tap on a book of the library screen opens it through the book
// flow.

#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <vector>

class FLBookFlowController;
class FLLibraryAsset;
class UXImage;
class UXNavigationController;

class FLNavigationPresenter : public UXViewController, public FLPresenting, public UXNavigationControllerDelegate, public FLLibraryScreenHost {
public:
    static Ref<FLNavigationPresenter> makeWithRoot(UXViewController* root);
    FLNavigationPresenter() = default;

    UXNavigationController* navigationStack() const noexcept { return _nav.get(); }
    // The flow a tap on a book opens it through (held weakly).
    void setBookFlow(FLBookFlowController* flow);
    // What the presenter was asked, in order ("push", "pop", "library tab").
    const std::vector<std::string>& heard() const noexcept { return _heard; }
    void setShowingLibrary(bool showing) { _showingLibrary = showing; }
    // The transition of the series push or pop under way (none between them).
    OBObject* seriesTransition() const noexcept { return _seriesTransition.get(); }
    // A cover for the animators when the book and the shelf bring none: a plain board of a book's shape.
    static Ref<UXImage> plainCover();

    // --- FLPresenting -------------------------------------------------------------------------------------
    std::vector<Ref<UXViewController>> presenterChildrenConformingToProtocol(std::string_view protocol) override;
    Ref<UXViewController> presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) override;
    void presenterDismissModalControllerAnimated_completion(bool animated, Done completion) override;
    void presenterDismissOverlay_completion(bool, Done completion) override;
    void presenterEnsureLibraryTabSelected() override { _heard.push_back("library tab"); }
    void presenterPopToRootAnimated_completion(bool animated, Done completion) override;
    void presenterPushViewController_animated_completion(UXViewController* controller, bool animated, Done completion) override;
    void presenterPopToViewController_animated_completiond(UXViewController* controller, bool animated, Done completion) override;
    void presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* replacement,
                                                                               bool animated, Done completion) override;
    void presenterPopViewController_animated_completion(UXViewController* controller, bool animated, Done completion) override;
    bool presenterIsShowingLibrary() override { return _showingLibrary; }
    bool presenterCanOpenBookInCurrentContext(bool) override { return true; }
    // The stack is the selected tab, "library"; other tabs (not shown) may be added.
    void presenterEnumerateTabs(const TabBlock& block) override;
    void presenterPushViewController_tabIdentifier_animated_completion(UXViewController* controller, const std::string& tab, bool animated,
                                                                      Done completion) override;
    bool presenterIsShowingStore() override { return _showingStore; }
    void presenterFinishModalTransitionsWithCompletion(Done completion) override { after(std::move(completion)); }
    void setShowingStore(bool showing) { _showingStore = showing; }
    void addTab(std::string identifier, Ref<UXViewController> tab) { _otherTabs.emplace_back(std::move(identifier), std::move(tab)); }

    // --- UXNavigationControllerDelegate -------------------------------------------------------------------------
    void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController*, bool) override;
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation operation, UXViewController* from, UXViewController* to) override;

    // --- FLLibraryScreenHost (a tap opens the book; the rest is the shell's) -------------------------------------
    void libraryScreen_showAssetWithID_completion(FLLibraryViewController* screen, const std::string& assetID,
                                                  std::function<void(bool)> completion) override;
    // A series opens as the series screen pushed over the library screen, with the series' own transition.
    FLLibraryViewController* libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController* screen, FLLibraryAsset* book,
                                                                      int64_t viewType) override;
    FLLibraryViewController* libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController* screen, bool includeAll) override;
    bool libraryScreen_showStorePageForStoreID(FLLibraryViewController*, const std::string&) override { return false; }
    void libraryScreen_toggleDownloadPausedForBook(FLLibraryViewController*, FLLibraryAsset*) override {}
    void libraryScreen_displayInternetReachabilityErrorAlert(FLLibraryViewController*, bool) override {}
    void libraryScreen_displayStoreConnectionErrorAlert(FLLibraryViewController*, FLLibraryAsset*) override {}

    // --- The pinch's close: an interactive pop driven by the transition; the book flow it opens books
    // through is the flow it hosts ("flowControllers", "VXFlowControllerHosting").
    void presenterPopViewController_withInteractiveTranstioning(UXViewController* controller, OBObject* transition);
    Ref<OBObject> navigationController_interactionControllerForAnimationController(UXNavigationController*, OBObject*) override;
    OBArray flowControllers() const;

    static void obRegister(OBRegistry&);

private:
    void after(Done done);
    Ref<UXNavigationController> _nav;
    Weak<FLBookFlowController> _flow;
    std::vector<std::string> _heard;
    Ref<OBObject> _popInteraction;  // while an interactive pop asks for it
    std::vector<Done> _pending;
    bool _showingLibrary = true;
    bool _showingStore = false;
    std::vector<std::pair<std::string, Ref<UXViewController>>> _otherTabs;
    // The series shown: its item on the regular screen, the regular screen, and the transition under way.
    Ref<FLLibraryAsset> _seriesBook;
    Ref<FLLibraryViewController> _regularScreen;
    Ref<OBObject> _seriesTransition;
};
