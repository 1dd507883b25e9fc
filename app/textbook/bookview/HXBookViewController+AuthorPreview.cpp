// The book view's remaining duties: the loading screen while an author
// preview streams the book from the desktop, the appearance style of
// reflowable textbooks, pinch-to-close, the book-open transition's content,
// rotation, and how child screens go in front of, behind and away from the
// others.

#include "HXBookViewController.h"

#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/bookview/HXBookViewControllerAnimatedTransitionCoordinator.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXProgressView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

#include <array>
#include <cmath>

namespace {

// The panel's contents are placed by fixed numbers against this size: the bar spans 25 to 215 of
// the 240 points across, and the label's row runs from 54 to 79 of the 93 down. A new size here
// needs the frames in p_showProofingPreview moved with it.
constexpr GFSize kPanelSize{240, 93};
// The open animation is told again after this long, in case the first call came before the container listened.
constexpr double kOpenAnimationRetellDelay = 0.5;
constexpr double kThemeAnimationDuration = 0.1;
// A preview image within this many points of the screen's width is shown over the whole area as it is.
constexpr GFFloat kPreviewFitSlack = 20;
// The helper's statuses: transferring (0, 1), ready, failed, interrupted, cancelled.
enum ProofingStatus : int64_t { ProofingReady = 2, ProofingFailed = 3, ProofingInterrupted = 4, ProofingCancelled = 5 };
// setAppearanceStyle does not remember this style as one to return to.
constexpr int64_t kNightStyle = 3;
// What appearanceStyle answers, without reading the stored style, when there is no book
// description or the book is not an epub.
constexpr int64_t kFixedLayoutStyle = 4;

// The null test comes first, so callers can pass a missing helper, settings screen or front child
// straight in and fall back to their default.
bool answers(OBObject* target, OBSel sel) { return target && obRespondsToSelector(target, sel); }

// For selectors without arguments or a result. A target that is null or does not know the selector
// is passed over, which makes the step optional for the caller; the answer tells whether the
// message went out.
bool sendIfAnswered(OBObject* target, const char* selector) {
    const OBSel sel = obSel(selector);
    if (!answers(target, sel)) return false;
    obSend<void>(target, sel);
    return true;
}

// A path the desktop names inside the preview folder: relative, without a step up.
bool isInsideFolder(const std::string& path) {
    // An empty path would name the folder itself, and an absolute one is not relative to it at
    // all.
    if (path.empty() || obIsAbsolutePath(path)) return false;
    // Whole components are compared, not text: "Preview/a..b.png" passes because no component is
    // exactly "..", while "Preview/../../x.png" is turned down at its second component.
    for (const std::string& component : obPathComponents(path))
        if (component == "..") return false;
    return true;
}

// The area below the status bar, and the image's frame in it: fitted by aspect unless it is nearly the screen's width.
GFRect previewFrame(GFSize image, bool hasImage) {
    // The frame is worked out from the main screen, not from the book view's bounds, so the result
    // is right for a scrim that starts at the screen's top left corner.
    const GFRect screen = UXScreen::mainScreen()->bounds();
    // With no application object the status bar counts as 0 points and the area is the full
    // screen.
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat statusBar = app ? statusBarMinDimension(app) : 0;
    GFRect area = GFRectMake(0, statusBar, screen.size.width, screen.size.height - statusBar);
    // The negated comparisons also catch a NaN size and keep a zero height or width away from the
    // divisions below. An image 20 points high or less is not fitted either. On a screen 768 wide,
    // widths from 748 to 788 take the whole area.
    if (!hasImage || !(image.height > kPreviewFitSlack) || !(image.width > 0) ||
        std::fabs(image.width - screen.size.width) <= kPreviewFitSlack)
        return area;
    // Wider in proportion than the area: full width, centred vertically. An 800 by 600 image in
    // 768 by 1024 has 1.33 against 0.75, so its height becomes 768 * 600 / 800 = 576 and its top
    // (1024 - 576) / 2 = 224.
    if (image.width / image.height > area.size.width / area.size.height) {
        const GFFloat height = area.size.width * image.height / image.width;
        return GFRectMake(area.origin.x, area.origin.y + (area.size.height - height) / 2, area.size.width, height);
    }
    // Taller in proportion, or the same: full height, centred across. A 600 by 900 image in 768 by
    // 1024 becomes 1024 * 600 / 900 = 682.67 wide, with 42.67 points left on either side.
    const GFFloat width = area.size.height * image.width / image.height;
    return GFRectMake(area.origin.x + (area.size.width - width) / 2, area.origin.y, width, area.size.height);
}

// Gives the child the container's bounds as its frame and walks it through a size transition by
// hand. The animated flag only chooses the coordinator the child is shown; the frame itself is set
// directly in both cases.
void resizeChild(UXViewController* child, UXView* container, bool animated) {
    const GFRect bounds = container->bounds();
    // A child that already fits hears nothing, so putting the same screen forward again causes no
    // second layout for a size it already has.
    if (GFRectEqualToRect(child->view()->frame(), bounds)) return;
    Ref<VXViewControllerNullAnimationTransitionCoordinator> coordinator =
        animated ? Ref<VXViewControllerNullAnimationTransitionCoordinator>(HXBookViewControllerAnimatedTransitionCoordinator::make())
                 : VXViewControllerNullAnimationTransitionCoordinator::make();
    coordinator->setContainerView(container);
    // The order matters to the child: it is told of the new size while its view still has the old
    // frame, then the frame changes, then what it registered on the coordinator runs, animations
    // before completions.
    child->viewWillTransitionToSize_withTransitionCoordinator(bounds.size, coordinator.get());
    child->view()->setFrame(bounds);
    coordinator->_runAlongsideAnimations();
    coordinator->_runAlongsideCompletionsAfterCommit();
}

// Makes the screen a child of the book view, its view taken from wherever it was; answers whether the view
// was in a superview before.
bool adoptChild(UXViewController* parent, UXViewController* child) {
    // Read before the view is moved, because removeFromSuperview below would make the answer
    // false. Callers use it to decide whether the child is newly appearing and needs the
    // appearance calls.
    const bool hadSuperview = child->view()->superview() != nullptr;
    // A screen that is already a child keeps its view where it is, so a mere change of order does
    // not take it off the screen and back.
    if (child->parentViewController() != parent) {
        child->view()->removeFromSuperview();
        parent->addChildViewController(child);
    }
    return hadSuperview;
}

}  // namespace

// --- The author-preview loading screen -------------------------------------------------------------------------

void HXBookViewController::p_showProofingPreview() {
    UXView* root = view();
    const GFRect bounds = root->bounds();
    // The scrim covers the book view and holds the panel and, once it has arrived, the landscape
    // image underneath. Taking the scrim away therefore clears the whole loading screen.
    mProofingScrimView = UXView::make(GFRectMake(0, 0, bounds.size.width, bounds.size.height));
    mProofingScrimView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    mProofingScrimView->setBackgroundColor(defaultBackgroundColor());

    // With all four margins flexible the panel keeps its size and stays in the middle when the
    // scrim is resized, as on rotation.
    const uint64_t margins = UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin |
                             UXViewAutoresizingFlexibleTopMargin | UXViewAutoresizingFlexibleBottomMargin;
    // Rounded down to whole points so that the edges stay sharp: in 768 by 1024 the origin is (768
    // - 240) / 2 = 264 across and 465.5, so 465, down.
    Ref<UXView> panel = UXView::make(GFRectMake(std::floor((bounds.size.width - kPanelSize.width) * 0.5),
                                                std::floor((bounds.size.height - kPanelSize.height) * 0.5), kPanelSize.width,
                                                kPanelSize.height));
    panel->setAutoresizingMask(margins);
    panel->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.8));
    // The background is translucent and the corners are rounded, so the view must not promise to
    // fill its area; what lies below has to be drawn too.
    panel->setOpaque(false);
    panel->layer()->setCornerRadius(6);

    Ref<UXLabel> label = UXLabel::make(GFRectMake(0, 54, kPanelSize.width, 25));
    label->setText(HXLocalizedString("Loading preview…"));
    label->setTextColor(UXColor::whiteColor());
    label->setFont(UXFont::boldSystemFontOfSize(14));
    label->setTextAlignment(UXTextAlignmentCenter);
    label->setBackgroundColor(UXColor::clearColor());
    label->setOpaque(false);
    panel->addSubview(label.get());

    mProofingProgressView = UXProgressView::makeWithProgressViewStyle(UXProgressViewStyleBar);
    mProofingProgressView->setFrame(GFRectMake(25, 30, 190, 13));
    mProofingProgressView->setAutoresizingMask(margins);
    panel->addSubview(mProofingProgressView.get());

    mProofingScrimView->addSubview(panel.get());
    root->addSubview(mProofingScrimView.get());

    // The loading screen serves as the content to open on, since the book itself has not arrived.
    // p_openCompleteBookAtProofingTarget makes the same call again once the pages are up.
    viewsAreReadyForOpenAnimation();
    // Held weakly, so the pending half second does not keep a dismissed book view alive. A book
    // view that is already closing is not announced again.
    Weak<HXBookViewController> weak(this);
    obDispatchAfterSeconds(kOpenAnimationRetellDelay, obDispatchGetMainQueue(), [weak] {
        Ref<HXBookViewController> self = weak.lock();
        if (self && !self->mIsClosing) self->viewsAreReadyForOpenAnimation();
    });
}

// Each view is tested by itself, because the image view exists only after a landscape preview has
// been reported. Clearing the members also quiets late reports: the progress handlers test the
// bar, and the landscape branch needs the scrim. Calling this twice does no harm to the views.
void HXBookViewController::p_hideProofingPreview() {
    if (mProofingPreviewView) mProofingPreviewView->removeFromSuperview();
    if (mProofingProgressView) mProofingProgressView->removeFromSuperview();
    if (mProofingScrimView) mProofingScrimView->removeFromSuperview();
    mProofingPreviewView = nullptr;
    mProofingProgressView = nullptr;
    mProofingScrimView = nullptr;
}

// Every synced asset moves the bar; the first one that the helper calls the landscape preview also
// puts the author's picture behind the panel. The helper is asked by selector, so one that lacks a
// method simply yields the default.
void HXBookViewController::proofingHelper_didSyncAsset_withPath_progress(OBObject* helper, OBObject*, const std::string& path,
                                                                          double progress) {
    static const OBSel landscapeSel = obSel("isLandscapePreview:"), folderSel = obSel("dstRootPath");
    const bool landscape = answers(helper, landscapeSel) && obSend<bool>(helper, landscapeSel, path);
    // The scrim test ignores reports that come after the loading screen is hidden, and the image
    // view test keeps the first picture when the same asset is reported again.
    if (landscape && mProofingScrimView && !mProofingPreviewView) {
        // The file comes from the desktop: only one inside the preview folder is read, and the drawing layer
        // refuses one too large to decode.
        Ref<UXImage> image;
        // A helper that names no folder gives an empty string, and then nothing is read from disk.
        const std::string folder = answers(helper, folderSel) ? obSend<std::string>(helper, folderSel) : std::string();
        if (!folder.empty() && isInsideFolder(path))
            image = UXImage::imageWithContentsOfFile(obStringByAppendingPathComponent(folder, path));
        // The view is made even when no image could be read. It then takes the whole area, and its
        // presence keeps later landscape reports from trying again.
        mProofingPreviewView = UXImageView::makeWithImage(image);
        const GFRect frame = previewFrame(image ? image->size() : GFSize{}, bool(image));
        mProofingPreviewView->setFrame(frame);
        mProofingPreviewView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        static const OBSel paginatedSel = obSel("bookIsPaginatedForLandscape");
        // The controller's own method decides if it has one, otherwise the book description; with
        // neither the book counts as not paginated for landscape.
        const bool paginatedLandscape = answers(this, paginatedSel)
                                            ? obSend<bool>(this, paginatedSel)
                                            : mBookDescription && mBookDescription->bookIsPaginatedForLandscape();
        // A book laid out for landscape does not show its picture in an upright frame: 768 by 1024
        // gives alpha 0, while a fitted 768 by 576 stays visible. The view is added all the same.
        mProofingPreviewView->setAlpha(paginatedLandscape && frame.size.height > frame.size.width ? 0 : 1);
        // Index 0 is the bottom of the scrim, so the panel with the bar and label stays on top of
        // the picture.
        mProofingScrimView->insertSubview_atIndex(mProofingPreviewView.get(), 0);
    }
    if (mProofingProgressView) mProofingProgressView->setProgress(float(progress));
}

// One failed asset does not end the loading: the bar moves on as if it had synced, and the outcome
// of the whole transfer comes through proofingHelper_changedStatus.
void HXBookViewController::proofingHelper_didFailAsset_withPath_progress(OBObject*, OBObject*, const std::string&, double progress) {
    if (mProofingProgressView) mProofingProgressView->setProgress(float(progress));
}

// Turns the end of a transfer into the next step: open the book, explain the failure and close, or
// just close. A call from another thread is reported as an assertion and then repeated on the main
// queue.
void HXBookViewController::proofingHelper_changedStatus(OBObject* helper, int64_t status) {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXBookViewController proofingHelper:changedStatus:]",
                           "This operation must only be performed on the main thread.");
        // The helper's transfer thread reports too: the screens change on the main queue, and only while the
        // controller lives.
        Weak<HXBookViewController> weak(this);
        // The helper arrives as a bare pointer and could be released before the block runs, so the
        // block keeps its own reference to it.
        Ref<OBObject> held(helper);
        // The repeated call runs on the main thread, passes the check above and goes on to the
        // switch, so the hop happens once.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, held, status] {
            if (Ref<HXBookViewController> self = weak.lock()) self->proofingHelper_changedStatus(held.get(), status);
        });
        return;
    }
    // Statuses 0 and 1, and values not listed, leave the loading screen as it is.
    switch (status) {
    case ProofingReady: p_openBook(); break;
    // One path for both, because p_proofingFailed picks the wording from the helper's own status.
    case ProofingFailed:
    case ProofingInterrupted: p_proofingFailed(status); break;
    // Cancelled is no failure to explain, so the book closes without an alert.
    case ProofingCancelled: closeDocument(); break;
    default: break;
    }
}

void HXBookViewController::p_proofingFailed(int64_t status) {
    static const OBSel statusSel = obSel("status");
    OBObject* helper = mProofingHelper.get();
    // The helper's present status wins over the reported one, which may be old after the hop to
    // the main queue: reported 3 but now 4 gives the "interrupted" title. A helper that has no
    // status method leaves the reported value. Anything but 4 reads as failed.
    const int64_t current = answers(helper, statusSel) ? obSend<int64_t>(helper, statusSel) : status;
    const char* title = current == ProofingInterrupted ? "Preview data transfer interrupted." : "Preview data transfer failed.";
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        HXLocalizedString(title), std::string(), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("OK"), UXAlertActionStyleCancel).get());
    // On the app's main screen: the book closes at once, and the alert outlives it.
    HXOrivanePubAssetPlugin::presentAlertController_animated(alert.get(), true);
    closeDocument();
}

// --- The author's page ------------------------------------------------------------------------------------------

HXBookViewController::ProofingTarget HXBookViewController::p_proofingTarget() const {
    // Both fields keep the struct's initial values when there is no helper or it does not answer,
    // so the caller receives a target in every case.
    ProofingTarget target;
    OBObject* helper = mProofingHelper.get();
    static const OBSel chapterSel = obSel("chapterGUID"), pageSel = obSel("pageIndex");
    if (answers(helper, chapterSel)) target.chapterGUID = obSend<std::string>(helper, chapterSel);
    // The helper's not-found is the largest signed index; a negative one from the desktop is none too.
    const int64_t page = answers(helper, pageSel) ? obSend<int64_t>(helper, pageSel) : -1;
    // The sign is tested before the cast, since -1 as an unsigned number would be a huge index.
    // The -1 used for a helper that does not answer is dropped by the same test.
    if (page >= 0 && uint64_t(page) < OBNotFound) target.pageIndex = uint64_t(page);
    return target;
}

// Opens the finished book where the author was working. A chapter link wins; the page index is
// looked up only without one; if neither leads anywhere the contents screen is shown instead.
void HXBookViewController::p_openCompleteBookAtProofingTarget(const ProofingTarget& target) {
    Ref<HXModelLink> link = HXModelLink::modelLinkWithChapterGUID_context(target.chapterGUID, nullptr);
    Ref<OBObject> model = navigationModel();
    // The cast gives null for a missing model or one of another kind, and then only the chapter
    // link can still lead to a place.
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    // The page comes from the desktop: one the book does not have is no place.
    const bool inBook = nav && target.pageIndex < nav->pageCount();
    // The page must resolve to a node, and the node to a navigation unit, before it counts as a
    // destination. In a book of 12 pages the indexes 0 to 11 reach this lookup.
    Ref<HXModelContentNode> node = !link && inBook ? nav->contentNodeForAbsolutePageIndex(target.pageIndex) : nullptr;
    Ref<HXNavigationUnit> unit = node ? nav->navigationUnitContainingContentNode(node.get()) : nullptr;
    sendIfAnswered(this, "p_buildIntroMediaViewController");
    if (!link && !unit) {
        RVU_ASSERT_FAILURE("-[HXBookViewController p_finishBookLoad]", "Couldn't navigate to page index %ld", int64_t(target.pageIndex));
        // Set before the contents screen is shown, so the recorded destination already agrees with
        // it while p_showTOC runs.
        _bookOpenDestinationIsTOC = true;
        p_showTOC();
        return;
    }
    mHasSeenIntroMedia = true;
    p_showDVC();
    // The document view controller is used without a test, so it must exist by the time p_showDVC
    // returns. Updates are allowed before the jump below, so that they are not held back during
    // it.
    mDocumentViewController->setPreventVisibleInfoUpdates(false);
    // Without a link the unit's page is tried first, and the plain page index is set only if that
    // call answers false.
    if (link) followLink(link.get());
    else if (!p_showUnitPageForAbsolutePageIndex(target.pageIndex)) setPageIndexForProofing(target.pageIndex);
    p_setupCanvasExitTransformController();
    viewsAreReadyForOpenAnimation();
}

// --- Pinch-to-close --------------------------------------------------------------------------------------------

bool HXBookViewController::supportsPinchToClose() {
    static const OBSel tocVisible = obSel("isTOCVisible");
    return answers(this, tocVisible) && obSend<bool>(this, tocVisible);
}

// --- Appearance style --------------------------------------------------------------------------------------------

int64_t HXBookViewController::appearanceStyle() {
    if (!mBookDescription || !mBookDescription->isEpub()) return kFixedLayoutStyle;
    // The style lives in the user defaults and not in this object, so reflowable books share one
    // choice. With nothing stored the answer is 0.
    return OBUserDefaults::standardUserDefaults()->integerForKey(HXDefaultAppearanceStyleKey);
}

void HXBookViewController::setAppearanceStyle(int64_t style) {
    // The comparison goes through appearanceStyle, so choosing the style in use changes nothing,
    // not even the remembered one. Fixed-layout books are turned away here and leave the stored
    // choice alone.
    if (!mBookDescription || !mBookDescription->isEpub() || style == appearanceStyle()) return;
    // Must come before the next step, which reads the value back through appearanceStyle. Choosing
    // 1, then 3, then 2 leaves the remembered style at 1, 1 and 2.
    OBUserDefaults::standardUserDefaults()->setInteger(style, HXDefaultAppearanceStyleKey);
    // Automatic night mode returns to the style chosen last by hand.
    if (style != kNightStyle) _styleBeforeAutoNight = appearanceStyle();
    static const OBSel shownSel = obSel("appearanceStyle"), setSel = obSel("setAppearanceStyle:"),
                       switchSel = obSel("setAutoNightModeSwitch:");
    OBObject* settings = mDisplaySettingsViewController.get();
    auto* settingsVC = dynamic_cast<UXViewController*>(settings);
    // viewIfLoaded asks without creating the view, and a window means the settings are on screen;
    // otherwise there is nothing to bring up to date.
    const bool open = settingsVC && settingsVC->viewIfLoaded() && settingsVC->viewIfLoaded()->window();
    // Compared first, so a settings screen that made the change itself is not told about it again.
    if (open && answers(settings, shownSel) && obSend<int64_t>(settings, shownSel) != style) {
        if (answers(settings, setSel)) obSend<void>(settings, setSel, style);
        if (answers(settings, switchSel)) obSend<void>(settings, switchSel, true);
    }
}

// Themes are looked up by the style number written as text, so style 1 is found under "1". A
// number outside the map gives null, which callers have to expect.
Ref<OBObject> HXBookViewController::themeForStyle(int64_t style) {
    // One theme per style for the process, as the display settings show them.
    const OBValue* theme = themeMap().find(std::to_string(style));
    return theme ? theme->object() : nullptr;
}

void HXBookViewController::applyAppearanceStyle(int64_t style) {
    // Sent by selector instead of calling impl_applyAppearanceStyle directly, so the
    // implementation registered for the object's own class is the one that runs.
    static const OBSel sel = obSel("applyAppearanceStyle:");
    obSend<void>(this, sel, style);
}

void HXBookViewController::impl_applyAppearanceStyle(int64_t style) {
    // Set before the animation, whose p_updateFromTheme step works from it. The style has to be
    // one the theme map knows, because for another the theme becomes null.
    mTheme = obCast<VXTheme>(themeForStyle(style));
    // For a fixed-layout book this stores nothing, yet the theme chosen above still applies.
    setAppearanceStyle(style);
    Weak<HXBookViewController> weak(this);
    UXView::animateWithDuration_animations(kThemeAnimationDuration, [weak] {
        if (Ref<HXBookViewController> self = weak.lock()) sendIfAnswered(self.get(), "p_updateFromTheme");
    });
}

// --- The book-open transition and rotation -----------------------------------------------------------------------

UXView* HXBookViewController::transitionContentView() {
    static const OBSel contentSel = obSel("transitionContentView");
    UXViewController* front = _visibleViewController.get();
    if (!front) return view();
    if (answers(front, contentSel)) return obSend<UXView*>(front, contentSel);
    return front->view();
}

Ref<UXColor> HXBookViewController::transitionContentBackgroundColor() {
    static const OBSel colourSel = obSel("transitionContentBackgroundColor");
    UXViewController* front = _visibleViewController.get();
    // A front child that answers the selector but gives no colour is treated like one that does
    // not answer: the book view's background is used.
    if (answers(front, colourSel))
        if (Ref<UXColor> colour = obSend<Ref<UXColor>>(front, colourSel)) return colour;
    return viewBackgroundColor();
}

// The question goes from the strongest rule to the weakest: the book view's own ban or a free
// transform under way, then an expanded widget, then the front child.
bool HXBookViewController::impl_shouldAutorotate() {
    if (_disallowRotate || HXWFreeTransformController::isFreeTransformInProgressAnywhere()) return false;
    static const OBSel expandedSel = obSel("showingExpandedWidgetView"), expandedVCSel = obSel("expandedViewController");
    OBObject* pages = mDocumentViewController.get();
    // An expanded widget covers the pages, so its controller decides before the front child. If it
    // is no view controller, the question passes on to the front child.
    if (answers(pages, expandedSel) && obSend<bool>(pages, expandedSel) && answers(pages, expandedVCSel))
        if (auto* expanded = dynamic_cast<UXViewController*>(obSend<Ref<OBObject>>(pages, expandedVCSel).get()))
            return expanded->shouldAutorotate();
    // With nothing in front there is nobody to object, so rotation is allowed.
    return _visibleViewController ? _visibleViewController->shouldAutorotate() : true;
}

void HXBookViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    // The inherited handling runs first, so the title is updated after the superclass has dealt
    // with the new traits.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    sendIfAnswered(this, "p_updateCenterTitle");
}

// --- Child view controllers ------------------------------------------------------------------------------------

void HXBookViewController::p_addViewControllerInFront_reason(UXViewController* controller, const std::string& reason) {
    // A screen already in front is left as it is: no resize, no reordering and no new reason.
    if (!controller || controller == _visibleViewController.get()) return;
    // The study screen is unloaded when another takes its place, and this is tested before
    // p_makeVisibleViewController_reason changes which child is in front.
    if (mStudyViewController && _visibleViewController.get() == mStudyViewController.get())
        sendIfAnswered(this, "p_unloadStudyViewController");
    Ref<UXViewController> child(controller);
    UXView* root = view();
    const bool hadSuperview = adoptChild(this, child.get());
    // Sized before it goes into the hierarchy, so it does not show for a moment at its old size.
    resizeChild(child.get(), root, false);
    // Begin and end must come as a pair around the insertion. Both depend on hadSuperview, so a
    // view that was already in a hierarchy is not told that it appears a second time.
    if (!hadSuperview) child->beginAppearanceTransition_animated(true, true);
    auto* toolbar = dynamic_cast<HXToolbarController*>(mToolbarController.get());
    UXView* toolbarView = toolbar ? toolbar->view() : nullptr;
    // Under the toolbar; without one, still under the status-bar strip.
    UXView* above = toolbarView && toolbarView->superview() == root ? toolbarView : nullptr;
    // Inserting below a view works only among siblings, so both the toolbar and the strip are
    // checked to be in the book view itself before either serves as the mark.
    if (!above && _statusBarBackground && _statusBarBackground->superview() == root) above = _statusBarBackground.get();
    if (above)
        root->insertSubview_belowSubview(child->view(), above);
    else
        root->addSubview(child->view());
    if (!hadSuperview) child->endAppearanceTransition();
    // Comes last, when the child is sized, inserted and told of its appearance.
    p_makeVisibleViewController_reason(child.get(), reason);
}

void HXBookViewController::p_addViewControllerInBack_animated(UXViewController* controller, bool animated) {
    if (!controller) return;
    Ref<UXViewController> child(controller);
    UXView* root = view();
    const bool hadSuperview = adoptChild(this, child.get());
    // A child sent behind can no longer be the front one. Nothing replaces it here, so until
    // another is put forward the front child is null and the fallbacks for that case apply.
    if (child.get() == _visibleViewController.get()) _visibleViewController = nullptr;
    resizeChild(child.get(), root, animated);
    if (child->view()->superview() != root) {
        // A view brought over from another superview was already showing, so it is moved without
        // appearance calls.
        const bool appears = !hadSuperview;
        if (appears) child->beginAppearanceTransition_animated(true, true);
        root->addSubview(child->view());
        if (appears) child->endAppearanceTransition();
    }
    // Needed in both cases: addSubview puts a new view on top, and a view already in the book view
    // may lie anywhere.
    root->sendSubviewToBack(child->view());
}

void HXBookViewController::p_removeViewController(UXViewController* controller) {
    // The loaded checks come before the calls to view(), which would create a view only to find
    // that it is not there. A screen whose view lies elsewhere is ignored.
    if (!controller || !controller->isViewLoaded() || !isViewLoaded() || controller->view()->superview() != view()) return;
    // Held to the end of the method, since clearing the front child and removing its view may drop
    // other references to it.
    Ref<UXViewController> child(controller);
    if (child.get() == _visibleViewController.get()) _visibleViewController = nullptr;
    child->beginAppearanceTransition_animated(false, true);
    child->view()->removeFromSuperview();
    // Only the view goes; the controller stays a child. Brought forward again, it is not added a
    // second time, but having no superview it does get its appearance calls.
    child->endAppearanceTransition();
    // The HUD goes with the pages, so it is hidden only when the document view controller is the
    // one removed.
    if (child.get() == mDocumentViewController.get()) sendIfAnswered(this, "p_hideHUDView");
}

// Makes these methods reachable by selector. The strings are what callers look up at run time,
// with one colon for each argument, so a renamed or mistyped one does not fail to compile: the
// selector is simply not answered, and code that asks first quietly takes its fallback.
void HXBookViewController::obRegisterAuthorPreview(OBRegistry& r) {
    using C = HXBookViewController;
    r.extend<C>()
        .adopts("HXProofingProgressDelegate")
        .adopts("VXPinchToCloseDelegate")
        .adopts("FLBookOpenTransitioning")
        .dispatched("shouldAutorotate", &C::impl_shouldAutorotate)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .exposed("p_showProofingPreview", &C::p_showProofingPreview)
        .exposed("p_hideProofingPreview", &C::p_hideProofingPreview)
        .exposed("p_proofingFailed:", &C::p_proofingFailed)
        .exposed("proofingHelper:changedStatus:", &C::proofingHelper_changedStatus)
        .exposed("proofingHelper:didSyncAsset:withPath:progress:", &C::proofingHelper_didSyncAsset_withPath_progress)
        .exposed("proofingHelper:didFailAsset:withPath:progress:", &C::proofingHelper_didFailAsset_withPath_progress)
        .exposed("proofingScrimView", &C::proofingScrimView)
        .exposed("proofingProgressView", &C::proofingProgressView)
        .exposed("proofingPreviewView", &C::proofingPreviewView)
        .exposed("supportsPinchToClose", &C::supportsPinchToClose)
        .exposed("pinchToCloseScaleDampening", &C::pinchToCloseScaleDampening)
        .exposed("pinchToCloseMinimumScale", &C::pinchToCloseMinimumScale)
        .exposed("appearanceStyle", &C::appearanceStyle)
        .exposed("setAppearanceStyle:", &C::setAppearanceStyle)
        .dispatched("applyAppearanceStyle:", &C::impl_applyAppearanceStyle)
        .exposed("themeForStyle:", &C::themeForStyle)
        .exposed("transitionContentView", &C::transitionContentView)
        .exposed("transitionContentBackgroundColor", &C::transitionContentBackgroundColor)
        .exposed("p_addViewControllerInFront:reason:", &C::p_addViewControllerInFront_reason)
        .exposed("p_addViewControllerInBack:", &C::p_addViewControllerInBack)
        .exposed("p_addViewControllerInBack:animated:", &C::p_addViewControllerInBack_animated)
        .exposed("p_removeViewController:", &C::p_removeViewController)
        .exposed("disallowRotate", &C::disallowRotate)
        .exposed("setDisallowRotate:", &C::setDisallowRotate)
        .exposed("styleBeforeAutoNight", &C::styleBeforeAutoNight)
        .exposed("setStyleBeforeAutoNight:", &C::setStyleBeforeAutoNight)
        .exposed("viewBackgroundColor", &C::viewBackgroundColor)
        .exposed("setViewBackgroundColor:", &C::setViewBackgroundColor)
        .exposed("presentingGlossary", &C::presentingGlossary)
        .exposed("setPresentingGlossary:", &C::setPresentingGlossary)
        .exposed("transitioningTOCSize", &C::transitioningTOCSize)
        .exposed("setTransitioningTOCSize:", &C::setTransitioningTOCSize)
        // The plain accessors the rest of the class keeps.
        .exposed("setBookDescription:", &C::setBookDescription)
        .exposed("setFlowTocViewController:", &C::setFlowTocViewController)
        .exposed("setChapterBrowserController:", &C::setChapterBrowserController)
        .exposed("setToolbarController:", &C::setToolbarController)
        .exposed("setDocumentViewController:", &C::setDocumentViewController)
        .exposed("setBookLinkResolver:", &C::setBookLinkResolver)
        .exposed("openingCFIOverride", &C::openingCFIOverride)
        .exposed("setOpeningCFIOverride:", &C::setOpeningCFIOverride)
        .exposed("openingFragmentOverride", &C::openingFragmentOverride)
        .exposed("setOpeningFragmentOverride:", &C::setOpeningFragmentOverride)
        .exposed("openingAbsolutePageIndexOverride", &C::openingAbsolutePageIndexOverride)
        .exposed("setOpeningAbsolutePageIndexOverride:", &C::setOpeningAbsolutePageIndexOverride)
        .exposed("openingLocationOverride", &C::openingLocationOverride)
        .exposed("setOpeningLocationOverride:", &C::setOpeningLocationOverride)
        .exposed("introMediaViewController", &C::introMediaViewController)
        .exposed("setIntroMediaViewController:", &C::setIntroMediaViewController)
        .exposed("preloadedImages", &C::preloadedImages)
        .exposed("setPreloadedImages:", &C::setPreloadedImages)
        .exposed("setVisibleViewController:", &C::setVisibleViewController)
        .exposed("setTheme:", &C::setTheme);
}
