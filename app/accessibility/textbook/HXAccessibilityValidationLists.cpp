#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"

// The members the textbook's categories read on their targets, with the runtime's encodings ("@" for an object
// or a string a method answers, "OBString", "OBArray", "OBData" for the platform's values an instance variable
// holds; "{_OBRange=QQ}" and the geometry structures). The toolkit's
// classes go by their names here ("UXView", "UXSlider", "UXBarButtonItem").

namespace {

using K = RVAccessibilityValidationKind;
constexpr std::string_view kRect = "{GFRect={GFPoint=dd}{GFSize=dd}}";
constexpr std::string_view kPoint = "{GFPoint=dd}";
constexpr std::string_view kRange = "{_OBRange=QQ}";

constexpr RVAccessibilityValidationCheck kBaseChecks[] = {
    // The canvas and its reps.
    {K::CompleteClassMethod, "RVDContainerRep", "containerRep:hitRep:withGesture:passingTest:", "@", {"@", kPoint, "@", "@?"}},
    {K::RequiredInstanceMethod, "RVDContainerRep", "childReps", ""},
    {K::KindOf, "HXWSceneRep", "RVDRep", ""},
    // The scroll view of the document engine.
    {K::CompleteInstanceMethod, "RVKScrollView", "delegate", "@"},
    // The model, its pages and its navigation.
    {K::CompleteInstanceMethod, "HXModelContentNode", "relativePageIndexForInfo:forPresentationType:", "Q", {"@", "@"}},
    {K::CompleteInstanceMethod, "HXModelContentNode", "bodyStorageForPresentationType:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXModelContentNode", "nodeUniqueIDForInfo:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXModelContentNode", "infoForNodeUniqueID:forPresentationType:", "@", {"@", "@"}},
    {K::KindOf, "HXModelContentNode", "HXModelNode", ""},
    {K::KindOf, "HXModelContainerNode", "HXModelNode", ""},
    {K::CompleteInstanceMethod, "HXModelContainerNode", "indexOfNode:", "Q", {"@"}},
    {K::CompleteInstanceMethod, "HXModelNode", "parent", "@"},
    {K::CompleteInstanceMethod, "HXModelNode", "contentNodeForRelativePageIndex:forPresentationType:", "@", {"Q", "@"}},
    {K::CompleteInstanceMethod, "HXModelNode", "absolutePageRangeForPresentationType:", kRange, {"@"}},
    {K::CompleteInstanceMethod, "HXModelLink", "initWithTarget:context:", "@", {"@", "@"}},
    {K::CompleteInstanceMethod, "HXDocumentRoot", "navigationModel", "@"},
    {K::CompleteInstanceMethod, "HXDocumentRoot", "context", "@"},
    {K::CompleteInstanceMethod, "HXDocumentRoot", "rootNode", "@"},
    {K::CompleteInstanceMethod, "HXDocumentRoot", "isEPUB", "B"},
    {K::CompleteInstanceMethod, "HXDocumentRoot", "tocModel", "@"},
    {K::CompleteClassMethod, "HXPresentationType", "paginatedPresentationTypeInContext:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "pageNumberStringForAbsolutePageIndex:forPresentationType:", "@", {"Q", "@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "majorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", "@", {"Q", "@", "@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "minorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", "@", {"Q", "@", "@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "p_lessonNodeForContentNode:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "p_chapterNodeForContentNode:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "navigationUnitContainingContentNode:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigationModel", "chapterAndNumberStringForNavigationUnit:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentNavigator", "currentAbsolutePageIndex", "Q"},
    {K::CompleteInstanceMethod, "HXDocumentNavigator", "absolutePageIndexForBeginningOfSection", "Q"},
    {K::CompleteInstanceMethod, "HXDocumentNavigator", "interactiveCanvasController", "@"},
    {K::CompleteInstanceMethod, "HXDocumentNavigator", "sectionController", "@"},
    {K::CompleteInstanceMethod, "HXDocumentNavigator", "p_jumpToStorageAnchor:pulse:", "v", {"@", "B"}},
    {K::CompleteInstanceMethod, "HXTOCModel", "tiles", "@"},
    {K::CompleteInstanceMethod, "HXTOCTileModel", "landscapeEntries", "@"},
    {K::CompleteInstanceMethod, "HXTOCTileModelEntry", "sectionIdentifier", "@"},
    {K::CompleteInstanceMethod, "HXTOCTileModelEntry", "title", "@"},
    {K::CompleteInstanceMethod, "HXTOCTileModelEntry", "displayPageNumber", "@"},
    // Annotations.
    {K::IvarType, "HXCachedAnnotation", "_annotationStyle", "i"},
    {K::IvarType, "HXCachedAnnotation", "_annotationNote", "OBString"},
    {K::IvarType, "HXCachedAnnotation", "_annotationRepresentativeText", "OBString"},
    // The widgets' controls and sub-canvases.
    {K::CompleteInstanceMethod, "HXWButtonControlRep", "p_interactionEnabled", "B"},
    {K::CompleteInstanceMethod, "HXWButtonControlRep", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXWButtonControlRep", "layout", "@"},
    {K::CompleteInstanceMethod, "HXWButtonControlLayout", "tag", "Q"},
    {K::CompleteInstanceMethod, "HXWButtonControlLayout", "index", "Q"},
    {K::CompleteInstanceMethod, "HXWPageControlRep", "p_changeToPageAtIndex:", "v", {"Q"}},
    {K::CompleteInstanceMethod, "HXWPageControlLayout", "currentPage", "Q"},
    {K::CompleteInstanceMethod, "HXWPageControlLayout", "numberOfPages", "Q"},
    {K::CompleteInstanceMethod, "HXWScrollableCanvasControlRep", "scrollableCanvasController", "@"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "scrollView", "@"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "interactiveCanvasController", "@"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "pageIndex", "Q"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "createViewIfNeededWithFrame:viewScale:", "B", {kRect, "d"}},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "teardownView", "v"},
    {K::CompleteInstanceMethod, "HXWPagedCanvasController", "interactiveCanvasControllerDidStopScrolling:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXWScrollableCanvasController", "scrollView", "@"},
    {K::CompleteInstanceMethod, "HXWScrollableCanvasController", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXWZoomableCanvasController", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXWOverlayableZoomableCanvasController", "scrollContainerICC", "@"},
    {K::CompleteInstanceMethod, "HXWOverlayableZoomableCanvasController", "scrollContentICC", "@"},
    {K::CompleteInstanceMethod, "HXWOverlayableZoomableCanvasController", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXWOverlayableZoomableCanvasController", "interactiveCanvasController:expandBoundsForHitTesting:", kRect, {"@", kRect}},
    {K::CompleteInstanceMethod, "HXWViewportRep", "scrollableCanvasController", "@"},
    // Galleries and interactive images.
    {K::CompleteInstanceMethod, "HXWGalleryRep", "p_goToPage:", "v", {"Q"}},
    {K::CompleteInstanceMethod, "HXWGalleryRep", "stageCanvasController", "@"},
    {K::CompleteInstanceMethod, "HXWGalleryRep", "currentItem", "@"},
    {K::CompleteInstanceMethod, "HXWGalleryInfo", "titleString", "@"},
    {K::CompleteInstanceMethod, "HXWGalleryInfo", "items", "@"},
    {K::CompleteInstanceMethod, "HXWGalleryItem", "accessibilityDescriptions", "@"},
    {K::CompleteInstanceMethod, "HXWGalleryItem", "captionStorage", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageWidgetRep", "p_widgetInteractionDisabledOnPage", "B"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageWidgetRep", "stageCanvasController", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageWidgetRep", "calloutInfoForDisplay", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageWidgetRep", "interactiveImageCalloutPressed:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXWInteractiveImageWidgetRep", "overlayableZoomableCanvasController:didEndZoomingAtScale:", "v", {"@", "d"}},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutRep", "p_host", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutRep", "p_animatingCallouts", "B"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutRep", "updateFromLayout", "v"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutLayout", "calloutInfo", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutInfo", "titleStorage", "@"},
    {K::CompleteInstanceMethod, "HXWInteractiveImageCalloutInfo", "descriptionStorage", "@"},
    {K::Ivar, "HXWInteractiveImageRadioPanelRep", "_nextButtonRep", ""},
    {K::Ivar, "HXWInteractiveImageRadioPanelRep", "_previousButtonRep", ""},
    // Reviews.
    {K::CompleteInstanceMethod, "HXWReviewRep", "p_checkQuestionAnswer:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXWReviewRep", "p_repForQuestion:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXWReviewRep", "control:repWasAdded:", "v", {"@", "@"}},
    {K::CompleteInstanceMethod, "HXWReviewRep", "control:repWillBeRemoved:", "v", {"@", "@"}},
    {K::CompleteInstanceMethod, "HXWReviewLayout", "questionIndex", "Q"},
    {K::CompleteInstanceMethod, "HXWReviewLayout", "questionCount", "Q"},
    {K::CompleteInstanceMethod, "HXWReviewLayout", "reviewSummaryShouldShowResults", "B"},
    {K::RequiredInstanceMethod, "HXWReviewQuestionRep", "questionState", ""},
    {K::CompleteInstanceMethod, "HXWReviewControlsRep", "checkAnswerButtonState", "i"},
    {K::CompleteInstanceMethod, "HXWReviewTextAnswerRep", "state", "i"},
    {K::CompleteInstanceMethod, "HXWReviewTextAnswerRep", "radioState", "i"},
    {K::CompleteInstanceMethod, "HXWReviewTextAnswerRep", "p_answerAccessibilityDescription", "@"},
    {K::CompleteInstanceMethod, "HXWReviewTextAnswerRep", "p_answerText", "@"},
    {K::CompleteInstanceMethod, "HXWReviewTextAnswerLayout", "index", "Q"},
    {K::CompleteInstanceMethod, "HXWReviewImageAnswerChoiceState", "choiceState", "i"},
    {K::CompleteInstanceMethod, "HXWReviewImageAnswerChoiceState", "choiceAccessibilityDescription", "@"},
    {K::CompleteInstanceMethod, "HXWReviewImageAnswerChoiceState", "selected", "B"},
    {K::CompleteInstanceMethod, "HXWReviewDraggablePlacardRep", "contentTextRep", "@"},
    {K::CompleteInstanceMethod, "HXWReviewDraggablePlacardLayout", "contentImageAccessibilityDescription", "@"},
    {K::CompleteInstanceMethod, "HXWReviewDraggablePlacardLayout", "index", "Q"},
    {K::CompleteInstanceMethod, "HXWReviewSummaryRep", "didUpdateLayer:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXWReviewSummaryLayout", "resultsLayout", "@"},
    {K::CompleteInstanceMethod, "HXWReviewSummaryLayout", "checkingLayout", "@"},
    {K::CompleteInstanceMethod, "HXWReviewSummaryLayout", "delegate", "@"},
    // The widget popover.
    {K::CompleteInstanceMethod, "RVWPopoverController", "presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:", "v", {kRect, "@", kRect, "Q", "q", "B"}},
    {K::CompleteInstanceMethod, "RVWPopoverController", "dismissPopoverAnimated:", "v", {"B"}},
    {K::CompleteInstanceMethod, "RVWPopoverController", "loadView", "v"},
    {K::CompleteInstanceMethod, "RVWPopoverController", "p_didFade", "v"},
    {K::CompleteInstanceMethod, "RVWPopoverController", "view", "@"},
};

constexpr RVAccessibilityValidationCheck kExtraChecks[] = {
    // The app.
    {K::Exists, "FLAppDelegate", "", ""},
    {K::KindOf, "FLApplication", "VXApplication", ""},
    {K::ClassMethod, "HXOrivanePubAssetPlugin", "sharedPlugin", ""},
    {K::CompleteInstanceMethod, "HXOrivanePubAssetPlugin", "currentBook", "@"},
    {K::CompleteInstanceMethod, "HXBookViewController", "documentViewController", "@"},
    // The toolkit's controls.
    {K::CompleteInstanceMethod, "UXBarButtonItem", "view", "@"},
    {K::CompleteInstanceMethod, "UXSlider", "value", "f"},
    {K::CompleteInstanceMethod, "UXSlider", "minimumValue", "f"},
    {K::CompleteInstanceMethod, "UXSlider", "maximumValue", "f"},
    {K::CompleteInstanceMethod, "UXButton", "_accessibilityImagePath", "@"},
    {K::KindOf, "HXWDetailSlider", "UXSlider", ""},
    {K::IvarType, "HXWDetailSlider", "_canCommit", "B"},
    {K::IvarType, "HXWDetailSlider", "_isTracking", "B"},
    {K::IvarType, "HXWDetailSlider", "_needsCommit", "B"},
    // Popovers.
    {K::OwnInstanceMethod, "VXPopoverController", "isLegalPanekitPopover", ""},
    {K::OwnInstanceMethod, "VXPopoverController", "loadView", ""},
    {K::OwnInstanceMethod, "VXPopoverController", "presentPopoverFromRect:inView:permittedArrowDirections:animated:", ""},
    {K::OwnInstanceMethod, "VXPopoverController", "dismissPopoverAnimated:", ""},
    {K::Ivar, "VXPopoverController", "_vxBackgroundButton", ""},
    {K::Ivar, "VXPopoverController", "_vxPopoverView", ""},
    {K::OwnInstanceMethod, "HXPopoverController", "presentPopoverFromRect:inView:permittedArrowDirections:animated:", ""},
    {K::OwnInstanceMethod, "HXPopoverController", "dismissPopoverAnimated:", ""},
    // Scroll views.
    {K::CompleteInstanceMethod, "HXScrollView", "isScrollEnabled", "B"},
    {K::CompleteInstanceMethod, "HXScrollView", "setScrollEnabled:", "v", {"B"}},
    {K::CompleteInstanceMethod, "HXScrollView", "visibleBounds", kRect},
    {K::CompleteInstanceMethod, "HXScrollView", "_adjustContentOffsetIfNecessary", "v"},
    {K::KindOf, "HXScrollViewWithPassthrough", "UXScrollView", ""},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "canvasScrollView", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "inFlowMode", "B"},
    // A widget's text label.
    {K::IvarType, "HXWLabelControlRep", "_labelLayer", "HXWLabelLayer"},
    {K::CompleteInstanceMethod, "HXWLabelLayer", "string", "@"},
    // Text reps.
    {K::KindOf, "HXBodyRep", "HXWPRep", ""},
    {K::KindOf, "HXFlowBodyRep", "HXBodyRep", ""},
    {K::KindOf, "HXWPRep", "RVWPRep", ""},
    // The equation kit.
    {K::IvarType, "FormulonMathMLMRow", "mChildren", "OBArray"},
    {K::IvarType, "FormulonMathMLMTable", "mChildren", "OBArray"},
    {K::IvarType, "FormulonMathMLMFenced", "mChildren", "OBArray"},
    {K::IvarType, "FormulonMathMLMStack", "mChildren", "OBArray"},
    {K::IvarType, "FormulonEquation", "mSource", "OBData"},
    {K::KindOf, "FormulonMathMLMStyle", "FormulonMathMLUnaryNode", ""},
};

}  // namespace

std::span<const RVAccessibilityValidationCheck> HXAccessibilityBaseValidationChecks() { return kBaseChecks; }
std::span<const RVAccessibilityValidationCheck> HXAccessibilityExtraValidationChecks() { return kExtraChecks; }
