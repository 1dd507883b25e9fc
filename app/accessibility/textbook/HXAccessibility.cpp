/*
 * Extends the shared accessibility controller for the textbook by adding category names,
 * validation tables and localized speech. Registration pairs selectors with the impl_ methods and
 * puts a hook on the shared controller's class, so calls made through the shared instance arrive
 * here. The four overrides that collect names or validate send the same selector to
 * RVAccessibility first and then add the textbook's part, which keeps the shared entries in front.
 * The string helpers at the end are free functions that find their table through the bundle of
 * this class.
 */
#include "app/accessibility/textbook/HXAccessibility.h"

#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/RVAccessibilityValidationCheck.h"
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Categories of parts not built yet are reported by the install (while reporting) and skipped.
constexpr std::string_view kBaseNames[] = {
    "HXRVDCanvasAccessibility", "HXRVDCanvasViewAccessibility", "HXRVDContainerRepAccessibility",
    "HXRVDDrawableInfoAccessibility", "HXRVDImageRepAccessibility", "HXRVDInteractiveCanvasControllerAccessibility",
    "HXRVDLayoutAccessibility", "HXRVDRepAccessibility", "HXRVDShapeRepAccessibility", "HXRVWPRepAccessibility",
    "HXRVWPInteractiveCanvasControllerAccessibility", "RVKScrollViewAccessibility", "HXContainerRepAccessibility",
    "HXCachedAnnotationAccessibility", "HXDocumentNavigatorAccessibility",
    "HXInteractiveCanvasControllerAccessibility", "HXPageRepAccessibility", "HXWAdornmentControllerAccessibility",
    "HXWAdornmentPanelAccessibility", "HXDocumentRootAccessibility", "HXDocumentNavigationModelAccessibility",
    "HXWPHighlightControllerAccessibility", "HXModelContainerNodeAccessibility", "HXModelContentNodeAccessibility",
    "HXModelLinkAccessibility", "HXModelNodeAccessibility", "HXPresentationTypeAccessibility",
    "HXSectionControllerAccessibility", "HXTOCModelAccessibility", "HXTOCTileModelAccessibility",
    "HXTOCTileModelEntryAccessibility", "HXWPEditingControllerAccessibility", "RVWPopoverControllerAccessibility",
    "HXWPopUpContentProviderAccessibility", "HXWAdornmentCloseButtonAccessibility",
    "HXWDrawablesWidgetInfoAccessibility", "HXWOverlayableZoomableCanvasControllerAccessibility",
    "HXWPageControlRepAccessibility", "HXWPagedCanvasControllerAccessibility",
    "HXWPagedCanvasControlRepAccessibility", "HXWPRepAccessibility", "HXWScrollableCanvasControllerAccessibility",
    "HXWScrollableCanvasControlRepAccessibility", "HXWPTOCRepAccessibility", "HXWViewportRepAccessibility",
    "HXWZoomableCanvasControllerAccessibility", "HXImageRepAccessibility", "HXImageInfoAccessibility",
    "HXWAudioRepAccessibility", "HXWAVTransportControllerAccessibility", "HXWAVTransportRepAccessibility",
    "HXWAVTransportUIAccessibility", "HXWButtonControlRepAccessibility", "HXWMovieInfoAccessibility",
    "HXWGalleryItemAccessibility", "HXWGalleryRepAccessibility", "HXGlossaryEntryViewControllerAccessibility",
    "HXWReviewControlsRepAccessibility", "HXWReviewDraggablePlacardRepAccessibility",
    "HXWReviewImageAnswerChoiceStateAccessibility", "HXWReviewInfoAccessibility", "HXWReviewRepAccessibility",
    "HXWReviewSummaryRepAccessibility", "HXWReviewTextAnswerRepAccessibility",
    "HXWInteractiveImageCalloutRepAccessibility", "HXWInteractiveImageRadioPanelRepAccessibility",
    "HXWInteractiveImageWidgetRepAccessibility", "HXWSceneControllerAccessibility", "HXWSceneRepAccessibility",
    "HXWSceneViewAccessibility", "CASWXPlayerControllerAccessibility", "HXWShowdeckRepAccessibility",
    "HXWShowdeckShowRepAccessibility", "HXWTransportControlRepAccessibility",
    "HXAnnotationNoteCardInfoAccessibility", "HXEmptyNoteCardInfoAccessibility",
    "HXGlossaryNoteCardInfoAccessibility", "HXModelGlossaryEntryAccessibility",
    "HXNoteCardContentLayerAccessibility", "HXNoteCardLayerAccessibility", "HXNoteCardsControllerAccessibility",
    "HXPageLayerAndSubviewNoHitViewAccessibility",
};

// These are whole registered names and must be spelled as each category's definition spells them;
// HXUXAccessibilityElement and HXWebAccessibilityObjectWrapper show that the "Accessibility"
// ending can't be assumed. A few names, such as HXNoteCardLayerAccessibility and
// HXWPHighlightControllerAccessibility, stand in the base list too, so a change to one of those
// concerns both lists.
constexpr std::string_view kExtraNames[] = {
    "HXDocumentViewControllerAccessibility", "HXCALayerAccessibility", "HXUXAccessibilityElement",
    "HXUXBarButtonItemAccessibility", "HXUXButtonAccessibility", "HXUXImageViewAccessibility",
    "HXUXPopoverControllerAccessibility", "HXUXScrollViewAccessibility", "HXUXSliderAccessibility",
    "HXUXTextViewAccessibility", "HXUXViewAccessibility", "HXWebAccessibilityObjectWrapper",
    "HXOBObjectAccessibility", "HXRVDMovieRepAccessibility", "HXRVWPHyperlinkFieldAccessibility",
    "RVWPEquationRepAccessibility", "HXDXAnnotationPopoverViewControllerAccessibility",
    "HXDXHighlightColorEditorControllerAccessibility", "HXDXMarginNotesControllerAccessibility",
    "HXBodyRepAccessibility", "HXBookmarkMenuPopoverViewControllerAccessibility",
    "HXBookmarkMenuTableViewCellAccessibility", "HXBookViewControllerAccessibility",
    "HXChapterBrowserControllerAccessibility", "HXChapterBrowserScrubbablePageControlAccessibility",
    "HXChapterViewControllerAccessibility", "HXFlowBodyRepAccessibility", "HXFlowTOCTableViewCellAccessibility",
    "HXFlowTOCViewControllerAccessibility", "HXGlossaryDefinitionsViewControllerAccessibility",
    "HXGlossaryEntryRepAccessibility", "HXGlossaryTermsViewControllerAccessibility",
    "HXGlossaryTermTableViewCellAccessibility", "HXGlossaryViewControllerAccessibility",
    "HXWGutterInfoAccessibility", "HXWGutterRepAccessibility", "HXVXPopoverControllerAccessibility",
    "HXInteractiveCanvasControllerAccessibility", "HXVynCanvasViewControllerAccessibility",
    "HXVynIntroMediaViewAccessibility", "HXVynIntroMediaViewControllerAccessibility",
    "HXVynStudyViewControllerAccessibility", "HXLabelWithWordHighlightsAccessibility",
    "HXModelGlossaryEntryFlushableAccessibility", "HXMPVideoViewAccessibility", "HXMultiLineLabelAccessibility",
    "HXNoteCardLayerAccessibility", "HXNoteCardsControllerAccessibility", "HXNotesDetailTableViewCellAccessibility",
    "HXNotesDetailTableViewCellControllerAccessibility", "HXNotesDetailTableViewControllerAccessibility",
    "HXNotesDetailTableViewHeaderViewAccessibility", "HXNotesSidebarTableCellAccessibility",
    "HXNotesViewControllerAccessibility", "HXNotesViewControllerPadAccessibility", "HXPageNumberViewAccessibility",
    "HXPageThumbnailViewAccessibility", "HXPopoverControllerAccessibility", "HXScrollViewAccessibility",
    "HXTOCViewAccessibility", "HXTOCViewControllerAccessibility", "HXToolbarAccessibility",
    "HXToolbarControllerAccessibility", "HXWAVAudioUIAccessibility", "HXWDetailSliderAccessibility",
    "HXWVynExpandedViewAccessibility", "HXWVynExpandedViewControllerAccessibility", "HXWVynMovieRepAccessibility",
    "HXWLabelControlRepAccessibility", "HXWPHighlightControllerAccessibility",
    "HXWPressableRepGestureTargetHandlerAccessibility", "RVWPassThroughViewAccessibility",
    "RVWPStorageAccessibility", "RVWPTextMagnifierRendererAccessibility",
    "RVWSelfContainedWPViewControllerAccessibility",
};

// Copies each name into an owned string at the end of the collection. Order is kept and repeats
// are not filtered out.
void append(std::vector<std::string>& to, std::span<const std::string_view> names) {
    for (std::string_view name : names) to.emplace_back(name);
}

}  // namespace

OB_REGISTERS(HXAccessibility);

// An override is reached by its selector, so a new one needs a line here besides its impl_ method,
// with the selector spelled exactly, colons included. The last statement changes another class:
// class methods live on the metaclass, and the hook goes on RVAccessibility's rather than on this
// class's, because the question is put to the shared controller before anything knows of
// HXAccessibility.
void HXAccessibility::obRegister(OBRegistry& r) {
    r.def<HXAccessibility, RVAccessibility>("HXAccessibility")
        .dispatched("performExtraValidation", &HXAccessibility::impl_performExtraValidation)
        .dispatched("addExtraSafeCategoryNamesToCollection:", &HXAccessibility::impl_addExtraSafeCategoryNamesToCollection)
        .dispatched("performValidation", &HXAccessibility::impl_performValidation)
        .dispatched("addSafeCategoryNamesToCollection:", &HXAccessibility::impl_addSafeCategoryNamesToCollection)
        .dispatched("canvasViewDescription", &HXAccessibility::impl_canvasViewDescription)
        .dispatched("supportsCharts", &HXAccessibility::impl_supportsCharts)
        .dispatched("supportsTableEditing", &HXAccessibility::impl_supportsTableEditing);
    // The shared controller's specializer hook: its shared instance is made of this class.
    obClassOf<RVAccessibility>()->metaclass()->addMethod(
        obSel("specializedClass"), obImpFromFunction(+[](OBObject*, OBSel) { return obClassOf<HXAccessibility>(); }));
}

// The span points at a constant array with static storage, so callers may keep it, and the string
// views in it, for the life of the program.
std::span<const std::string_view> HXAccessibility::baseSafeCategoryNames() { return kBaseNames; }
std::span<const std::string_view> HXAccessibility::extraSafeCategoryNames() { return kExtraNames; }

// The shared controller's checks run before the textbook's base table. The runner's answer, the
// list of failing checks, is dropped here because this method returns nothing; tests that need the
// list call the runner themselves.
void HXAccessibility::impl_performValidation() {
    obSendSuper<void>(this, obClassOf<RVAccessibility>(), obSel("performValidation"));
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityBaseValidationChecks(), false, false);
}

// Works like performValidation but over the extra table, so a member listed there is not checked
// until this second pass is asked for.
void HXAccessibility::impl_performExtraValidation() {
    obSendSuper<void>(this, obClassOf<RVAccessibility>(), obSel("performExtraValidation"));
    (void)RVAccessibilityRunValidationChecks(HXAccessibilityExtraValidationChecks(), false, false);
}

// The collection travels by value: it is moved into the inherited method, and what comes back
// replaces it. A caller has to use the returned vector, since the one it passed in is not changed.
// Given {"A"}, the result is "A", then the shared controller's names, then kBaseNames in table
// order.
std::vector<std::string> HXAccessibility::impl_addSafeCategoryNamesToCollection(std::vector<std::string> collection) {
    collection = obSendSuper<std::vector<std::string>>(this, obClassOf<RVAccessibility>(),
                                                       obSel("addSafeCategoryNamesToCollection:"), std::move(collection));
    append(collection, kBaseNames);
    return collection;
}

std::vector<std::string> HXAccessibility::impl_addExtraSafeCategoryNamesToCollection(std::vector<std::string> collection) {
    // After the move the parameter holds nothing to rely on until this assignment fills it again,
    // so the textbook's names can be appended only afterwards.
    collection = obSendSuper<std::vector<std::string>>(
        this, obClassOf<RVAccessibility>(), obSel("addExtraSafeCategoryNamesToCollection:"), std::move(collection));
    append(collection, kExtraNames);
    return collection;
}

std::string HXAccessibility::impl_canvasViewDescription() { return HXAccessibilityLocalizedString("canvas"); }

// Tells a missing entry from an empty one: the optional is empty when the bundle or the key is
// missing, while an entry that is present is returned even if its text is empty. The fallback
// gives the speaker the key, so a caller doesn't have to handle failure.
std::string HXAccessibilityLocalizedString(std::string_view key) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<HXAccessibility>());
    std::optional<std::string> text = bundle ? bundle->localizedStringIfPresent(key, "HXAccessibility") : std::nullopt;
    if (text) return *text;
    // The report is made only while validation is on. The key goes in as an argument and not as
    // part of the format, so a percent sign in it is not read as a placeholder.
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("error: String could not be found for key: %@", std::string(key));
    return std::string(key);
}

// Fractions are dropped, not rounded: 65.9 becomes 65, which splits into 1 minute and 5 seconds,
// and 59.9 is spoken as 59 seconds. There is no hour step, so 3725 gives 62 minutes and 5 seconds.
// A negative value skips the minute split and is spoken in seconds alone, so -90 stays -90
// seconds.
std::string HXAccessibilityLocalizedTimeDescription(float seconds) {
    // Toward zero, kept inside 32 bits (a stray infinity or NaN speaks as 0).
    int32_t s = 0;
    // The finite test has to come first, because clamping leaves NaN as it is and converting NaN
    // to an integer is undefined. The clamp works in double, which holds both 32-bit limits
    // exactly; a float would round the upper one up to 2147483648, which no longer fits. An input
    // of 3e9 therefore ends as 2147483647, or 35791394 minutes and 7 seconds.
    if (std::isfinite(seconds))
        s = int32_t(std::clamp<double>(std::trunc(double(seconds)), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
    int32_t m = 0;
    // Exactly 60 takes this branch and leaves s at 0, so the seconds are still spoken after the
    // minute.
    if (s >= 60) {
        m = s / 60;
        s %= 60;
    }
    const std::string secondsNumber = RVAccessibilityLocalizedNumber(OBValue(int64_t(s)));
    // The unit is chosen from the seconds left after the split: 61 gives a singular second beside
    // a singular minute, while 0 takes the plural.
    const std::string secondsUnit =
        HXAccessibilityLocalizedString(s == 1 ? "time.unit.second.singular" : "time.unit.second.plural");
    if (m >= 1) {
        const std::string minutesNumber = RVAccessibilityLocalizedNumber(OBValue(int64_t(m)));
        const std::string minutesUnit =
            HXAccessibilityLocalizedString(m < 2 ? "time.unit.minute.singular" : "time.unit.minute.plural");
        // The sentence's wording belongs to the table, not to the code. Its format receives four
        // ready strings in this order: minutes number, minutes unit, seconds number, seconds unit.
        // A changed table entry has to fit that order.
        return obStringWithFormat(HXAccessibilityLocalizedString("time.format.minutesandseconds"), minutesNumber,
                                  minutesUnit, secondsNumber, secondsUnit);
    }
    return obStringWithFormat(HXAccessibilityLocalizedString("time.format.seconds"), secondsNumber, secondsUnit);
}
