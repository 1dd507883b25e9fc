#pragma once
// The top screen of one open textbook. The plug-in makes it and the presenting
// container drives it: `open:` reads the package on the openers' loading queue,
// the read book becomes a document view controller once the view is in a window,
// the opening position decides between a page and the table of contents, the
// container's open animator is told once (at the latest three seconds after the
// load), and `close:` then the close animation's end close the document in two
// stages, the second under the document's read access. Main thread only.
//
// Screens and answers other folders add (toolbar, tables of contents, vantage
// changes, child screens) go in categories of their own, declared below in
// blocks of their own.

#include "app/reader/registry/DXAssetViewController.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/textbook/bookview/HXBookViewDelegate.h"
#include "app/textbook/bookview/HXDisplaySettingsViewControllerDelegate.h"
#include "app/textbook/bookview/HXDocumentPreviewViewControllerDelegate.h"
#include "app/textbook/navigation/HXBookPropertiesProvider.h"
#include "app/textbook/navigation/HXRevealTOCDelegate.h"
#include "app/textbook/navigation/HXSearchViewControllerDelegate.h"
#include "app/textbook/navigation/HXTOCViewControllerDelegate.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/navigation/HXToolbarDelegate.h"
#include "app/textbook/navigation/HXTOCGlossaryMenuPopoverViewControllerDelegate.h"
#include "app/textbook/bookview/HXToolbarThemeDelegate.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverUserModelDelegate.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverViewDelegate.h"
#include "platform/ui/UXPopoverPresentationControllerDelegate.h"
#include "app/textbook/documentview/HXTransitionViewDelegate.h"
#include "app/textbook/notes/cards/HXVynStudyViewControllerDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HXBookDescription;
class HXPagePositionController;
class HXFlowTOCViewController;
class HXModelContentNode;
class HXModelLink;
class HXModelNavigableAnchor;
class HXTOCViewController;
class UXGestureRecognizer;
class HXBookOpener;
class HXDocumentRoot;
class HXDocumentViewController;
class HXModelNode;
class HXNavigationUnit;
class HXPageLocation;
class HXPageSpotHistory;
class GFImage;
class UXImage;
class HXToolbar;
class HXToolbarButton;
class UXButton;
class UXTraitCollection;
class UXKeyCommand;
class UXViewControllerTransitionCoordinatorContext;
class UXPopoverPresentationController;
class UXPresentationController;
class HXVynDocument;
class OBIndexPath;
class OBNotification;
class OBRegistry;
class UXColor;
class UXImageView;
class UXLabel;
class UXLayer;
class UXProgressView;
class UXView;
class VXTheme;

// "FLDefaultAppearanceStyle": the appearance style number, registered as 0.
inline constexpr std::string_view HXDefaultAppearanceStyleKey = "FLDefaultAppearanceStyle";
inline constexpr std::string_view HXBookViewControllerStyleBeforeAutoNightKey = "HXBookViewControllerStyleBeforeAutoNight";
inline constexpr std::string_view HXBookOpenAnimationCompleteNotification = "HXBookOpenAnimationCompleteNotification";
inline constexpr std::string_view HXBookControllerChangeNotification = "kHXPPT_bookControllerChange";
inline constexpr std::string_view HXBookViewControllerOpenFailedTitle = "Unable to open book.";
// How long the open waits for a table of contents to report ready before the animator is told anyway.
inline constexpr double HXBookViewControllerOpenAnimationFallbackSeconds = 3.0;
// The longest opening CFI taken from a URL or a stored record.
inline constexpr size_t HXBookViewControllerMaximumCFILength = 4096;

class HXBookViewController : public UXViewController, public DXAssetViewController, public HXBookViewDelegate,
                             public HXToolbarControllerDelegate, public HXToolbarThemeDelegate,
                             // The contents' delegate, which is also the toolbar delegate.
                             public HXTOCViewControllerDelegate,
                             // The contents button's menu of contents and glossary.
                             public HXTOCGlossaryMenuPopoverViewControllerDelegate,
                             // The split transitions' delegate.
                             public HXTransitionViewDelegate,
                             public HXDisplaySettingsViewControllerDelegate,
                             // The bookmark menu's owner and closer, and its popovers' delegate.
                             public HXBookmarkMenuPopoverUserModelDelegate, public HXBookmarkMenuPopoverViewDelegate,
                             public UXPopoverPresentationControllerDelegate,
                             // The document preview's delegate.
                             public HXDocumentPreviewViewControllerDelegate,
                             // The study cards' host.
                             public HXVynStudyViewControllerDelegate,
                             // The book's properties for the contents, the notes and the share sheet.
                             public HXBookPropertiesProvider,
                             // The search screen's mover to its hits and pages.
                             public HXSearchViewControllerDelegate,
                             // The pull from a page into the chapter browser, which its pan controller drives.
                             public HXRevealTOCDelegate {
public:
    // "initWithBookDescription:"; "initWithBookProofingHelper:" is the same with no description and the helper.
    static Ref<HXBookViewController> makeWithBookDescription(Ref<HXBookDescription> description);
    static Ref<HXBookViewController> makeWithBookProofingHelper(Ref<OBObject> helper);
    void initWithBookDescription(OBObject* description);
    void initWithBookProofingHelper(OBObject* helper);
    ~HXBookViewController() override;

    // --- The reader protocol -----------------------------------------------------------
    void open(bool animated) override;
    void openToLocation_animated(OBObject* location, bool animated) override;
    void close(bool animated) override;
    void saveState() override;
    void assetViewControllerUpdateToolbars() override;
    int64_t assetViewControllerWhitePointAdaptivityStyle() override;
    std::string assetBookType() override;
    Ref<OBObject> asset() override;
    Ref<OBObject> assetViewControllerDelegate() override;
    void setAssetViewControllerDelegate(OBObject* delegate) override;
    Ref<OBObject> contentOpenAnimator() override;
    void setContentOpenAnimator(Ref<OBObject> animator) override;
    void assetViewControllerDidOpenAnimated(bool animated) override;
    void assetViewControllerDidCloseAnimated(bool animated) override;
    void assetViewControllerPrepareForReload() override;
    bool allowsFullScreen() override { return true; }
    bool opensAsync() override { return true; }
    Ref<OBObject> theme() override;

    // --- Opening and closing --------------------------------------------------------------
    void didLoadBook(OBObject* ignored);
    void p_openBook();
    void p_finishBookLoadIfReady();
    void p_finishBookLoad();
    void viewsAreReadyForOpenAnimation();
    void p_bookContentDidLoad();
    void p_kickOffIntroMediaIfNecessary();
    bool p_jumpToLocation(OBObject* location);
    void setPageIndexForProofing(uint64_t index);
    Ref<HXDocumentViewController> documentViewControllerWithDocument(HXVynDocument* document);
    static bool allBodiesExist(HXModelNode* node);
    void closeDocumentWithReadLock(OBObject* ignored);
    void p_cancelBookOpen();
    // Closes through the container, which then runs the error block (the failed-read alert).
    void closeDocument();
    void closeDocumentWithErrorBlock(std::function<void(Ref<OBError>)> errorBlock);
    void bookView_didMoveToWindow(HXBookView* view, UXWindow* window) override;

    // --- The opening position -------------------------------------------------------------
    bool p_hasDestinationPage();
    bool p_wantsToOpenToTOC();
    bool p_isPageLocationValid(HXPageLocation* location);
    bool p_isPageLocationApplicable();
    bool p_restoreToLaunchPage();
    bool p_jumpToFLCFIString(const std::string& cfi);
    static std::string p_HXCFIReaderStringFromFLCFIString(const std::string& cfi);
    bool p_jumpToFragment(const std::string& fragment);
    void p_savePlaceholder();
    void p_placeholderLocationDidChange();
    // The page's navigation unit at its relative page, without history (told as a navigation outside a page
    // jump); false for no such page.
    bool p_showUnitPageForAbsolutePageIndex(uint64_t page);

    // --- Computed values ----------------------------------------------------------------------
    HXDocumentRoot* documentRoot() const;
    Ref<OBObject> navigationModel() const;
    Ref<OBObject> bookspotHistorySlave() const;
    OBObject* documentNavigator() const;  // as the vantage initiator's protocol types it
    Ref<UXColor> defaultBackgroundColor() const;

    // --- Plain accessors ------------------------------------------------------------------------
    HXBookDescription* bookDescription() const noexcept { return mBookDescription.get(); }
    void setBookDescription(Ref<HXBookDescription> description);
    HXVynDocument* hxDocument() const noexcept { return mDocument.get(); }
    HXBookOpener* bookOpener() const noexcept { return mBookOpener.get(); }
    HXDocumentViewController* documentViewController() const noexcept { return mDocumentViewController.get(); }
    void setDocumentViewController(Ref<HXDocumentViewController> controller);
    OBObject* proofingHelper() const noexcept { return mProofingHelper.get(); }
    void setProofingHelper(OBObject* helper);
    OBObject* bookLinkResolver() const noexcept { return mBookLinkResolver.get(); }
    void setBookLinkResolver(Ref<OBObject> resolver) { mBookLinkResolver = std::move(resolver); }
    const std::string& openingCFIOverride() const noexcept { return mOpeningCFIOverride; }
    void setOpeningCFIOverride(std::string cfi) { mOpeningCFIOverride = std::move(cfi); }
    const std::string& openingFragmentOverride() const noexcept { return mOpeningFragmentOverride; }
    void setOpeningFragmentOverride(std::string fragment) { mOpeningFragmentOverride = std::move(fragment); }
    uint64_t openingAbsolutePageIndexOverride() const noexcept { return mOpeningAbsolutePageIndexOverride; }
    void setOpeningAbsolutePageIndexOverride(uint64_t index) { mOpeningAbsolutePageIndexOverride = index; }
    OBObject* openingLocationOverride() const noexcept { return mOpeningLocationOverride.get(); }
    void setOpeningLocationOverride(Ref<OBObject> location) { mOpeningLocationOverride = std::move(location); }
    bool isCompleteBook() const noexcept { return mIsCompleteBook; }
    bool isClosing() const noexcept { return mIsClosing; }
    bool haveCalledDidOpen() const noexcept { return mHaveCalledDidOpen; }
    bool openAnimationDidFinish() const noexcept { return mOpenAnimationDidFinish; }
    bool hasSeenIntroMedia() const noexcept { return mHasSeenIntroMedia; }
    OBObject* introMediaViewController() const noexcept { return mIntroMediaViewController.get(); }
    void setIntroMediaViewController(Ref<OBObject> controller) { mIntroMediaViewController = std::move(controller); }
    bool bookOpenDestinationIsTOC() const noexcept { return _bookOpenDestinationIsTOC; }
    void setBookOpenDestinationIsTOC(bool on) { _bookOpenDestinationIsTOC = on; }
    // A number holding a float from 0 to 1; null until first needed.
    const OBValue& readingProgressHighwaterMark() const noexcept { return _readingProgressHighwaterMark; }
    void setReadingProgressHighwaterMark(OBValue mark) { _readingProgressHighwaterMark = std::move(mark); }
    VXTheme* hxTheme() const noexcept { return mTheme.get(); }
    void setTheme(Ref<VXTheme> theme);
    int64_t styleBeforeAutoNight() const noexcept { return _styleBeforeAutoNight; }
    void setStyleBeforeAutoNight(int64_t style) { _styleBeforeAutoNight = style; }
    OBObject* toolbarController() const noexcept { return mToolbarController.get(); }
    void setToolbarController(Ref<OBObject> controller) { mToolbarController = std::move(controller); }
    UXViewController* visibleViewController() const noexcept { return _visibleViewController.get(); }
    void setVisibleViewController(Ref<UXViewController> controller) { _visibleViewController = std::move(controller); }
    OBObject* flowTocViewController() const noexcept { return mFlowTocViewController.get(); }
    void setFlowTocViewController(Ref<OBObject> controller) { mFlowTocViewController = std::move(controller); }
    OBObject* chapterBrowserController() const noexcept { return mChapterBrowserController.get(); }
    void setChapterBrowserController(Ref<OBObject> controller) { mChapterBrowserController = std::move(controller); }
    OBObject* glossaryViewController() const noexcept { return mGlossaryViewController.get(); }
    OBArray preloadedImages() const { return mPreloadedImages; }
    void setPreloadedImages(OBArray images) { mPreloadedImages = std::move(images); }
    Ref<UXColor> viewBackgroundColor() const;
    void setViewBackgroundColor(Ref<UXColor> color);
    UXView* spinnerView() const noexcept { return mSpinnerView.get(); }
    void setSpinnerView(Ref<UXView> view);

    // --- Vantage changes, status bar, author preview, appearance style and child screens (+Vantage, +AuthorPreview) ---
    void vantageWillChangeBy_reason(OBObject* initiator, const std::string& reason);
    void vantageChangeWasCancelledBy_reason(OBObject* initiator, const std::string& reason);
    void vantageDidChangeBy_reason(OBObject* initiator, const std::string& reason);
    bool p_shouldSendVantageChangedNotificationWithReason(const std::string& reason);
    void setStatusBarBackgroundHidden(bool hidden);
    void setStatusBarBackgroundHidden_animated(bool hidden, bool animated);
    UXLayer* statusBarLayer();
    UXView* statusBarBackground() const noexcept { return _statusBarBackground.get(); }
    void setStatusBarBackground(Ref<UXView> view) { _statusBarBackground = std::move(view); }
    void p_updateStatusBarBackground(bool useTheme);
    Ref<UXLayer> createAndInsertStatusBarBackgroundLayerForView_coversView(UXView* view, bool covers);
    void p_setupStatusBarBackgroundLayerForView(UXView* view);
    void p_teardownStatusBarBackgroundLayer();
    UXLayer* statusBarBackgroundStagingLayer() const noexcept;
    void stageProxyAndHideStatusBar();
    void cleanupProxyAndShowStatusBar();
    Ref<OBObject> actionForLayer_forKey(UXLayer* layer, const std::string& key);
    bool settingToolbarHidden() const noexcept { return _settingToolbarHidden; }
    void setSettingToolbarHidden(bool on) { _settingToolbarHidden = on; }
    bool impl_prefersStatusBarHidden();
    UXViewController* impl_childViewControllerForStatusBarHidden();
    UXViewController* impl_childViewControllerForStatusBarStyle();
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyleLightContent; }
    void impl_viewDidLayoutSubviews();
    void p_layoutStatusBarBackground();
    void p_makeVisibleViewController_reason(UXViewController* controller, const std::string& reason);
    void p_showProofingPreview();
    void p_hideProofingPreview();
    void p_proofingFailed(int64_t status);
    void proofingHelper_changedStatus(OBObject* helper, int64_t status);
    void proofingHelper_didSyncAsset_withPath_progress(OBObject* helper, OBObject* asset, const std::string& path, double progress);
    void proofingHelper_didFailAsset_withPath_progress(OBObject* helper, OBObject* asset, const std::string& path, double progress);
    UXView* proofingScrimView() const noexcept { return mProofingScrimView.get(); }
    UXProgressView* proofingProgressView() const noexcept { return mProofingProgressView.get(); }
    UXImageView* proofingPreviewView() const noexcept { return mProofingPreviewView.get(); }
    bool supportsPinchToClose();
    double pinchToCloseScaleDampening() { return 1.0; }
    double pinchToCloseMinimumScale() { return 0.0; }
    int64_t appearanceStyle();
    void setAppearanceStyle(int64_t style);
    void applyAppearanceStyle(int64_t style);
    void impl_applyAppearanceStyle(int64_t style);
    Ref<OBObject> themeForStyle(int64_t style);
    UXView* transitionContentView();
    Ref<UXColor> transitionContentBackgroundColor();
    bool impl_shouldAutorotate();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void p_addViewControllerInFront_reason(UXViewController* controller, const std::string& reason);
    void p_addViewControllerInBack(UXViewController* controller) { p_addViewControllerInBack_animated(controller, false); }
    void p_addViewControllerInBack_animated(UXViewController* controller, bool animated);
    void p_removeViewController(UXViewController* controller);
    bool disallowRotate() const noexcept { return _disallowRotate; }
    void setDisallowRotate(bool on) { _disallowRotate = on; }
    bool presentingGlossary() const noexcept { return _presentingGlossary; }
    void setPresentingGlossary(bool on) { _presentingGlossary = on; }
    bool transitioningTOCSize() const noexcept { return _transitioningTOCSize; }
    void setTransitioningTOCSize(bool on) { _transitioningTOCSize = on; }
    static void obRegisterVantage(OBRegistry&);
    static void obRegisterAuthorPreview(OBRegistry&);

    // --- Themes, automatic night mode and the display settings' answers (HXBookViewController+Appearance.cpp) ---
    // The theme of each appearance style, keyed by the style number's decimal text; made once.
    static const OBDictionary& themeMap();
    bool shouldShowFontResizeControls(OBObject* settings) override;
    bool shouldShowFlowModeSwitch(OBObject* settings) override;
    bool shouldShowThemeControls(OBObject* settings) override;
    bool autoNightModeEnabled(OBObject* settings) override;
    bool flowModeEnabled(OBObject* settings) override;
    void displaySettingsControllerDidChangeFontSize_toFlowSizeScale(OBObject* settings, double scale) override;
    void displaySettingsControllerDidChangeFlowMode(OBObject* settings) override;
    void displaySettingsController_willChangeStyle(OBObject*, int64_t) override {}
    void displaySettingsController_didChangeStyle(OBObject* settings, int64_t style) override;
    void displaySettingsController_didChangeAutoNightMode(OBObject* settings, bool on) override;
    void _enableAutoNightMode();
    void _disableAutoNightMode();
    void _updateAppearanceFromLightLevelController(FLLightLevelController* controller);
    void p_updateFromTheme();
    // The style automatic night mode returns to: a day style (0 to 2), else the white page.
    static int64_t dayStyleOrWhite(int64_t style);
    // The light level automatic night mode follows: the shared one unless set (tests give one over a feed).
    FLLightLevelController* lightLevelController() const;
    void setLightLevelController(FLLightLevelController* controller);
    OBObject* displaySettingsViewController() const noexcept { return mDisplaySettingsViewController.get(); }
    void setDisplaySettingsViewController(Ref<OBObject> controller) { mDisplaySettingsViewController = std::move(controller); }
    static void obRegisterAppearance(OBRegistry&);

    // --- Update alerts and annotation permissions (HXBookViewController+UpdateAlerts.cpp) ---
    void p_alertUserAboutAnnotationBehavior();
    void p_alertUserAboutDenyingBookmarkEditing();
    void p_alertUserAboutCrispelUpdate();
    bool p_shouldAlertAboutCrispelUpdate();
    void p_postponeAlertForCrispelUpdate();
    void p_closeBookAndGoToStoreForCrispelUpdate();
    void p_closeBookAndGoToStorePageForBook();
    std::string p_crispelUpdateAlertDateKey();
    std::string p_crispelUpdateAlertAttemptsKey();
    // At most one alert once the book has opened: the annotations', else a thinned book's update, else the
    // store's mark of a book sent for its update is cleared.
    void p_offerAlertAfterOpen();
    static void obRegisterUpdateAlerts(OBRegistry&);

    // --- Toolbar contents, title, navigation overlay and load spinner (HXBookViewControllerToolbar.cpp) ---
    Ref<HXToolbarButton> p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
        const std::string& imageName, OBObject* target, OBSel action, bool leftmost, bool rightmost, bool flippedInRTL);
    Ref<HXToolbarButton> p_toolbarButtonWithTitle_target_action_isLeftmost_isRightmost(
        const std::string& title, OBObject* target, OBSel action, bool leftmost, bool rightmost);
    Ref<UXButton> toolbarButtonWithTitle_margin_minWidth_target_action_isModal(
        const std::string& title, GFFloat margin, GFFloat minWidth, OBObject* target, OBSel action, bool modal);
    // An empty hook the factory calls for each button it makes from an image; the screen reader's layer labels
    // the button there. Dispatched.
    void p_applyAccessibilityLabelForButton_withImageNamed(UXButton* button, const std::string& imageName);
    HXToolbarButton* closeDocumentButton();
    Ref<OBObject> buyButtonItem();
    bool p_showBuyButton();
    bool p_isSampleBook() const;
    bool p_isPreorderBook() const;
    bool isBookEpub() override;
    bool p_shouldShowAppearanceImage();
    HXToolbarController::Entries leftToolbarItems(bool compactWidth);
    HXToolbarController::Entries rightToolbarItems(bool compactWidth);
    // The close's 0.15-second fade of the toolbar and the status-bar background; `done` runs at its end.
    void p_fadeToolbarForClose(std::function<void()> done);
    void p_requestCloseWithErrorBlock(std::function<void(Ref<OBError>)> errorBlock);
    void closeTOC();
    void runPreloadOptimizations();
    void setApplicationToolbarHiddenFromMode_toMode_animated(int64_t from, int64_t to, bool animated);
    void showCoverPage() {}
    void showIntroMedia() {}
    void showGlossaryView() {}
    // The buttons whose screens come later: their actions answer nothing yet.
    bool setupLoadSpinner();
    void hideLoadSpinner();
    void p_updateCenterTitle();
    void setCenterTitleForCurrentNavigationUnit();
    void p_setCenterTitleForTOC();
    void p_setCenterTitleForNavigationUnit(HXNavigationUnit* unit);
    void p_setCenterTitleToBookTitle();
    void p_loadToolbar();
    void p_loadTitleLabel();
    void p_loadNavigationOverlay();
    GFRect p_navigationOverlayFrame();
    void p_setNavigationOverlayHidden_animated_autoHides(bool hidden, bool animated, bool autoHides);
    void hideNavigationHistory();
    void pAutoHideNavOverlay();
    bool bookmarksShouldBeVisible() const noexcept { return _settingToolbarHidden; }
    bool isCompactWidth() const;
    UXButton* closeTOCButton() const;
    UXButton* notesToolbarButton() const;
    UXButton* tocGlossaryButton() const;
    UXButton* searchToolbarButton() const;
    UXButton* bookmarkToolbarButton() const;
    UXButton* displaySettingsToolbarButton() const;
    OBObject* navigationOverlay() const noexcept { return navigationOverlayView.get(); }
    OBObject* titleLabelToolbar() const noexcept { return mTitleLabelToolbar.get(); }
    UXLabel* titleLabel() const noexcept { return mTitleLabel.get(); }
    // HXToolbarControllerDelegate
    bool shouldAutohideToolbar() override;
    bool impl_shouldAutohideToolbar();
    bool shouldShowChapterTitle() override;
    void willSetToolbarHidden_animated(bool hidden, bool animated) override;
    void settingToolbarHidden_animated(bool hidden, bool animated) override;
    void didSetToolbarHidden_animated(bool hidden, bool animated) override;
    // HXToolbarThemeDelegate
    Ref<UXColor> foregroundTintColorForToolbar(HXToolbar* toolbar) override;
    Ref<UXColor> backgroundColorForToolbar(HXToolbar* toolbar) override;
    Ref<UXColor> titleColorForToolbar(HXToolbar* toolbar) override;
    bool toolbarIsTranslucent(HXToolbar* toolbar) override;
    GFFloat contentHeightForToolbar(HXToolbar* toolbar) override;
    // HXToolbarDelegate
    void setCenterTitle(const std::string& title) override;
    void showToolbarAnimated(bool animated) override;
    void impl_showToolbarAnimated(bool animated);
    void hideToolbarAnimated(bool animated) override;
    bool isToolbarHidden() override;
    void userWillInteractInToolbar() override;
    void userDidInteractInToolbar() override {}
    GFFloat toolbarHeight() override;
    void statusBarVisiblityWillChangeTo(bool hidden) override;
    bool useWhiteTheme() override;
    void textForPagesLeftInChapterDidChangeTo(const std::string& text) override;


    // --- The glossary, full-screen notes and study cards over the book (HXBookViewController+Screens.cpp) ---
    bool p_ensureGlossaryViewController();
    void p_unloadGlossaryViewControllerIfHiding();
    void p_showGlossary();
    void impl_p_showGlossary();
    void showGlossary(OBObject* sender) override;
    void showGlossaryEntry(OBObject* entry);
    void showGlossaryEntryAtPath(const std::string& path);
    void hideGlossaryWithDestinationViewController(UXViewController* destination);
    void impl_hideGlossaryWithDestinationViewController(UXViewController* destination);
    void hideGlossaryWithDestinationViewController_animated(UXViewController* destination, bool animated);
    bool isGlossaryVisible();
    bool isGlossaryPresenting();
    Ref<OBObject> animationControllerForDismissedController(UXViewController* dismissed);
    bool isGlossaryHiding() const noexcept { return mHidingGlossary; }
    OBObject* notesFullscreenViewController();
    void p_clearNotesFullscreenViewController();
    bool isNotesFullscreenVisible();
    bool isNotesHiding() const noexcept { return mHidingNotesVC; }
    void showFullscreenNotesView(OBObject* sender);
    void impl_showFullscreenNotesView(OBObject* sender);
    void hideFullscreenNotesView_andSearchForText_completion(OBObject* destination, const std::string& text,
                                                             std::function<void(bool)> completion);
    void hideFullscreenNotesView_andSearchForText_animated_completion(OBObject* destination, const std::string& text,
                                                                      bool animated, std::function<void(bool)> completion);
    void impl_hideFullscreenNotesView_andSearchForText_animated_completion(OBObject* destination, const std::string& text, bool animated, std::function<void(bool)> completion);
    void navigateFromNotesViewToAnchorInDVC_completion(OBObject* anchor, std::function<void()> completion);
    OBObject* studyViewController() const noexcept { return mStudyViewController.get(); }
    bool isStudyViewControllerVisible();
    void loadStudyViewControllerForAnimation(bool ignored);
    void showStudyCardsForNavigationUnit_useChapterTitle(OBObject* unit, const std::string& title);
    void studyViewControllerIsDone(HXVynStudyViewController* study) override;
    void p_unloadStudyViewController();
    int64_t studyViewController_pageNumberForAnnotation(HXVynStudyViewController*, OBObject* annotation) override;
    std::string studyViewController_pageNumberStringForAnnotation(HXVynStudyViewController*, OBObject* annotation) override;
    Ref<OBObject> studyViewController_storageForCFI(OBObject* study, const std::string& cfi);
    bool canTrustCalculatedPageNumbers();
    uint64_t pageNumberForAnnotation(OBObject* annotation);
    std::string pageNumberStringForAnnotation(OBObject* annotation);
    uint64_t absolutePageIndexForCFI(const std::string& cfi);
    Ref<OBObject> storageForCFI(const std::string& cfi);
    // Released while off screen: the glossary and notes screens are made again on demand.
    void p_releaseHiddenScreensOnMemoryWarning();
    static void obRegisterScreens(OBRegistry&);


    // --- Links, previews, search results, book properties and reveal-TOC (HXBookViewController+Links.cpp) ---
    bool followAnchor_pulse(OBObject* anchor, bool pulse);
    void willFollowAnchor_pulse(OBObject* anchor, bool pulse);
    bool followLink(OBObject* link);
    bool followLink_animated(OBObject* link, bool animated);
    Ref<OBObject> anchorFromLink(OBObject* link);
    void followAbsolutePageIndex(uint64_t index);  // also "navigateToAbsolutePageIndex:"
    void navigateToAbsolutePageIndex(uint64_t index) override { followAbsolutePageIndex(index); }
    void navigateToSearchResult(HXModelNavigableAnchor* anchor) override;
    void showGlossaryViewWithAnchor(OBObject*) {}
    void navigationUnitDidChange(OBObject*) {}
    void recordOutgoingMajorNavigationJump();
    void willJumpToTOC() override;
    void updateNavigationAffordances();
    void willJumpToPageLocation(OBObject* location);
    void didJumpToPageLocation(OBObject* location);
    void searchFinished_completion(bool animated, std::function<void()> completion) override;
    OBObject* viewControllerForPresentModally();
    Ref<UXViewController> previewViewControllerForSearchController_absolutePageIndex(OBObject* search, uint64_t index) override;
    Ref<UXViewController> previewViewControllerForSearchController_storageAnchor(OBObject* search,
                                                                               HXModelNavigableAnchor* anchor) override;
    bool bookIsPaginatedForPortrait() override;
    bool bookIsPaginatedForLandscape() override;
    bool allowCopy() override;
    Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject* annotation) override;
    Ref<OBObject> activityItemProviderWithCachedAnnotations(const std::vector<Ref<OBObject>>& annotations) override;
    Ref<OBObject> htmlGeneratorWithAnnotations(const std::vector<Ref<OBObject>>& annotations) override;
    std::string annotationID() override;
    bool canRevealTOC() override;
    void willRevealTOC() override;
    UXView* unmovingViewForRevealingTOC() override;
    GFRect pageTargetRectForRevealingTOC() override;
    void revealTOCByAmount(double fraction) override;
    void revealTOCAnimated_duration(bool animated, double duration) override;
    void unrevealTOCAnimated_duration(bool animated, double duration) override;
    void didRevealTOC() override;
    void endRevealTOC() override;
    uint64_t p_revealTOCPage() const;
    // The pages follow an anchor: through their navigator, else the least follow.
    bool p_followAnchorInPages(OBObject* anchor, bool pulse);
    bool p_followAnchorWithoutNavigator(OBObject* anchor);
    void p_layoutCanvasNow();
    Ref<OBObject> p_storageAnchorForAbsolutePageIndex(uint64_t index);
    // The chapter browser when it is the selected contents, the only one the pan reveals.
    HXTOCViewController* p_revealingChapterBrowser();
    static void obRegisterLinks(OBRegistry&);

    // --- Pages and contents switching (HXBookViewController+TOC.cpp) ---------------------------
    // The tables of contents, made on first use: the chapter browser for fixed-layout books only.
    HXTOCViewController* p_chapterBrowserControllerMakingIfNeeded();
    HXFlowTOCViewController* p_flowTocViewControllerMakingIfNeeded();
    bool p_isTOCViewController(UXViewController* controller);
    HXTOCViewController* p_selectedTocViewController();
    HXTOCViewController* p_unselectedTocViewController();
    bool shouldKeepTOCInBackground(UXViewController* controller);
    void p_setVisibleViewControllerToViewController_reason(UXViewController* controller, const std::string& reason);
    void p_showDVCInFront();     // "p_showDVC"
    void impl_p_showDVCInFront();
    void p_showDVCAnimated_withLink(bool animated, OBObject* link);  // the link a model link, or none
    void impl_p_showDVCAnimated_withLink(bool animated, OBObject* link);
    void p_insertDVCBehind();    // "p_insertDVCInBack"
    void p_insertDVCInBackAnimated(bool animated);
    void showTOC() override;
    void impl_showTOC();
    void hideTOC();
    void removeTOC();
    void putTOCInBack();
    void p_updateTOCForUpcomingPresentationModeChange();
    void p_updateTOCForPresentationModeChange();
    bool isTOCButtonApplicable() override;
    bool isTOCVisible();
    bool isDisallowRotate() const noexcept { return _disallowRotate; }
    void transitionWillBegin(HXTransitionView* transition) override;
    void transitionWillFinish(HXTransitionView*) override {}
    void transitionDidFinish(HXTransitionView* transition) override;
    void handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer);
    bool navigateToAnchorInDVC_pulse(OBObject* anchor, bool pulse);
    bool navigateToAnchorInDVC(OBObject* anchor) { return navigateToAnchorInDVC_pulse(anchor, true); }
    bool navigateToLinkInDVC(HXModelLink* link);
    // The chapter a link points into, OBNotFound when the book does not hold it.
    uint64_t p_chapterIndexOfLink(HXModelLink* link);
    bool p_shouldShowShroudForVisibleSize(GFSize size);
    void p_buildIntroMediaViewController();
    void p_setupCanvasExitTransformController();
    OBObject* canvasExitFreeTransformController() const noexcept { return mCanvasExitTransformController.get(); }
    // The table-of-contents delegate answers.
    uint64_t absolutePageIndexForTileEntry(OBObject* entry) override;
    uint64_t maxAbsolutePageIndexForNodeAtTileEntry(OBObject* entry) override;
    void showPageForModelLink_animated(OBObject* link, bool animated) override;
    void didTransitionFromViewController_toTOCViewController(UXViewController* from, HXTOCViewController* toc) override;
    void TOCViewControllerDidShowIntroMedia(HXTOCViewController*) override { mHasSeenIntroMedia = true; }
    void TOCViewControllerDidShowChapter(HXTOCViewController*) override {}
    // A book opening on its contents is ready for the open animation once they are.
    void tocIsReadyToPresent(HXTOCViewController*) override {
        if (_bookOpenDestinationIsTOC) viewsAreReadyForOpenAnimation();
    }
    Ref<OBObject> currentPresentationType() override;
    void introMediaControllerMoviePlayerWillShowControls() override;
    void introMediaControllerMoviePlayerWillHideControls() override;
    bool tocViewControllerMayBeShrouded(HXTOCViewController* toc) override;
    static void obRegisterTOC(OBRegistry&);
    // --- The chapter browser's answers and content-node preloading (HXBookViewController+ChapterBrowser.cpp) ---
    // Every message takes the asking browser first; it is used only where said.
    Ref<OBObject> documentRootForChapterBrowserController(OBObject* browser);
    Ref<OBObject> navigationUnitForChapterBrowserController_chapterIndex(OBObject* browser, uint64_t chapter);
    Ref<OBObject> presentationTypeForChapterBrowserController(OBObject* browser);
    Ref<OBObject> introMediaViewControllerForChapterBrowserController(OBObject* browser);
    uint64_t chapterCountForChapterBrowserController(OBObject* browser);
    Ref<OBObject> chapterBrowserController_tocTileModelAtIndex(OBObject* browser, uint64_t index);
    GFRect chapterBrowserController_rectForRelativePageIndex_chapterIndex(OBObject* browser, uint64_t page, uint64_t chapter);
    GFRect chapterBrowserController_targetRelativeRectForRelativePoint_atPageIndex_chapterIndex(OBObject* browser, GFPoint point,
                                                                                               uint64_t page, uint64_t chapter);
    GFRect chapterBrowserController_targetRelativeRectForPoint_atPageIndex_chapterIndex(OBObject* browser, GFPoint point,
                                                                                       uint64_t page, uint64_t chapter);
    Ref<OBObject> canvasScrollViewForChapterBrowserController(OBObject* browser);
    uint64_t chapterBrowserController_relativePageIndexForLink(OBObject* browser, OBObject* link);
    bool chapterBrowserController_isCurrentlyDisplayedPageForRelativePageIndex_andChapterIndex(OBObject* browser, uint64_t page,
                                                                                               uint64_t chapter);
    std::string chapterBrowserController_pageNumberStringForRelativePageIndex_andChapterIndex(OBObject* browser, uint64_t page,
                                                                                              uint64_t chapter);
    void chapterBrowserController_updateTitleForChapterIndex(OBObject* browser, uint64_t chapter);
    Ref<OBObject> chapterBrowserController_previewViewControllerForModelLink(OBObject* browser, OBObject* link);
    Ref<UXViewController> previewViewControllerForTOC_modelLink(HXTOCViewController* toc, OBObject* link) override;
    Ref<OBObject> chapterBrowserController_previewViewControllerForNavigableAnchor(OBObject* browser, OBObject* anchor);
    bool chapterBrowserController_navigateToLinkInDVC(OBObject* browser, OBObject* link);
    Ref<OBObject> presentingViewControllerForChapterBrowserController(OBObject* browser);
    bool isCompactWidthForChapterBrowserController(OBObject* browser);
    bool isCompactHeightForChapterBrowserController(OBObject* browser);
    bool isTwoUpForChapterBrowserController(OBObject* browser);
    bool isLastPageInChapterForChapterBrowserController_pageIndex_chapterIndex(OBObject* browser, uint64_t page, uint64_t chapter);
    bool isSinglePageInChapterForChapterBrowserController_chapterIndex(OBObject* browser, uint64_t chapter);
    bool chapterBrowserController_shouldShowShroudForVisibleSize(OBObject* browser, GFSize size);
    // A thumbnail transition: its start (a pinch drives it when `freeTransform`), its end and its cancel.
    void chapterBrowserController_willTransitionToPageIndex_chapterIndex_freeTransform(OBObject* browser, uint64_t page,
                                                                                      uint64_t chapter, bool freeTransform);
    void chapterBrowserController_didTransitionToPageIndex_chapterIndex_relativeTargetRect(OBObject* browser, uint64_t page,
                                                                                          uint64_t chapter, GFRect target);
    void chapterBrowserController_cancelledTransitionToPageIndex_chapterIndex(OBObject* browser, uint64_t page, uint64_t chapter);
    void p_updateCanvasWithPendingPageIndexPath();
    OBIndexPath* pendingPageIndexPath() const noexcept { return mPendingPageIndexPath.get(); }
    // The content nodes whose thumbnails show, started and not yet finished.
    void chapterBrowserController_preloadContentNodesForPageRange_chapterIndex(OBObject* browser, OBRange range, uint64_t chapter);
    void cancelPreloadOfContentNodesForChapterBrowserController(OBObject* browser);
    void preloadContentNodesForPageRange_chapterIndex(OBRange range, uint64_t chapter);
    void cancelPreloadOfContentNodes();
    std::vector<Ref<HXModelContentNode>> preloadingContentNodes() const;
    // The table-of-contents members answered with the browser's.
    void setupDVCForTOCController(HXTOCViewController* toc) override;
    void TOCShowToolbarAnimated(bool animated) override;
    void TOCHideToolbarAnimated(bool animated) override;
    static void obRegisterChapterBrowser(OBRegistry&);
    // --- Previews of places in the book (HXBookViewController+Previews.cpp) ---
    // A view controller showing the anchor's place (the document preview, made once and kept), or none.
    Ref<OBObject> previewViewControllerForNavigableAnchor_willPulse(OBObject* anchor, bool willPulse);
    Ref<OBObject> previewViewControllerForModelLink_willPulse(OBObject* link, bool willPulse);
    OBObject* previewController() const noexcept { return _previewController.get(); }
    OBObject* reflowableConfigurationForDocumentPreviewController(HXDocumentPreviewViewController*) override;
    bool isTwoUpForDocumentPreviewController(HXDocumentPreviewViewController*) override;
    GFSize pageSizeForDocumentPreviewController_pagePositionController(HXDocumentPreviewViewController*,
                                                                      HXPagePositionController* positioner) override;
    bool isCompactWidthForDocumentPreviewController(HXDocumentPreviewViewController*) override;
    bool isCompactHeightForDocumentPreviewController(HXDocumentPreviewViewController*) override;
    OBObject* documentNavigatorForDocumentPreviewController(HXDocumentPreviewViewController*) override;
    static void obRegisterPreviews(OBRegistry&);

    // --- Bookmarks and the page history (HXBookViewController+Bookmarks.cpp) ---------------------------
    bool isCurPageBookmarked();
    bool isPageBookmarked(uint64_t absolutePageIndex) override;
    bool isPhysicalPageBookmarked(uint64_t absolutePageIndex) { return isPageBookmarked(absolutePageIndex); }
    bool isPageInfoBookmarked(OBObject* pageInfo) override;
    uint64_t currentAbsolutePageIndex();
    uint64_t currentAbsolutePageIndexForBookmarks() override;
    Ref<OBObject> currentPageInfoForBookmarks() override;
    bool isBookmarkApplicable() override;
    bool isAnnotationWriteEnabled() override;
    bool isBookPortraitOnly() override;
    Ref<OBObject> bookmarkFetchedResultsController() override;
    Ref<OBObject> cachedAnnotationForFetchedObject(OBObject* record) override;
    void addRemoveBookmarkCurrentPage() override;
    void removeBookmark(OBObject* bookmark) override;
    void denyBookmarkEdit() override;
    Ref<UXViewController> previewViewControllerForBookmarkMenuPopover_annotation(OBObject* popover, OBObject* annotation) override;
    // Dispatched: the accessibility category replaces both.
    void currentPageIsBookmarked(bool bookmarked) override;
    void impl_currentPageIsBookmarked(bool bookmarked);
    void updateBookmarkButton() override;
    void recordCurrentLocationInHistory();
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) override;
    void p_observeNavigationHistory();
    void p_navigationHistoryDidChange(OBNotification* notification);
    std::string pageNumberStringForLocation(OBObject* location);
    std::string sectionTitleStringForLocation(OBObject* location);
    OBValue sectionNumberStringForLocation(OBObject* location);
    Ref<GFImage> thumbnailImageForAbsolutePageIndex(uint64_t index);
    bool hasThumbnailImageForAbsolutePageIndex(uint64_t index);
    static void obRegisterBookmarks(OBRegistry&);

    // --- Popovers and the HUD (HXBookViewController+Popovers.cpp) ---------------------------------------
    // A popover is open while its controller is kept (search: while its view is in a window).
    void showDisplaySettingsPopover();
    void dismissDisplaySettings(bool animated);
    void p_displaySettingsDidHide();
    void showSearchPopover();
    void showSearchPopoverWithText(const std::string& text);  // empty: no text given
    void showSearchPopoverFromButton(OBObject* button);
    void showSearchPopoverFromButton_withText(OBObject* button, const std::string& text);
    void dismissSearchPopover_completion(bool animated, std::function<void()> completion);
    void p_searchDidHide();
    bool p_isSearchVisible() const;
    void showTOCGlossaryPopover();
    void showTOCGlossaryPopoverFromButton(OBObject* button);
    void dismissTOCGlossaryView(bool animated);
    void p_TOCGlossaryPopoverDidHide();
    void showBookmarkMenu(bool animated);
    void p_showBookmarkMenu();
    void p_dismissBookmarkMenu();
    void p_showBookmarkPopoverFromButton_animated(OBObject* button, bool animated);
    void dismissBookmarkMenu_completion(bool animated, std::function<void()> completion) override;
    void p_bookmarkPopoverDidHide();
    void dismissActivePopover();
    void dismissActivePopoverIsTransitioning(bool transitioning);
    std::vector<Ref<UXView>> p_popoverPassthroughViews();
    OBArray impl_popoverPassthroughViews();
    OBObject* TOCGlossaryViewController() const noexcept { return mTOCGlossaryViewController.get(); }
    OBObject* bookmarkViewController() const noexcept { return mBookmarkViewController.get(); }
    OBObject* searchViewController() const noexcept { return _searchViewController.get(); }
    void prepareForPopoverPresentation(UXPopoverPresentationController* controller) override;
    Ref<UXViewController> presentationController_viewControllerForAdaptivePresentationStyle(UXPresentationController* controller,
                                                                                             int64_t style);
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* controller) override;
    void popoverPresentationController_willRepositionPopoverToRect_inView(UXPopoverPresentationController* controller, GFRect* rect,
                                                                           OBObject* view);
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController* controller) override;
    int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController* controller,
                                                                              UXTraitCollection* traits) override;
    void showHUDForVendor(OBObject* vendor);
    void hideHUDForVendor(OBObject* vendor);
    void temporarilySetHUDViewHidden(bool hidden);
    GFRect frameForHUDFromVendor(OBObject* vendor);
    void p_hideHUDView();
    UXView* HUDOverlayView() const noexcept { return _HUDOverlayView.get(); }
    static void obRegisterPopovers(OBRegistry&);

    // --- Size transitions, toolbar button states and key commands (HXBookViewController+SizeTransitions.cpp) ---
    void impl_willTransitionToTraitCollection(UXTraitCollection* traits, OBObject* coordinator);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    // The items for the width, then which buttons work; without traits, this controller's own width.
    void p_updateToolbarButtonStates();
    void p_updateToolbarButtonStatesWithTraits(UXTraitCollection* traits);
    bool disableRotationEdgeClip();
    bool impl_canBecomeFirstResponder() { return true; }
    // Empty unless the page canvas has the keyboard focus.
    std::vector<Ref<UXKeyCommand>> impl_keyCommands();
    void nextPageKeyCommand(OBObject* command);
    void previousPageKeyCommand(OBObject* command);
    void nextChapterKeyCommand(OBObject* command);
    void previousChapterKeyCommand(OBObject* command);
    void bookmarkKeyCommand(OBObject* command);
    void adjustFontKeyCommand(OBObject* command);
    void searchKeyCommand(OBObject* command);
    static void obRegisterSizeTransitions(OBRegistry&);

    // --- Layout pass and the title toolbar (HXBookViewController+Layout.cpp) -----------------------------
    void impl_viewWillLayoutSubviews();
    // The overlay's place and the title toolbar, run by the layout pass after the status-bar strip.
    void p_layoutNavigationOverlayAndTitle();
    void p_updateTitleLabelToolbarVisible_animated(bool visible, bool animated);
    void p_syncActionlessBookmarkToolbarButtonFrame();
    void p_syncCenterTitleFrameIfNecesssary();
    void updatePageNumberWidth();
    UXView* actionlessBookmarkButton() const noexcept { return dynamic_cast<UXView*>(mActionlessBookmarkButton.get()); }
    static void obRegisterLayout(OBRegistry&);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXBookViewController();

private:
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_didReceiveMemoryWarning();
    void p_cleanupAfterViewUnload();
    Ref<VXTheme> p_themeForAppearanceStyle();
    void p_resumeFontLoading();
    void p_endBookOpeningLayout();
    void p_finishOpenOnDocumentView(bool proofing);
    bool p_expectsAnnotationController() const;
    // The pending three-second perform and the opener's completion check this token: cancelled at close and in dealloc.
    void p_cancelPendingOpenWork();
    void p_scheduleOpenAnimationFallback();
    void p_showFailedOpenAlert();
    // The read failed: the opener's error, kept for the error block.
    void p_closeAfterFailedRead(Ref<OBError> error);
    // Where the author of a preview was: the desktop's chapter, else its page (OBNotFound for none).
    struct ProofingTarget {
        std::string chapterGUID;
        uint64_t pageIndex = OBNotFound;
        bool empty() const noexcept { return chapterGUID.empty() && pageIndex == OBNotFound; }
    };
    ProofingTarget p_proofingTarget() const;
    void p_finishCompleteBookLoad(const ProofingTarget& target);
    void p_handOverIntroMediaAfterOpen();
    // Opens a complete book at the author's place; a place the book does not have opens its contents.
    void p_openCompleteBookAtProofingTarget(const ProofingTarget& target);
    // The first of `cfi`, `anchor` and `pageOffset` the location answers becomes the matching override.
    void p_takeOpeningTarget(OBObject* location);
    // Where the pages go once the position is chosen: the least form of the anchor navigation.
    bool p_navigateToContentNode(OBObject* node, uint64_t absolutePageIndex);
    // Overrides from URLs and stored records that cannot name a place here count as unset.
    void p_discardUnusableOverrides();
    void p_recordBookspot(uint64_t page, OBRange range, const std::string& storage, const std::string& node);
    bool p_preparePages();
    void p_finishSampleLoad(const ProofingTarget& target);
    // The seams by name: a message to a collaborator another folder builds, sent when it answers.
    bool p_showTOC();
    void p_hideTOC();
    void p_showDVC();
    void p_insertDVCInBack();
    OBObject* annotationController() const;
    // Pages and contents switching: the zoom into the thumbnail, the end of the pinch, following a link.
    void p_zoomPageIntoThumbnail(HXTOCViewController* browser);
    void p_finishPinchToTOC(bool reversed);
    bool p_followLinkInDVC(HXModelLink* link);
    // The node's navigation unit at the node's first page (the unit's first before a reflowable book is paginated).
    bool p_showContentNode(HXModelContentNode* node);
    void p_giveFlowTOCPagination();
    // The pinch-to-close set up, the selected contents shrouded and removed unless kept behind.
    void p_settleTOCBehindPages();
    void p_forwardIntroMediaControls(const char* selector);
    // A transition view under the toolbar, so the toolbar stays on top.
    void p_insertBelowToolbar(UXView* face);
    // Where the split transition parts the flow contents: the bottom of the current lesson's row; not a number while
    // a reflowable book has no page numbers yet (its place in the contents is not known).
    double p_splitPositionForCurrentLesson(HXFlowTOCViewController* flow);

    // The book's store item ID, empty for a book not from the store; the two alerts of a book that needs an update.
    std::string p_storeItemID() const;
    bool p_isStoreBook() const;
    void p_presentNewVersionAlert(const char* message);

    // The toolbar's helpers (HXBookViewControllerToolbar.cpp).
    HXToolbarController* hxToolbarController() const;
    static Ref<UXImage> p_toolbarImageNamed(const std::string& name);
    // Popovers: the common presentation from a toolbar button, the bookmark menu's navigation controller,
    // and the navigation overlay moved to its frame (above a HUD or back).
    void p_presentPopover_fromButton_animated_completion(UXViewController* presented, OBObject* button, bool animated,
                                                         std::function<void()> completion);
    UXViewController* p_bookmarkNavigationController() const;
    void p_moveNavigationOverlay(double duration, std::function<void()> done);
    // Size transitions' steps.
    void p_shroudTOCBehindPages();
    void p_bookViewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    void p_bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    void p_bookViewWillAnimateRotationToSize_withContext(GFSize size, UXViewControllerTransitionCoordinatorContext* context);
    void p_bookViewDidAnimateRotationToSize_withContext(GFSize size, UXViewControllerTransitionCoordinatorContext* context);
    void p_bookViewDidRotateTransitionToSize_withContext(GFSize size, UXViewControllerTransitionCoordinatorContext* context);
    void p_bookViewDidTransitionToSize_withContext(GFSize, UXViewControllerTransitionCoordinatorContext*) {}
    bool p_canvasHasKeyboardFocus();
    void p_navigateByBookDirection_granularity(int64_t direction, int64_t granularity);
    // The book's page history; none before the pages are made.
    Ref<HXPageSpotHistory> p_pageHistory() const;
    bool p_tocIsVisible() const;
    void p_makeLeftButtons();
    void p_makeRightButtons(bool compactWidth);
    uint64_t _navigationOverlayAutoHideGeneration = 0;

    // Fields, in the class's declaration order.
    Ref<HXBookDescription> mBookDescription;
    Ref<HXVynDocument> mDocument;
    Ref<HXBookOpener> mBookOpener;
    Weak<OBObject> mAssetViewControllerDelegate;
    Ref<OBObject> mToolbarController;
    Ref<UXImageView> mProofingPreviewView;
    Ref<UXProgressView> mProofingProgressView;
    Ref<UXView> mProofingScrimView;
    Ref<UXView> mSpinnerView;
    Ref<HXDocumentViewController> mDocumentViewController;
    Ref<OBObject> mFlowTocViewController;
    Ref<OBObject> mStudyViewController;
    Ref<OBObject> mChapterBrowserController;
    Ref<OBObject> mGlossaryViewController;
    Ref<OBObject> mNotesFullscreenViewController;
    Ref<OBObject> mBookmarkViewController;
    Ref<OBObject> mTOCGlossaryViewController;
    Ref<OBObject> mDisplaySettingsViewController;
    Ref<OBObject> mDebugPopover;
    Ref<OBObject> mActivePopover;
    Ref<OBObject> mCanvasExitTransformController;
    Ref<OBObject> mCanvasExitTransformDelegate;
    Ref<OBIndexPath> mPendingPageIndexPath;
    Ref<OBObject> mProofingHelper;
    Ref<OBObject> mBookLinkResolver;
    std::string mOpeningCFIOverride;
    std::string mOpeningFragmentOverride;
    uint64_t mOpeningAbsolutePageIndexOverride = OBNotFound;
    Ref<OBObject> mOpeningLocationOverride;
    bool mHaveCalledDidOpen = false;
    bool mOpenAnimationDidFinish = false;
    bool mIsClosing = false;
    bool mHasSeenIntroMedia = false;
    Ref<OBObject> mIntroMediaViewController;
    bool mIsCompleteBook = true;
    Weak<OBObject> mTOCToDocumentViewTransitionView;
    Weak<OBObject> mDocumentToTOCViewTransitionView;
    Ref<OBObject> mTOCRotateToViewController;
    // Shared with the preload's completions, which take finished nodes out.
    std::shared_ptr<std::vector<Ref<HXModelContentNode>>> mPreloadingContentNodes;
    Ref<VXTheme> mTheme;
    bool mHidingGlossary = false;
    bool mHidingNotesVC = false;
    OBArray mPreloadedImages;
    Ref<OBObject> mStatusBarBackgroundLayer;
    bool _bookOpenDestinationIsTOC = false;
    // The page whose thumbnail a pull into the chapter browser hid: the pull moves the canvas, so the current page
    // at its end may be another.
    uint64_t _revealTOCPage = OBNotFound;
    bool _presentingGlossary = false;
    bool _settingToolbarHidden = false;
    bool _transitioningTOCSize = false;
    bool _disallowRotate = false;
    Ref<OBObject> navigationHistoryStepperController;
    Ref<OBObject> navigationOverlayView;
    Ref<UXLabel> mTitleLabel;
    Ref<OBObject> mTitleLabelToolbar;
    Ref<OBObject> mActionlessBookmarkButton;
    Ref<OBObject> mContentOpenAnimator;
    Ref<OBObject> _searchViewController;
    Ref<UXColor> _viewBackgroundColor;
    Ref<UXViewController> _visibleViewController;
    Ref<OBObject> _previewController;
    Ref<HXVynDocument> _document;
    Ref<UXView> _statusBarBackground;
    Ref<OBObject> _bookmarkToolbarButton, _displaySettingsToolbarButton, _searchToolbarButton, _notesToolbarButton,
        _tocGlossaryButton, _closeButton, _closeTOCButton;
    int64_t _styleBeforeAutoNight = 0;
    Ref<UXView> _HUDOverlayView;
    Weak<OBObject> _HUDVendor;
    OBValue _readingProgressHighwaterMark;

    // Not the class's own: what keeps the open's deferred work from reaching a closed or freed controller.
    std::shared_ptr<bool> _openWorkCancelled = std::make_shared<bool>(false);
    Ref<OBError> _failedReadError;
    bool _fontLoadingPaused = false;
    // The container said the book is open before its read ended: the pages' part of that waits for the load.
    bool _openEndedBeforeLoad = false;
    Ref<FLLightLevelController> _lightLevelController;
    // A page jump is under way: it tells the widgets of its move itself.
    bool _jumpingToPageLocation = false;
};
