// The book view's toolbar: the buttons and which stand where per mode and size
// class, the centre title, the title bar of reflowable books, "Resume", the load
// spinner, the navigation overlay at the foot of the page, and the book view's
// answers as the toolbar controller's, the toolbar theme's and its children's
// toolbar delegate.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXDisplayOnlyToolbar.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/bookview/HXToolbarButton.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

// Hooks up the registration function at the end of this source.
OB_REGISTERS_FN(obRegisterHXBookViewControllerToolbar);

namespace {

constexpr const char* kSource = "Classes/HXBookViewController";
constexpr GFFloat kToolbarSpace = 14;
// Handed to the toolbar controller, whose timer userWillInteractInToolbar() starts again.
constexpr double kAutohideSeconds = 6;
// Counts from the moment the overlay is shown with autoHides set; a showing without it starts no
// timer.
constexpr double kOverlayAutoHideSeconds = 4;
// Used for books that are not EPUBs; an EPUB takes the overlay's size from its configuration's
// footer frame.
constexpr GFFloat kOverlayHeight = 64;
constexpr GFFloat kOverlayHUDLift = 50;
constexpr GFFloat kSpinnerSide = 112;
// Shared by the fade animation and by the timer that ends it. The two must stay equal, or the
// close would cut the fade short or wait after it.
constexpr double kCloseFadeSeconds = 0.15;

// The images the toolbar shows, loaded ahead of need in this order.
constexpr const char* kPreloadedImageNames[] = {
    "fl_tb_icon_study",        "fl_tb_icon_search", "fl_tb_icon_bookmark-N",   "fl_tb_icon_readermode",
    "fl_tb_icon_bookmark-P",   "fl_tb_icon_list",   "fl_tb_icon_back_chevron", "fl_tb_icon_brightness",
    "HXToolbar-Icon_Appearance"};

// The toolbar's images live in this folder's bundle; the main bundle's win when it has them.
Ref<UXImage> toolbarImageNamed(const std::string& name) {
    // Null when neither bundle has the image, which callers have to expect.
    if (Ref<UXImage> image = UXImage::imageNamed(name)) return image;
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<HXBookViewController>()), nullptr);
}

std::string toolbarString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<HXBookViewController>(), key, {}, "Glimfin");
}

Ref<UXImage> mirrored(const Ref<UXImage>& image) {
    // A missing image stays missing, so the caller can pass on a failed lookup unchecked.
    if (!image) return nullptr;
    return UXImage::imageWithGFImage_scale_orientation(image->gfImage(), image->scale(), UXImageOrientation::UpMirrored);
}

// Rounds outwards: the origin goes down and the far edge up, so the result always covers the given
// rectangle. For example x 10.6 with width 20 ends at 30.6 and becomes x 10 with width 21. The
// width is taken from the rounded edges, since rounding it alone could cut off the right side.
GFRect integral(GFRect r) {
    const GFFloat x = std::floor(r.origin.x), y = std::floor(r.origin.y);
    return {{x, y}, {std::ceil(r.origin.x + r.size.width) - x, std::ceil(r.origin.y + r.size.height) - y}};
}

// The result can be a point larger than asked. A side of 112 centred in a width of 375 starts at
// 131.5 and ends at 243.5, which rounds out to 131 and 244, a width of 113.
GFRect centredIn(GFRect bounds, GFSize size) {
    return integral({{bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2},
                     size});
}

// Null both for a button not made yet and for an object that is not a UXButton.
UXButton* asButton(const Ref<OBObject>& object) { return dynamic_cast<UXButton*>(object.get()); }

// A touched-alone toolbar button whose touch area reaches further out at the bar's ends.
Ref<HXToolbarButton> paddedButton(bool leftmost, bool rightmost) {
    Ref<HXToolbarButton> button = HXToolbarButton::make();
    // With exclusive touch, two toolbar buttons cannot be pressed at the same moment and open two
    // things at once.
    button->setExclusiveTouch(true);
    // The side that faces the bar's end reaches 24 points out instead of 12; top and bottom are
    // the same for every button.
    button->setTouchPadding({10, leftmost ? 24.0 : 12.0, 10, rightmost ? 24.0 : 12.0});
    return button;
}

// Sized to what it shows, sending the action (when given) on touch-up-inside.
void finishButton(UXButton* button, OBObject* target, OBSel action) {
    // Sizing needs the image or title already in place, so callers set those first. An empty
    // action leaves the button without a target, as the bookmark ribbon in p_loadTitleLabel() uses
    // it.
    button->sizeToFit();
    if (action) button->addTarget_action_forControlEvents(target, action, UXControlEventTouchUpInside);
}

}  // namespace

// --- Buttons ------------------------------------------------------------------------------------------------

Ref<HXToolbarButton> HXBookViewController::p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
    const std::string& imageName, OBObject* target, OBSel action, bool leftmost, bool rightmost, bool flippedInRTL) {
    // An empty image name is reported as an assertion but still gives back a sized button with its
    // action, only without image and label, so callers need no null check.
    Ref<HXToolbarButton> button = paddedButton(leftmost, rightmost);
    if (imageName.empty()) {
        RVU_ASSERT_FAILURE("-[HXBookViewController p_toolbarButtonWithImageName:target:action:isLeftmost:isRightmost:isFlippedInRTL:]",
                           "Invalid parameter not satisfying: %s", std::string("imageName"));
    } else {
        Ref<UXImage> image = toolbarImageNamed(imageName);
        const bool rightToLeft = view()->effectiveUserInterfaceLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
        // Mirrored only when the caller asks for it and the view runs right to left; all other
        // images look the same in both directions.
        button->setImage_forState(flippedInRTL && rightToLeft ? mirrored(image) : image, UXControlStateNormal);
        p_applyAccessibilityLabelForButton_withImageNamed(button.get(), imageName);
    }
    finishButton(button.get(), target, action);
    return button;
}

// Sent by selector, so the answer is whatever is registered for it. The registration at the end of
// this source supplies an empty function, which makes the call do nothing by itself.
void HXBookViewController::p_applyAccessibilityLabelForButton_withImageNamed(UXButton* button, const std::string& imageName) {
    static const OBSel sel = obSel("p_applyAccessibilityLabelForButton:withImageNamed:");
    obSend<void>(this, sel, button, imageName);
}

Ref<HXToolbarButton> HXBookViewController::p_toolbarButtonWithTitle_target_action_isLeftmost_isRightmost(
    const std::string& title, OBObject* target, OBSel action, bool leftmost, bool rightmost) {
    Ref<HXToolbarButton> button = paddedButton(leftmost, rightmost);
    button->setTitle_forState(title, UXControlStateNormal);
    finishButton(button.get(), target, action);
    return button;
}

// The margins are part of what sizeToFit() measures. A title 30 wide with margin 8 gives 46, which
// a minWidth of 60 widens to 60 and a minWidth of 40 leaves alone. Zero or less means no minimum.
// The last argument has no influence here.
Ref<UXButton> HXBookViewController::toolbarButtonWithTitle_margin_minWidth_target_action_isModal(
    const std::string& title, GFFloat margin, GFFloat minWidth, OBObject* target, OBSel action, bool) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    button->setExclusiveTouch(true);
    button->setContentEdgeInsets({0, margin, 0, margin});
    button->setTitle_forState(title, UXControlStateNormal);
    button->sizeToFit();
    GFRect frame = button->frame();
    // Only the width is changed; the height from sizeToFit() stays.
    if (minWidth > 0 && frame.size.width < minWidth) {
        frame.size.width = minWidth;
        button->setFrame(frame);
    }
    if (action) button->addTarget_action_forControlEvents(target, action, UXControlEventTouchUpInside);
    return button;
}

// Made on first use and kept. It is the one image button here that asks to be flipped, as its
// chevron has to point the other way in a right-to-left layout. The pointer is borrowed from the
// field.
HXToolbarButton* HXBookViewController::closeDocumentButton() {
    if (!_closeButton)
        _closeButton = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
            "fl_tb_icon_back_chevron", this, OB_SEL("closeDocument"), true, false, true);
    return dynamic_cast<HXToolbarButton*>(_closeButton.get());
}

Ref<OBObject> HXBookViewController::buyButtonItem() {
    // The container is held weakly and may be gone, so it is locked for each call; without one
    // there is no buy item.
    auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get());
    if (!container) return nullptr;
    // Without a book description the store ID is empty and both flags passed along are false.
    const std::string storeID = mBookDescription ? mBookDescription->storeID() : std::string();
    // Nothing is kept here: the container is asked anew each time the items are built.
    return container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(this, p_isSampleBook(), p_isPreorderBook(), storeID);
}

bool HXBookViewController::p_isSampleBook() const { return mBookDescription && mBookDescription->isSample(); }
bool HXBookViewController::p_isPreorderBook() const { return mBookDescription && mBookDescription->isPreorderBook(); }
bool HXBookViewController::isBookEpub() { return mBookDescription && mBookDescription->isEpub(); }
// A preorder book gets no buy button even when it is a sample. With no description yet the sample
// test fails, so the answer is false.
bool HXBookViewController::p_showBuyButton() { return p_isSampleBook() && !p_isPreorderBook(); }

// Goes by the type of the child in front, so while nothing is in front the contents count as not
// visible.
bool HXBookViewController::p_tocIsVisible() const { return dynamic_cast<HXTOCViewController*>(_visibleViewController.get()); }

bool HXBookViewController::p_shouldShowAppearanceImage() {
    static const OBSel flowSwitch = obSel("shouldShowFlowModeSwitch:");
    // When the object answers this selector, its answer is final and the rules below are not
    // consulted.
    if (obRespondsToSelector(this, flowSwitch)) return obSend<bool>(this, flowSwitch, static_cast<OBObject*>(nullptr));
    if (p_tocIsVisible()) return false;
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    // Every step may be missing while a book opens or closes; any gap gives false and with it the
    // brightness icon.
    return root && root->properties() && root->properties()->flowPresentationType();
}

// This and the accessors after it answer null until the matching button has been made by
// p_makeLeftButtons() or p_makeRightButtons().
UXButton* HXBookViewController::closeTOCButton() const { return asButton(_closeTOCButton); }
UXButton* HXBookViewController::notesToolbarButton() const { return asButton(_notesToolbarButton); }
UXButton* HXBookViewController::tocGlossaryButton() const { return asButton(_tocGlossaryButton); }
UXButton* HXBookViewController::searchToolbarButton() const { return asButton(_searchToolbarButton); }
UXButton* HXBookViewController::bookmarkToolbarButton() const { return asButton(_bookmarkToolbarButton); }
UXButton* HXBookViewController::displaySettingsToolbarButton() const { return asButton(_displaySettingsToolbarButton); }

// --- Items --------------------------------------------------------------------------------------------------

void HXBookViewController::p_makeRightButtons(bool) {
    // Made anew on every call, because its icon depends on what is in front and on the document's
    // properties. The search and bookmark buttons below are kept. A pointer from
    // displaySettingsToolbarButton() therefore stops being the button in the bar after the next
    // rebuild.
    Ref<HXToolbarButton> settings = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
        p_shouldShowAppearanceImage() ? "HXToolbar-Icon_Appearance" : "fl_tb_icon_brightness", this,
        OB_SEL("showDisplaySettingsPopover"), false, false, false);
    settings->setContentMode(UXViewContentModeCenter);
    _displaySettingsToolbarButton = settings;
    if (!_searchToolbarButton) {
        Ref<HXToolbarButton> search = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
            "fl_tb_icon_search", this, OB_SEL("showSearchPopover"), false, false, false);
        // Read once, when the button is made. A later change of mIsCompleteBook does not reach the
        // kept button from here.
        search->setEnabled(mIsCompleteBook);
        search->setContentMode(UXViewContentModeCenter);
        _searchToolbarButton = search;
    }
    if (!_bookmarkToolbarButton) {
        Ref<HXToolbarButton> bookmark = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
            "fl_tb_icon_bookmark-N", this, OB_SEL("p_showBookmarkMenu"), false, true, false);
        bookmark->setContentMode(UXViewContentModeCenter);
        _bookmarkToolbarButton = bookmark;
    }
}

HXToolbarController::Entries HXBookViewController::rightToolbarItems(bool compactWidth) {
    // All the buttons on this side work on the pages, so there are none before the page controller
    // exists.
    if (!mDocumentViewController) return {};
    p_makeRightButtons(compactWidth);
    Ref<OBObject> a = UXBarButtonItem::fixedSpace(kToolbarSpace);
    Ref<OBObject> b = UXBarButtonItem::fixedSpace(kToolbarSpace);
    // In a narrow bar the buy button takes the bookmark button's place: a sample in compact width
    // shows settings and search, while at regular width the bookmark button stays beside them.
    if (compactWidth && p_showBuyButton()) return {a, _displaySettingsToolbarButton, a, _searchToolbarButton, b};
    return {a, _displaySettingsToolbarButton, a, _searchToolbarButton, a, _bookmarkToolbarButton, b};
}

void HXBookViewController::p_makeLeftButtons() {
    // Made before the check for pages below, because leftToolbarItems() returns this button even
    // when there is no page controller.
    if (!_closeTOCButton)
        _closeTOCButton = p_toolbarButtonWithTitle_target_action_isLeftmost_isRightmost(toolbarString("Resume"), this,
                                                                                         OB_SEL("closeTOC"), false, false);
    // The notes and list buttons wait for the pages; a later call makes them, since each is tested
    // for on its own.
    if (!mDocumentViewController) return;
    if (!_notesToolbarButton)
        _notesToolbarButton = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
            "fl_tb_icon_study", this, OB_SEL("showFullscreenNotesView:"), false, false, false);
    if (!_tocGlossaryButton) {
        Ref<HXToolbarButton> list = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
            "fl_tb_icon_list", this, OB_SEL("showTOCGlossaryPopover"), false, false, false);
        // Set when the button is made and not again, like the search button's.
        list->setEnabled(mIsCompleteBook);
        _tocGlossaryButton = list;
    }
}

// Builds the list afresh from kept buttons. An ordinary sample in front of its pages gets close,
// space, list, space, notes, space, buy; with the flow contents in front it gets close, space,
// "Resume", space, buy.
HXToolbarController::Entries HXBookViewController::leftToolbarItems(bool) {
    p_makeLeftButtons();
    // With no pages there is just "Resume", without a close button or spacing.
    if (!mDocumentViewController) return {_closeTOCButton};
    Ref<OBObject> s = UXBarButtonItem::fixedSpace(kToolbarSpace);
    Ref<OBObject> close(closeDocumentButton());
    auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get());
    Ref<OBObject> minified = container ? container->assetViewControllerMinifiedBarButtonItem(this) : nullptr;
    HXToolbarController::Entries items;
    // The null test matters: with both pointers null a bare comparison would claim that the
    // contents are visible.
    const bool flowTOCVisible = mFlowTocViewController && mFlowTocViewController.get() == _visibleViewController.get();
    if (flowTOCVisible) {
        items = {close, s, _closeTOCButton};
    } else {
        items = {close, s, _tocGlossaryButton, s, _notesToolbarButton};
        // Goes in straight after the close button with no space between: close, minified, space,
        // list, space, notes. The flow contents' bar leaves it out.
        if (minified) items.insert(items.begin() + 1, minified);
    }
    if (p_showBuyButton()) {
        // The container may have no buy item to give. The space is added together with the item,
        // so the list never ends in a stray gap.
        if (Ref<OBObject> buy = buyButtonItem()) {
            items.push_back(s);
            items.push_back(buy);
        }
    }
    return items;
}

// --- Actions ------------------------------------------------------------------------------------------------

void HXBookViewController::closeTOC() {
    // The animated switch is used when the object answers it, and then nothing below runs.
    static const OBSel showDVC = obSel("p_showDVCAnimated:withLink:");
    if (obRespondsToSelector(this, showDVC)) {
        obSend<void>(this, showDVC, true, static_cast<OBObject*>(nullptr));
        return;
    }
    // Until the animated switch lands: the pages come back in front at once.
    p_hideTOC();
    // The pages come in front before the two updates that follow, as both the buttons and the
    // title depend on which child is visible.
    p_showDVC();
    p_updateToolbarButtonStates();
    p_updateCenterTitle();
}

// Fades the bar and then calls done. On both paths done goes through the main queue, so it never
// runs inside this call and the caller can finish its own work first.
void HXBookViewController::p_fadeToolbarForClose(std::function<void()> done) {
    Ref<HXToolbarController> toolbar(hxToolbarController());
    // Nothing on screen to fade: a book closed before its view was shown closes on the main queue's next
    // turn, once the presentation showing it (the container's push, which refuses a pop meanwhile) has run.
    UXView* shown = viewIfLoaded();
    if (!toolbar || !shown || !shown->window()) {
        // There is no toolbar call on this path, so the toolbar's startToolbarFade() and
        // completeToolbarFade() stay paired.
        obDispatchAsync(obDispatchGetMainQueue(), std::move(done));
        return;
    }
    // Keeps the book view alive for the animation block. The timer's block holds only the toolbar,
    // so done must itself hold whatever it needs.
    Ref<HXBookViewController> self(this);
    UXView::animateWithDuration_animations(kCloseFadeSeconds, [toolbar, self] {
        toolbar->startToolbarFade();
        // Inside the same animation, so the status bar's background changes along with the bar.
        hxTellByName(self.get(), "p_updateStatusBarBackground:", true);
    });
    // The end of the fade on the clock, which a run loop with nothing else to do moves on to.
    obDispatchAfterSeconds(kCloseFadeSeconds, obDispatchGetMainQueue(), [toolbar, done = std::move(done)] {
        // The toolbar ends its fade before done runs, so done finds the bar in its final state.
        toolbar->completeToolbarFade();
        done();
    });
}

void HXBookViewController::runPreloadOptimizations() {
    // The lookup is done once. If no image at all was found the list stays empty and the next call
    // tries again.
    if (mPreloadedImages.empty()) {
        OBArray images;
        for (const char* name : kPreloadedImageNames)
            if (Ref<UXImage> image = toolbarImageNamed(name)) images.emplace_back(Ref<OBObject>(image));
        mPreloadedImages = std::move(images);
    }
    // Asked for on every call, including those that find the images already loaded.
    if (RVWPLoadableFonts* fonts = RVWPLoadableFonts::sharedInstance()) fonts->pauseBackgroundLoading();
}

// The modes and the animated flag are not looked at: any such change hides the bar with animation.
void HXBookViewController::setApplicationToolbarHiddenFromMode_toMode_animated(int64_t, int64_t, bool) { hideToolbarAnimated(true); }

// --- Load spinner -------------------------------------------------------------------------------------------

bool HXBookViewController::setupLoadSpinner() {
    // False means that a spinner was already up and nothing changed; true means this call added
    // one, which hideLoadSpinner() must later take away.
    if (mSpinnerView) return false;
    UXTransaction::begin();
    // The plate is centred in the view's present bounds and gets no resizing mask here, so it
    // keeps this frame when the view changes size.
    Ref<UXView> spinner = UXView::make(centredIn(view()->bounds(), {kSpinnerSide, kSpinnerSide}));
    spinner->layer()->setCornerRadius(8);
    spinner->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.8));
    Ref<UXActivityIndicatorView> indicator =
        UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleWhiteLarge);
    // Centred in the plate's own bounds, at the size the indicator was made with.
    indicator->setFrame(centredIn(spinner->bounds(), indicator->frame().size));
    indicator->startAnimating();
    // The indicator goes into the plate before the plate goes into the book view, so a
    // didAddSubview: on the book view already finds it there.
    spinner->addSubview(indicator.get());
    // Drawn over sibling layers with a lower z position, whatever is added to the view after it.
    spinner->layer()->setZPosition(10);
    // The plate is in the view from the start but invisible. A quick load that calls
    // hideLoadSpinner() during the delay takes it away before the reader has seen it.
    spinner->setAlpha(0);
    view()->addSubview(spinner.get());
    UXTransaction::commit();
    mSpinnerView = spinner;
    // Fades in over 0.15 s after a wait of 2 s, or 3 s for an EPUB. The block has its own
    // reference to the plate, so it can still run after the field was cleared.
    UXView::animateWithDuration_delay_options_animations_completion(
        0.15, isBookEpub() ? 3.0 : 2.0, 0, [spinner] { spinner->setAlpha(1); }, nullptr);
    return true;
}

void HXBookViewController::hideLoadSpinner() {
    // Hiding without a spinner is reported and otherwise does nothing, so each hide should follow
    // a setupLoadSpinner() that returned true.
    if (!mSpinnerView) {
        RVU_ASSERT_FAILURE("-[HXBookViewController hideLoadSpinner]", "invalid nil value for '%s'", std::string("mSpinnerView"));
        return;
    }
    // The field is given up before the plate leaves the view, so a later setupLoadSpinner() can
    // add a new one.
    Ref<UXView> spinner = std::move(mSpinnerView);
    spinner->removeFromSuperview();
}

// --- Centre title -------------------------------------------------------------------------------------------

bool HXBookViewController::isCompactWidth() const {
    // Without traits the width counts as regular, so titles are shown.
    Ref<UXTraitCollection> traits = traitCollection();
    return traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// The order decides: visible contents win over the kind of book, so an EPUB has its book title in
// the bar only while its contents are not in front.
void HXBookViewController::p_updateCenterTitle() {
    if (p_tocIsVisible()) p_setCenterTitleForTOC();
    else if (isBookEpub()) p_setCenterTitleToBookTitle();
    else setCenterTitleForCurrentNavigationUnit();
}

// A narrow bar has no room for this title, so it is emptied instead of left out, which also clears
// the title shown before.
void HXBookViewController::p_setCenterTitleForTOC() { setCenterTitle(isCompactWidth() ? std::string() : toolbarString("Table of Contents")); }

void HXBookViewController::p_setCenterTitleForNavigationUnit(HXNavigationUnit* unit) {
    if (isCompactWidth()) {
        setCenterTitle(std::string());
        return;
    }
    // With no document or no navigation model the title becomes empty, so that of an earlier unit
    // does not stay behind.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    setCenterTitle(model ? model->titleStringForNavigationUnit(unit) : std::string());
}

void HXBookViewController::setCenterTitleForCurrentNavigationUnit() {
    HXNavigationUnit* unit = mDocumentViewController ? mDocumentViewController->currentNavigationUnit() : nullptr;
    // With no current unit the title is left as it is, unlike the cases above that empty it.
    if (unit) p_setCenterTitleForNavigationUnit(unit);
}

void HXBookViewController::p_setCenterTitleToBookTitle() {
    // The book title is set at every width; this method does not test for a compact one.
    setCenterTitle(mBookDescription ? mBookDescription->bookTitle() : std::string());
    HXToolbarController* toolbar = hxToolbarController();
    // Looked up after the title has been set, so the label styled here is the one now showing it.
    // A centre item whose custom view is not a label is left alone.
    UXBarButtonItem* centre = toolbar ? toolbar->centerItem() : nullptr;
    if (auto* label = centre ? dynamic_cast<UXLabel*>(centre->customView()) : nullptr) label->setLineBreakMode(UXLineBreakByTruncatingMiddle);
}

// --- Set-up -------------------------------------------------------------------------------------------------

Ref<UXImage> HXBookViewController::p_toolbarImageNamed(const std::string& name) { return toolbarImageNamed(name); }

// Null until p_loadToolbar() has run, which is why the toolbar methods here test it first.
HXToolbarController* HXBookViewController::hxToolbarController() const {
    return dynamic_cast<HXToolbarController*>(mToolbarController.get());
}

void HXBookViewController::p_loadToolbar() {
    Ref<HXToolbar> toolbar = HXToolbar::make();
    toolbar->setSeparatorsVisible(false);
    toolbar->setTranslucent(false);
    // Across the whole width, as tall as the bar wants to be.
    const GFFloat width = view()->bounds().size.width;
    // The height is asked for at the full width, because what the bar wants may depend on it.
    toolbar->setFrame({{0, 0}, {width, toolbar->sizeThatFits({width, 0}).height}});
    toolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // In the view before the controller positions it below.
    view()->addSubview(toolbar.get());
    Ref<HXToolbarController> controller = HXToolbarController::make();
    toolbar->setDelegate(controller.get());
    controller->setToolbar(toolbar.get());
    // The delegate is set before the first position and theme updates, so the controller can
    // already ask this object its questions.
    controller->setDelegate(this);
    controller->setAutohideTimeout(kAutohideSeconds);
    // Has to be stored before the theme call at the end: foregroundTintColorForToolbar() compares
    // the toolbar with the one this field holds and answers null for any other, so the bar would
    // begin without its tint.
    mToolbarController = controller;
    // A shown bar rests below the status bar from the start, not only after its first show.
    controller->updateToolbarPosition();
    // The bar takes the theme's colours from the start; a theme change gives them again.
    controller->updateViewStateWithThemeDelegate(this);
}

void HXBookViewController::p_loadTitleLabel() {
    // Only EPUBs have this bar, and a second call changes nothing.
    if (!isBookEpub() || mTitleLabelToolbar) return;
    // Starts with an empty frame; this method only makes the bar and puts it in the view.
    Ref<VXDisplayOnlyToolbar> bar = VXDisplayOnlyToolbar::makeWithFrame<VXDisplayOnlyToolbar>(GFRectZero);
    hxTellByName(bar.get(), "setDebugIdentifier:", std::string("titleLabelToolbar"));
    bar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    bar->setTranslucent(false);
    HXToolbarController* toolbar = hxToolbarController();
    // Goes directly under the main toolbar, so the toolbar covers it when both are shown. That
    // only works when the two share a parent, hence the superview test; otherwise the bar is
    // simply added on top.
    if (toolbar && toolbar->toolbar()->superview() == view()) view()->insertSubview_belowSubview(bar.get(), toolbar->toolbar());
    else view()->addSubview(bar.get());
    mTitleLabelToolbar = bar;

    Ref<UXLabel> label = UXLabel::make();
    label->setBackgroundColor(UXColor::clearColor());
    label->setOpaque(false);
    label->setFont(UXFont::boldSystemFontOfSize(17));
    label->setMinimumScaleFactor(10.0 / 17.0);
    label->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setTextAlignment(UXTextAlignmentCenter);
    label->setText(mBookDescription ? mBookDescription->bookTitle() : std::string());
    label->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    label->sizeToFit();
    mTitleLabel = label;

    // A null target and an empty action: the ribbon is only a mark, and finishButton() adds no
    // target to it.
    Ref<HXToolbarButton> ribbon = p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
        "fl_tb_icon_bookmark-P", nullptr, OBSel(), false, true, false);
    // The original rendering mode keeps the ribbon's own colours, where a template image would
    // take the tint of the bar.
    if (Ref<UXImage> image = ribbon->imageForState(UXControlStateNormal))
        ribbon->setImage_forState(image->imageWithRenderingMode(UXImageRenderingMode::AlwaysOriginal), UXControlStateNormal);
    ribbon->setContentMode(UXViewContentModeCenter);
    // Being disabled, it takes no touches either.
    ribbon->setEnabled(false);
    ribbon->sizeToFit();
    mActionlessBookmarkButton = ribbon;
}

// --- Navigation overlay -------------------------------------------------------------------------------------

void HXBookViewController::p_loadNavigationOverlay() {
    // The overlay and its stepper are another folder's; without them the book has no overlay.
    OBClass* overlayClass = obClassNamed("HXNavigationOverlayView");
    OBClass* stepperClass = obClassNamed("HXNavigationHistoryStepperController");
    if (!overlayClass || !stepperClass) return;
    Ref<OBObject> overlay = overlayClass->makeInstance();
    Ref<OBObject> stepper = stepperClass->makeInstance();
    auto* overlayView = dynamic_cast<UXView*>(overlay.get());
    // The fields are assigned only after this check, so a failed set-up leaves both null, never
    // one without the other.
    if (!overlayView || !stepper) return;
    hxTellByName(stepper.get(), "init");
    overlayView->setFrame(GFRectZero);
    // An EPUB's overlay gets its frame from the configuration and must not be stretched by its
    // parent. In other books it keeps its height and its distance to the foot while the width
    // follows the view.
    overlayView->setAutoresizingMask(isBookEpub() ? UXViewAutoresizingNone
                                                  : UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleTopMargin);
    hxTellByName(stepper.get(), "setChrome:", overlay.get());
    const auto wire = [&](const char* buttonName, const char* step) {
        auto* button = dynamic_cast<UXControl*>(hxAskByName<Ref<OBObject>>(overlay.get(), buttonName, nullptr).get());
        // A button the overlay does not have is skipped; the other one is still wired.
        if (!button) return;
        // Two targets on one button: the stepper jumps when the touch ends inside, and every touch
        // event also restarts the toolbar's autohide timer, so the bar does not vanish under the
        // reader's finger.
        button->addTarget_action_forControlEvents(stepper.get(), obSel(step), UXControlEventTouchUpInside);
        button->addTarget_action_forControlEvents(this, OB_SEL("userWillInteractInToolbar"), UXControlEventAllTouchEvents);
    };
    wire("prevButton", "jumpToPrev:");
    wire("nextButton", "jumpToNext:");
    // Starts hidden and without animation; p_setNavigationOverlayHidden_animated_autoHides()
    // brings it up when there is something to go to.
    hxTellByName(overlay.get(), "setOverlayHidden:animated:", true, false);
    navigationOverlayView = overlay;
    navigationHistoryStepperController = stepper;
    UXView* container = nullptr;
    // An EPUB's overlay belongs in the page controller's own container when it names one; in every
    // other case it goes straight into the book view.
    if (isBookEpub() && mDocumentViewController)
        container = hxAskByName<UXView*>(mDocumentViewController.get(), "navigationOverlayContainer", nullptr);
    (container ? container : view())->addSubview(overlayView);
    overlayView->setFrame(p_navigationOverlayFrame());
}

// Outside EPUBs the overlay is a 64-point strip at the foot. In bounds of 1024 by 768 it starts at
// y 704, or at 654 while the HUD overlay is up.
GFRect HXBookViewController::p_navigationOverlayFrame() {
    GFRect frame = GFRectZero;
    if (isBookEpub()) {
        Ref<OBObject> configuration = mDocumentViewController
                                          ? Ref<OBObject>(hxAskByName<OBObject*>(mDocumentViewController.get(), "configuration", nullptr))
                                          : nullptr;
        // Only the footer's size is taken and the origin stays at zero, as the overlay sits in a
        // container. Without a configuration the rectangle is empty.
        if (configuration) frame.size = hxAskByName<GFRect>(configuration.get(), "footerFrame", GFRectZero).size;
    } else {
        const GFRect bounds = view()->bounds();
        frame = {{bounds.origin.x, bounds.origin.y + bounds.size.height - kOverlayHeight}, {bounds.size.width, kOverlayHeight}};
    }
    // Applies to both kinds of book; for an EPUB it makes y negative, -50, and lifts the overlay
    // above its container's top edge.
    if (_HUDOverlayView) frame.origin.y -= kOverlayHUDLift;
    return frame;
}

void HXBookViewController::p_setNavigationOverlayHidden_animated_autoHides(bool hidden, bool animated, bool autoHides) {
    // Keeps the book view alive to the end of the method, since the calls made by name below can
    // run other code.
    Ref<HXBookViewController> keep(this);
    OBObject* overlay = navigationOverlayView.get();
    // Visible contents overrule the caller: asking to show the overlay then hides it.
    if (p_tocIsVisible() || hidden) {
        hxTellByName(overlay, "setOverlayHidden:animated:", true, animated);
    } else {
        OBObject* stepper = navigationHistoryStepperController.get();
        // The stepper refreshes its history first, so the two questions below are answered for the
        // present place.
        hxTellByName(stepper, "updateHistoryNavigation");
        Ref<OBObject> history = hxAskByName<Ref<OBObject>>(stepper, "bookspotHistorySlave", nullptr);
        const bool hasSpots = hxAskByName<bool>(history.get(), "hasPrevBookspot", false) || hxAskByName<bool>(history.get(), "hasNextBookspot", false);
        // Outside EPUBs the overlay is shown only when there is a spot to go back or forward to.
        // When it is not to be shown it keeps its present state; this branch does not hide it.
        if (overlay && (hasSpots || isBookEpub())) {
            hxTellByName(overlay, "setOverlayHidden:animated:", false, animated);
            // Each showing takes a new number and an older timer finds that it no longer matches.
            // Shown as 5 and again two seconds later as 6, the first timer wakes at four seconds,
            // sees 6 and does nothing. Showing without autoHides also counts up, so it cancels a
            // pending hide too.
            const uint64_t generation = ++_navigationOverlayAutoHideGeneration;  // cancels the pending hide
            if (autoHides) {
                // Weak, so a waiting timer does not keep a closed book in memory for up to four
                // seconds.
                Weak<HXBookViewController> weak(this);
                obDispatchAfterSeconds(kOverlayAutoHideSeconds, obDispatchGetMainQueue(), [weak, generation] {
                    Ref<HXBookViewController> self = weak.lock();
                    if (self && self->_navigationOverlayAutoHideGeneration == generation) self->pAutoHideNavOverlay();
                });
            }
        }
    }
    // Told on every path, hidden or shown, as the last step.
    hxTellByName(this, "updatePageNumberWidth");
}

void HXBookViewController::hideNavigationHistory() { p_setNavigationOverlayHidden_animated_autoHides(true, true, false); }
// Run by the overlay's own timer when no later showing has replaced it.
void HXBookViewController::pAutoHideNavOverlay() { p_setNavigationOverlayHidden_animated_autoHides(true, true, false); }

void HXBookViewController::textForPagesLeftInChapterDidChangeTo(const std::string& text) {
    hxTellByName(navigationOverlayView.get(), "setAlternativeNextCaption:", text);
}

// --- The toolbar controller's delegate ----------------------------------------------------------------------

bool HXBookViewController::shouldAutohideToolbar() {
    // Goes through the selector, so an override registered by name is asked in place of
    // impl_shouldAutohideToolbar().
    static const OBSel sel = obSel("shouldAutohideToolbar");
    return obSend<bool>(this, sel);
}

bool HXBookViewController::impl_shouldAutohideToolbar() {
    auto* search = dynamic_cast<UXViewController*>(_searchViewController.get());
    // Search counts as open only while its view is in a window, so a controller kept after its
    // screen has gone does not hold the bar.
    if (search && search->viewIfLoaded() && search->viewIfLoaded()->window()) return false;
    // These three count as open for as long as their fields are set, so whoever dismisses one has
    // to clear its field or the bar never hides by itself.
    return !mBookmarkViewController && !mTOCGlossaryViewController && !mDisplaySettingsViewController;
}

bool HXBookViewController::shouldShowChapterTitle() { return !isCompactWidth(); }

void HXBookViewController::willSetToolbarHidden_animated(bool hidden, bool animated) {
    // Stored before the status bar is asked to update, so an answer worked out from this field
    // sees the coming state.
    _settingToolbarHidden = hidden;
    setNeedsStatusBarAppearanceUpdate();
    // The overlay follows the bar both ways and gets no timer of its own here. A request to show
    // may still leave it hidden, when the contents are in front or there is no history.
    p_setNavigationOverlayHidden_animated_autoHides(hidden, animated, false);
}

void HXBookViewController::settingToolbarHidden_animated(bool hidden, bool animated) {
    // The background and the pages hear of the same change, so they can move together with the
    // bar.
    hxTellByName(this, "p_updateStatusBarBackground:", hidden);
    hxTellByName(mDocumentViewController.get(), "settingToolbarHidden:animated:", hidden, animated);
}

void HXBookViewController::didSetToolbarHidden_animated(bool, bool) {
    // Raised first, so that an expanded view raised below ends up above it. The parent is tested
    // because only a direct child of this view can be brought to its front.
    if (_statusBarBackground && _statusBarBackground->superview() == view()) view()->bringSubviewToFront(_statusBarBackground.get());
    if (!mDocumentViewController) return;
    Ref<OBObject> expanded = hxAskByName<Ref<OBObject>>(mDocumentViewController.get(), "expandedViewController", nullptr);
    auto* expandedController = dynamic_cast<UXViewController*>(expanded.get());
    UXView* expandedView = expandedController ? expandedController->viewIfLoaded() : nullptr;
    // An expanded view that lives elsewhere, or whose view is not loaded, is left where it is;
    // viewIfLoaded() avoids loading it just for this.
    if (expandedView && expandedView->superview() == view()) view()->bringSubviewToFront(expandedView);
}

// --- The toolbar theme's delegate ---------------------------------------------------------------------------

// The theme's toolbar colours come with the textbook themes; until then its plain colours stand in.
Ref<UXColor> HXBookViewController::foregroundTintColorForToolbar(HXToolbar* toolbar) {
    HXToolbarController* own = hxToolbarController();
    // Answers only for the book's own bar; any other toolbar, or a call before the theme is set,
    // gets null.
    if (!own || toolbar != own->toolbar() || !mTheme) return nullptr;
    // The theme's tint colour is the answer when the theme has no toolbar colour of its own under
    // this selector.
    return hxAskByName<Ref<UXColor>>(mTheme.get(), "foregroundTintColorForToolbar:", mTheme->tintColor(), static_cast<OBObject*>(toolbar));
}

Ref<UXColor> HXBookViewController::backgroundColorForToolbar(HXToolbar* toolbar) {
    return hxAskByName<Ref<UXColor>>(mTheme.get(), "backgroundColorForToolbar:", nullptr, static_cast<OBObject*>(toolbar));
}

Ref<UXColor> HXBookViewController::titleColorForToolbar(HXToolbar* toolbar) {
    if (!mTheme) return nullptr;
    // Decided before the theme is asked by name, so an EPUB's title has the colour of its page
    // header.
    if (isBookEpub()) return mTheme->headerTextColor();
    return hxAskByName<Ref<UXColor>>(mTheme.get(), "titleColorForToolbar:", mTheme->toolbarTitleColor(), static_cast<OBObject*>(toolbar));
}

bool HXBookViewController::toolbarIsTranslucent(HXToolbar* toolbar) {
    return hxAskByName<bool>(mTheme.get(), "toolbarIsTranslucent:", false, static_cast<OBObject*>(toolbar));
}

GFFloat HXBookViewController::contentHeightForToolbar(HXToolbar*) {
    Ref<OBObject> configuration =
        mDocumentViewController ? Ref<OBObject>(hxAskByName<OBObject*>(mDocumentViewController.get(), "configuration", nullptr)) : nullptr;
    // Zero means that no height is prescribed, which is the case until the pages and their
    // configuration exist.
    return configuration ? hxAskByName<GFRect>(configuration.get(), "topToolbarFrame", GFRectZero).size.height : 0;
}

// --- The children's toolbar delegate ------------------------------------------------------------------------

void HXBookViewController::setCenterTitle(const std::string& title) {
    // A title set before p_loadToolbar() has run is dropped, not kept, so the title must be set
    // again once the bar exists.
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->setCenterTitle(title);
}

void HXBookViewController::showToolbarAnimated(bool animated) {
    static const OBSel sel = obSel("showToolbarAnimated:");
    // Sent by selector, which the registration below leads to impl_showToolbarAnimated().
    obSend<void>(this, sel, animated);
}

void HXBookViewController::impl_showToolbarAnimated(bool animated) {
    // The timer is restarted before the bar appears, so it gets its full time on screen and is not
    // hidden by a count begun earlier.
    userWillInteractInToolbar();
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->setToolbarHidden_animated(false, animated);
}

void HXBookViewController::hideToolbarAnimated(bool animated) {
    // The popover goes before the bar, since the button it was opened from is about to disappear.
    // This happens even when there is no toolbar to hide.
    hxTellByName(this, "dismissActivePopoverIsTransitioning:", false);
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->setToolbarHidden_animated(true, animated);
}

bool HXBookViewController::isToolbarHidden() {
    HXToolbarController* toolbar = hxToolbarController();
    // No toolbar counts as not hidden, so false does not prove that a bar is on screen.
    return toolbar && toolbar->toolbarHidden();
}

void HXBookViewController::userWillInteractInToolbar() {
    // Callers use this for touches outside the bar as well, such as those on the overlay's
    // buttons.
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->resetAutohideTimer();
}

GFFloat HXBookViewController::toolbarHeight() {
    HXToolbarController* toolbar = hxToolbarController();
    // Zero before the bar is loaded, so layout can use the value unchecked.
    return toolbar ? toolbar->view()->frame().size.height : 0;
}

void HXBookViewController::statusBarVisiblityWillChangeTo(bool hidden) {
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->statusBarVisiblityWillChangeTo(hidden);
}

bool HXBookViewController::useWhiteTheme() {
    // Only an EPUB with its pages in front qualifies. The null test keeps a book with neither
    // pages nor a visible child from matching.
    return isBookEpub() && mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
}

// --- Registration -------------------------------------------------------------------------------------------

void obRegisterHXBookViewControllerToolbar(OBRegistry& r) {
    using C = HXBookViewController;
    // Adds the toolbar's selectors to the class. The button actions and calls by name above reach
    // their methods through these strings, so a renamed selector must change in both places.
    // showToolbarAnimated: and shouldAutohideToolbar are registered with their impl_ methods on
    // purpose: the plain methods send those same selectors, and registering them here would make
    // each call itself without end.
    r.extend<C>()
        .adopts("HXToolbarControllerDelegate")
        .adopts("HXToolbarThemeDelegate")
        .adopts("HXToolbarDelegate")
        .adopts("HXSpinnerProvider")
        .adopts("HXPageBookmarkVisibility")
        .function("p_applyAccessibilityLabelForButton:withImageNamed:", +[](OBObject*, OBSel, UXButton*, const std::string&) {})
        .exposed("closeDocumentButton", &C::closeDocumentButton)
        .exposed("buyButtonItem", &C::buyButtonItem)
        // The sample's buy button, as the screen reader labels it: the container's buy item's button, if it has one.
        .function("buyButton", +[](OBObject* self, OBSel) -> Ref<OBObject> {
            auto* book = static_cast<C*>(self);
            // buyButtonItem() is asked only for a sample that is not a preorder, so for any other
            // book the container is not consulted.
            Ref<OBObject> item = book->p_showBuyButton() ? book->buyButtonItem() : nullptr;
            auto* bar = dynamic_cast<UXBarButtonItem*>(item.get());
            // Null at any missing step: no item, an item that is not a bar button, or one whose
            // custom view is not a button.
            return Ref<OBObject>(bar ? dynamic_cast<UXButton*>(bar->customView()) : nullptr);
        })
        .exposed("p_showBuyButton", &C::p_showBuyButton)
        .exposed("p_isSampleBook", &C::p_isSampleBook)
        .exposed("p_isPreorderBook", &C::p_isPreorderBook)
        .exposed("isBookEpub", &C::isBookEpub)
        .exposed("p_shouldShowAppearanceImage", &C::p_shouldShowAppearanceImage)
        .exposed("leftToolbarItems:", &C::leftToolbarItems)
        .exposed("rightToolbarItems:", &C::rightToolbarItems)
        .exposed("closeTOC", &C::closeTOC)
        .exposed("runPreloadOptimizations", &C::runPreloadOptimizations)
        .exposed("setApplicationToolbarHiddenFromMode:toMode:animated:", &C::setApplicationToolbarHiddenFromMode_toMode_animated)
        .exposed("showCoverPage", &C::showCoverPage)
        .exposed("showIntroMedia", &C::showIntroMedia)
        .exposed("showGlossaryView", &C::showGlossaryView)
        .dispatched("showFullscreenNotesView:", &C::impl_showFullscreenNotesView)
        .exposed("setupLoadSpinner", &C::setupLoadSpinner)
        .exposed("hideLoadSpinner", &C::hideLoadSpinner)
        .exposed("p_updateCenterTitle", &C::p_updateCenterTitle)
        .exposed("setCenterTitleForCurrentNavigationUnit", &C::setCenterTitleForCurrentNavigationUnit)
        .exposed("p_setCenterTitleForTOC", &C::p_setCenterTitleForTOC)
        .exposed("p_setCenterTitleForNavigationUnit:", &C::p_setCenterTitleForNavigationUnit)
        .exposed("p_setCenterTitleToBookTitle", &C::p_setCenterTitleToBookTitle)
        .exposed("p_loadToolbar", &C::p_loadToolbar)
        .exposed("p_loadTitleLabel", &C::p_loadTitleLabel)
        .exposed("p_loadNavigationOverlay", &C::p_loadNavigationOverlay)
        .exposed("p_navigationOverlayFrame", &C::p_navigationOverlayFrame)
        .exposed("p_setNavigationOverlayHidden:animated:autoHides:", &C::p_setNavigationOverlayHidden_animated_autoHides)
        .exposed("hideNavigationHistory", &C::hideNavigationHistory)
        .exposed("pAutoHideNavOverlay", &C::pAutoHideNavOverlay)
        .exposed("textForPagesLeftInChapterDidChangeTo:", &C::textForPagesLeftInChapterDidChangeTo)
        .exposed("bookmarksShouldBeVisible", &C::bookmarksShouldBeVisible)
        .exposed("closeTOCButton", &C::closeTOCButton)
        .exposed("notesToolbarButton", &C::notesToolbarButton)
        .exposed("tocGlossaryButton", &C::tocGlossaryButton)
        .exposed("searchToolbarButton", &C::searchToolbarButton)
        .exposed("bookmarkToolbarButton", &C::bookmarkToolbarButton)
        .exposed("displaySettingsToolbarButton", &C::displaySettingsToolbarButton)
        .dispatched("shouldAutohideToolbar", &C::impl_shouldAutohideToolbar)
        .exposed("shouldShowChapterTitle", &C::shouldShowChapterTitle)
        .exposed("willSetToolbarHidden:animated:", &C::willSetToolbarHidden_animated)
        .exposed("settingToolbarHidden:animated:", &C::settingToolbarHidden_animated)
        .exposed("didSetToolbarHidden:animated:", &C::didSetToolbarHidden_animated)
        .exposed("foregroundTintColorForToolbar:", &C::foregroundTintColorForToolbar)
        .exposed("backgroundColorForToolbar:", &C::backgroundColorForToolbar)
        .exposed("titleColorForToolbar:", &C::titleColorForToolbar)
        .exposed("toolbarIsTranslucent:", &C::toolbarIsTranslucent)
        .exposed("contentHeightForToolbar:", &C::contentHeightForToolbar)
        .exposed("setCenterTitle:", &C::setCenterTitle)
        .dispatched("showToolbarAnimated:", &C::impl_showToolbarAnimated)
        .exposed("hideToolbarAnimated:", &C::hideToolbarAnimated)
        .exposed("isToolbarHidden", &C::isToolbarHidden)
        .exposed("userWillInteractInToolbar", &C::userWillInteractInToolbar)
        .exposed("userDidInteractInToolbar", &C::userDidInteractInToolbar)
        .exposed("toolbarHeight", &C::toolbarHeight)
        .exposed("statusBarVisiblityWillChangeTo:", &C::statusBarVisiblityWillChangeTo)
        .exposed("useWhiteTheme", &C::useWhiteTheme);
}
