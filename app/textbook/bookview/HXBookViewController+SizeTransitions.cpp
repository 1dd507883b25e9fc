// The book view through size and size-class changes and with a hardware
// keyboard: the contents stay shrouded behind the pages, the HUD hides while a
// rotation animates, the engine hears of rotations, the pages decide on one or
// two pages even behind the contents, the toolbar's buttons are rebuilt for
// the width, and the page canvas's keyboard focus offers page, chapter,
// bookmark, font-size and search commands.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <memory>

namespace {

// The engine's rotation notifications, this controller the object and an empty dictionary the user info.
constexpr std::string_view kWillRotateNotification = "RVKWillRotateToInterfaceOrientationNotification";
constexpr std::string_view kDidRotateNotification = "RVKDidRotateToInterfaceOrientationNotification";
// Starting and ending the timer must use this same key, or the measurement is never closed.
constexpr std::string_view kRotationTimer = "Rarozaro:RotateInterface";

// The navigator's book directions and granularities.
constexpr int64_t kForward = 1, kBackward = 2, kPage = 1, kChapter = 3;

// The English title doubles as the lookup key, so changing a title at a call site also changes
// which entry is looked up.
std::string engineString(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<HXBookViewController>(), key, {}, "Glimfin");
}

// Walks from the pages to the root, its glossary controller and that one's model, asking the last
// two by selector. A missing link anywhere gives 0, which callers read as a book with no glossary.
uint64_t glossaryEntryCount(HXDocumentViewController* pages) {
    HXDocumentRoot* root = pages ? pages->hxDocumentRoot() : nullptr;
    Ref<OBObject> glossary = root ? root->glossaryController() : nullptr;
    static const OBSel modelSel = obSel("model"), countSel = obSel("entryCount");
    Ref<OBObject> model = glossary && obRespondsToSelector(glossary.get(), modelSel) ? obSendBoxed(glossary.get(), modelSel).object() : nullptr;
    return model && obRespondsToSelector(model.get(), countSel) ? obSendBoxed(model.get(), countSel).unsignedLongLongValue() : 0;
}

}  // namespace

// --- Size and size-class changes ----------------------------------------------------------------------------

void HXBookViewController::impl_willTransitionToTraitCollection(UXTraitCollection* traits, OBObject* coordinator) {
    // The base class hears of the change first. The incoming traits are then handed to the toolbar
    // update, because the transition has not happened yet and the controller's own width may still
    // be the old one.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("willTransitionToTraitCollection:withTransitionCoordinator:"), traits,
                      coordinator);
    p_updateToolbarButtonStatesWithTraits(traits);
}

// Work that must precede the change runs here directly; the rest is left to the coordinator's two
// blocks. Without a coordinator the size change still gets its first step, the base call and the
// page update, but no later step follows.
void HXBookViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinatorObject) {
    dismissActivePopoverIsTransitioning(true);
    auto* coordinator = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinatorObject);
    // A turn gives the coordinator a target transform other than identity, while a plain resize
    // leaves it at identity. With no coordinator the change counts as a resize, so the rotation
    // notifications are not started without something to finish them.
    const bool rotation = coordinator && !GFAffineTransformIsIdentity(coordinator->targetTransform());
    if (rotation) p_bookViewWillRotateTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    else p_bookViewWillTransitionToSize_withTransitionCoordinator(size, coordinatorObject);
    if (coordinator) {
        // Whether the coordinator animates is known only from its answer; both blocks read it.
        auto animates = std::make_shared<bool>(false);
        // The blocks outlive this call, so they hold the controller weakly and lock it only while
        // they run. The flag is shared for a similar reason: it is assigned after both blocks are
        // built, and a plain captured bool would stay false in them.
        Weak<HXBookViewController> weak(this);
        *animates = coordinator->animateAlongsideTransition_completion(
            [weak, animates, rotation, size](UXViewControllerTransitionCoordinatorContext* context) {
                Ref<HXBookViewController> self = weak.lock();
                if (self && *animates && rotation && !self->mIsClosing) self->p_bookViewWillAnimateRotationToSize_withContext(size, context);
            },
            [weak, animates, rotation, size](UXViewControllerTransitionCoordinatorContext* context) {
                Ref<HXBookViewController> self = weak.lock();
                // A book view that is gone or closing gets none of the final steps, neither the
                // HUD change nor the did-rotate notification.
                if (!self || self->mIsClosing) return;
                // Follows the same condition as hiding the HUD, so it is brought back only where
                // the animation step applied. The general rotation step comes after it, animated
                // or not.
                if (*animates && rotation) self->p_bookViewDidAnimateRotationToSize_withContext(size, context);
                if (rotation) self->p_bookViewDidRotateTransitionToSize_withContext(size, context);
                else self->p_bookViewDidTransitionToSize_withContext(size, context);
            });
    }
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinatorObject);
    // Behind the contents the pages still choose one or two pages for the new size.
    if (mDocumentViewController && _visibleViewController.get() != mDocumentViewController.get()) mDocumentViewController->updateTwoUpForSize(size);
}

// Acts only while the pages are in front; if the contents were the visible screen, the shroud
// would cover what the reader is looking at. It is set at once, without animation, and setting it
// again is expected, as a rotation calls this both before and after.
void HXBookViewController::p_shroudTOCBehindPages() {
    if (!mDocumentViewController || _visibleViewController.get() != mDocumentViewController.get()) return;
    HXTOCViewController* toc = p_selectedTocViewController();
    if (toc && tocViewControllerMayBeShrouded(toc)) hxTellByName(toc, "setShrouded:animated:duration:", true, false, 0.0);
}

void HXBookViewController::p_bookViewWillTransitionToSize_withTransitionCoordinator(GFSize, OBObject*) { p_shroudTOCBehindPages(); }

// The notification goes out before the timer starts, so work that observers do during the post is
// not counted in the rotation time.
void HXBookViewController::p_bookViewWillRotateTransitionToSize_withTransitionCoordinator(GFSize, OBObject*) {
    p_shroudTOCBehindPages();
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(kWillRotateNotification, this, OBDictionary());
    RVUPerformanceTest::sharedInstance()->startTimer(kRotationTimer);
}

// Runs alongside the animation, and only for an animated rotation. The hidden state set here is
// undone by p_bookViewDidAnimateRotationToSize_withContext, so the two calls must stay paired.
void HXBookViewController::p_bookViewWillAnimateRotationToSize_withContext(GFSize, UXViewControllerTransitionCoordinatorContext*) {
    if (HXToolbarController* toolbar = hxToolbarController()) toolbar->updateToolbarPosition();
    temporarilySetHUDViewHidden(true);
}

void HXBookViewController::p_bookViewDidAnimateRotationToSize_withContext(GFSize, UXViewControllerTransitionCoordinatorContext*) {
    temporarilySetHUDViewHidden(false);
}

// Mirrors the start in reverse: the timer ends before the did-rotate notification, which keeps the
// observers' work out of the measurement here too. The contents are shrouded again for the case
// that the pages are in front now.
void HXBookViewController::p_bookViewDidRotateTransitionToSize_withContext(GFSize, UXViewControllerTransitionCoordinatorContext*) {
    p_shroudTOCBehindPages();
    RVUPerformanceTest::sharedInstance()->endTimer(kRotationTimer);
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(kDidRotateNotification, this, OBDictionary());
}

// The screen in front decides; one that does not implement the selector counts as false.
bool HXBookViewController::disableRotationEdgeClip() {
    return hxAskByName<bool>(_visibleViewController.get(), "disableRotationEdgeClip", false);
}

// --- Toolbar button states ----------------------------------------------------------------------------------

void HXBookViewController::p_updateToolbarButtonStates() { p_updateToolbarButtonStatesWithTraits(nullptr); }

// Null traits mean the controller's present width, and given traits mean the width it is about to
// have. Callers in the middle of a trait change must pass the new ones, or the buttons are chosen
// for the old width.
void HXBookViewController::p_updateToolbarButtonStatesWithTraits(UXTraitCollection* traits) {
    HXToolbarController* toolbar = hxToolbarController();
    if (!toolbar) return;
    const bool compact = traits ? traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact : isCompactWidth();
    // Both sides are replaced before any button's state is set, so that the bookmark, list and
    // search updates below apply to the buttons now in the toolbar.
    toolbar->updateRightButtons(rightToolbarItems(compact));
    toolbar->updateLeftButtons(leftToolbarItems(compact));
    updateBookmarkButton();
    // An incomplete book keeps the list button off even with 40 glossary entries. A complete one
    // needs either usable contents or at least one entry, so a book without contents but with a
    // single glossary term still enables it.
    if (UXButton* list = tocGlossaryButton())
        list->setEnabled(mIsCompleteBook && (isTOCButtonApplicable() || glossaryEntryCount(mDocumentViewController.get()) > 0));
    if (UXButton* search = searchToolbarButton()) {
        // The document view says when a reflowable book is read; until it answers, its pages standing in does.
        const bool loaded = mDocumentViewController &&
                            hxAskByName<bool>(mDocumentViewController.get(), "isDocumentLoaded", mDocumentViewController->hxDocumentRoot() != nullptr);
        // A book that is not an EPUB can be searched at once. An EPUB waits until its document is
        // loaded, and with no document view it counts as not loaded.
        search->setEnabled(!isBookEpub() || loaded);
    }
}

// --- Key commands -------------------------------------------------------------------------------------------

bool HXBookViewController::p_canvasHasKeyboardFocus() {
    // Goes from the pages to the interactive canvas and on to the responder hosting its layers. A
    // missing link, or one of another type, means no focus, and then no key commands are offered.
    auto* canvas = mDocumentViewController ? dynamic_cast<RVDInteractiveCanvasController*>(mDocumentViewController->interactiveCanvasController())
                                           : nullptr;
    auto* host = canvas ? dynamic_cast<UXResponder*>(canvas->layerHost()) : nullptr;
    return host && host->isFirstResponder();
}

// The list is built afresh for each request, so titles and optional commands follow the current
// page and book. It is empty unless the canvas has focus, which matters because space, "=" and "-"
// are bound without a modifier and would otherwise compete with typing elsewhere.
std::vector<Ref<UXKeyCommand>> HXBookViewController::impl_keyCommands() {
    if (!p_canvasHasKeyboardFocus()) return {};
    using K = UXKeyCommand;
    const uint64_t command = UXKeyModifierCommand;
    // Space does the same as the right arrow but has no title, so Next Page is described only
    // once. The arrows turn pages alone and move by chapter with Command held.
    std::vector<Ref<UXKeyCommand>> commands{
        K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string(UXKeyInputRightArrow), 0, OB_SEL("nextPageKeyCommand:"),
                                                                         engineString("Next Page")),
        K::keyCommandWithInput_modifierFlags_action(" ", 0, OB_SEL("nextPageKeyCommand:")),
        K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string(UXKeyInputLeftArrow), 0,
                                                                         OB_SEL("previousPageKeyCommand:"), engineString("Previous Page")),
        K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string(UXKeyInputRightArrow), command,
                                                                         OB_SEL("nextChapterKeyCommand:"), engineString("Next Chapter")),
        K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string(UXKeyInputLeftArrow), command,
                                                                         OB_SEL("previousChapterKeyCommand:"), engineString("Previous Chapter")),
    };
    // Without page information there is nothing to bookmark, so the command is left out. The title
    // names what the key will do next, while the action is one toggle for both cases.
    if (Ref<OBObject> info = currentPageInfoForBookmarks())
        commands.push_back(K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(
            "b", command, OB_SEL("bookmarkKeyCommand:"), engineString(isPageInfoBookmarked(info.get()) ? "Remove Bookmark" : "Bookmark Page")));
    // Asked by name with a null sender; if nothing answers, the font commands are left out. Both
    // share one action, which tells them apart by their input, so a changed "-" here must also be
    // changed in adjustFontKeyCommand.
    if (hxAskByName<bool>(this, "shouldShowFontResizeControls:", false, static_cast<OBObject*>(nullptr))) {
        commands.push_back(K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle("=", 0, OB_SEL("adjustFontKeyCommand:"),
                                                                                            engineString("Increase Font Size")));
        commands.push_back(K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle("-", 0, OB_SEL("adjustFontKeyCommand:"),
                                                                                            engineString("Decrease Font Size")));
    }
    commands.push_back(K::keyCommandWithInput_modifierFlags_action_discoverabilityTitle("f", command, OB_SEL("searchKeyCommand:"),
                                                                                        engineString("Search")));
    return commands;
}

// The canvas's own navigator is preferred, and the controller's is used when the canvas is missing
// or has none. Command with the right arrow, for example, arrives here as direction 1 and
// granularity 3, the next chapter.
void HXBookViewController::p_navigateByBookDirection_granularity(int64_t direction, int64_t granularity) {
    auto* canvas = mDocumentViewController ? dynamic_cast<RVDInteractiveCanvasController*>(mDocumentViewController->interactiveCanvasController())
                                           : nullptr;
    OBObject* navigator = canvas ? hxAskByName<OBObject*>(canvas, "documentNavigator", nullptr) : nullptr;
    if (!navigator) navigator = documentNavigator();
    hxTellByName(navigator, "navigateByBookDirection:bookGranularity:", direction, granularity);
}

void HXBookViewController::nextPageKeyCommand(OBObject*) { p_navigateByBookDirection_granularity(kForward, kPage); }
void HXBookViewController::previousPageKeyCommand(OBObject*) { p_navigateByBookDirection_granularity(kBackward, kPage); }
void HXBookViewController::nextChapterKeyCommand(OBObject*) { p_navigateByBookDirection_granularity(kForward, kChapter); }
void HXBookViewController::previousChapterKeyCommand(OBObject*) { p_navigateByBookDirection_granularity(kBackward, kChapter); }
void HXBookViewController::bookmarkKeyCommand(OBObject*) { addRemoveBookmarkCurrentPage(); }
void HXBookViewController::searchKeyCommand(OBObject*) { showSearchPopover(); }

void HXBookViewController::adjustFontKeyCommand(OBObject* sender) {
    // Uses the settings screen already held, if there is one. Otherwise an instance is made by
    // class name for this key press; it lives only in this local reference and is not stored in
    // the member.
    Ref<OBObject> settings = mDisplaySettingsViewController;
    if (!settings)
        if (OBClass* cls = obClassNamed("HXDisplaySettingsViewController")) settings = cls->makeInstance();
    if (!settings) return;  // a program without the display settings screen
    const OBSel delegateSel = obSel("setDelegate:");
    // The delegate is set before the size step, so a settings screen that reports the change while
    // making it already has this controller to report to.
    if (obRespondsToSelector(settings.get(), delegateSel)) obSendBoxed(settings.get(), delegateSel, {OBValue(Ref<OBObject>(this))});
    auto* key = dynamic_cast<UXKeyCommand*>(sender);
    // Only "-" makes the text smaller. Any other input, and also a sender that is not a key
    // command, makes it larger.
    const bool smaller = key && key->input() == "-";
    const OBSel step = obSel(smaller ? "decreaseFontSize:" : "increaseFontSize:");
    if (obRespondsToSelector(settings.get(), step)) obSendBoxed(settings.get(), step, {OBValue(Ref<OBObject>(sender))});
}

// --- Registration -------------------------------------------------------------------------------------------

void HXBookViewController::obRegisterSizeTransitions(OBRegistry& r) {
    using C = HXBookViewController;
    // Adds to the class's registration. Each selector string must match, colon included, the ones
    // used in impl_keyCommands, because the key commands reach their handlers by these names; a
    // renamed entry would still compile but leave its key without an action.
    r.extend<C>()
        .dispatched("willTransitionToTraitCollection:withTransitionCoordinator:", &C::impl_willTransitionToTraitCollection)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("canBecomeFirstResponder", &C::impl_canBecomeFirstResponder)
        .dispatched("keyCommands", &C::impl_keyCommands)
        .exposed("p_updateToolbarButtonStates", &C::p_updateToolbarButtonStates)
        .exposed("p_updateToolbarButtonStatesWithTraits:", &C::p_updateToolbarButtonStatesWithTraits)
        .exposed("disableRotationEdgeClip", &C::disableRotationEdgeClip)
        .exposed("nextPageKeyCommand:", &C::nextPageKeyCommand)
        .exposed("previousPageKeyCommand:", &C::previousPageKeyCommand)
        .exposed("nextChapterKeyCommand:", &C::nextChapterKeyCommand)
        .exposed("previousChapterKeyCommand:", &C::previousChapterKeyCommand)
        .exposed("bookmarkKeyCommand:", &C::bookmarkKeyCommand)
        .exposed("adjustFontKeyCommand:", &C::adjustFontKeyCommand)
        .exposed("searchKeyCommand:", &C::searchKeyCommand);
}
