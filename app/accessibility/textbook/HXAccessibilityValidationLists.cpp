/*
 * Holds the textbook's expectations about its target classes as two constant tables, handed out as
 * spans by the two functions at the end. HXAccessibility passes the first to the check runner in
 * performValidation and the second in performExtraValidation, after the shared controller's own
 * checks. A row gives the kind of check, the class, the member, the expected encoding and, where
 * stated, the argument encodings. Classes and members are plain strings, so renaming one in the
 * engine still compiles here, and the mismatch shows when the checks run.
 */
#include "app/accessibility/textbook/HXAccessibilityValidationLists.h"

// The members the textbook's categories read on their targets, with the runtime's encodings ("@" for an object
// or a string a method answers, "OBString", "OBArray", "OBData" for the platform's values an instance variable
// holds; "{_OBRange=QQ}" and the geometry structures). The toolkit's
// classes go by their names here ("UXView", "UXSlider", "UXBarButtonItem").

namespace {

using K = RVAccessibilityValidationKind;
// The form is a structure's name, an equals sign and its fields in order, with nested structures
// written out in full; "d" is a double. A rectangle is thus a point of two doubles followed by a
// size of two doubles. The popover row uses it twice, for the source rectangle and the view
// bounds, and the scroll view's visibleBounds row uses it for the result. If the fields of GFRect
// change type or order, this text has to change with them.
constexpr std::string_view kRect = "{GFRect={GFPoint=dd}{GFSize=dd}}";
// The same text also stands inside kRect, where it is typed out again and not built from this
// constant, so a change to the point's fields has to be made in both places. By itself it
// describes the second argument of the containerRep:hitRep:withGesture:passingTest: row, the hit
// position handed over by value.
constexpr std::string_view kPoint = "{GFPoint=dd}";
// "Q" is an unsigned 64-bit integer, so a range is two of them, where a point is two doubles. It
// is the result expected from absolutePageRangeForPresentationType:, and it agrees with the page
// index rows, which use a bare "Q" for a single index. An index declared as a signed "q" would be
// a different encoding.
constexpr std::string_view kRange = "{_OBRange=QQ}";

// Argument encodings leave out the receiver and the selector, so a row that lists them has one for
// each colon. The presentPopoverFromRect: row has six colons and six entries: rectangle, object,
// rectangle, "Q", "q", "B". "v" means no result and "@?" a block. In a KindOf row the third column
// is the expected ancestor, not a member; because content and container nodes are both checked to
// be HXModelNode, the rows for HXModelNode, such as parent, cover them too. An empty encoding
// states no type, as for childReps on RVDContainerRep.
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
    // The widget popover.
    {K::CompleteInstanceMethod, "RVWPopoverController", "presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:", "v", {kRect, "@", kRect, "Q", "q", "B"}},
    {K::CompleteInstanceMethod, "RVWPopoverController", "dismissPopoverAnimated:", "v", {"B"}},
    {K::CompleteInstanceMethod, "RVWPopoverController", "loadView", "v"},
    {K::CompleteInstanceMethod, "RVWPopoverController", "p_didFade", "v"},
    {K::CompleteInstanceMethod, "RVWPopoverController", "view", "@"},
    // The widget frame: the expanded view's panels and the gutter widgets.
    {K::CompleteInstanceMethod, "HXWAdornmentController", "topPanel", "@"},
    {K::CompleteInstanceMethod, "HXWAdornmentController", "bottomPanel", "@"},
    {K::CompleteInstanceMethod, "HXWAdornmentController", "expandedRep", "@"},
    {K::CompleteInstanceMethod, "HXWAdornmentController", "setAdornmentsVisible:", "v", {"B"}},
    {K::CompleteInstanceMethod, "HXWAdornmentController", "setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:", "v", {"B", "B", "B", "B", "B", "@?"}},
    {K::CompleteInstanceMethod, "HXWAdornmentController", "p_updateAdornmentVisibilityAnimated:forced:completionBlock:", "v", {"B", "B", "@?"}},
    {K::CompleteInstanceMethod, "HXWAdornmentPanel", "view", "@"},
    {K::KindOf, "HXWDrawablesWidgetInfo", "RVDDrawableInfo", ""},
    {K::CompleteInstanceMethod, "HXWGutterInfo", "expandedDrawableToPresent", "@"},
    {K::CompleteInstanceMethod, "HXWGutterInfo", "titleShape", "@"},
    {K::KindOf, "HXWGutterRep", "RVDContainerRep", ""},
    {K::CompleteInstanceMethod, "HXWGutterRep", "pressableHandler", "@"},
    // Media widgets and their transport bars.
    {K::CompleteInstanceMethod, "HXWAudioRep", "childReps", "@"},
    {K::CompleteInstanceMethod, "HXWAudioRep", "movieInfo", "@"},
    {K::CompleteInstanceMethod, "HXWAudioRep", "isPlaying", "B"},
    {K::CompleteInstanceMethod, "HXWAudioRep", "isPaused", "B"},
    {K::CompleteInstanceMethod, "HXWAudioRep", "play", "v"},
    {K::CompleteInstanceMethod, "HXWAudioRep", "pause", "v"},
    {K::KindOf, "HXWMovieInfo", "RVDMovieInfo", ""},
    {K::CompleteInstanceMethod, "HXWMovieInfo", "mediaDisplayName", "@"},
    {K::KindOf, "HXWAVTransportRep", "RVDContainerRep", ""},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "playButton", "@"},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "scrubber", "@"},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "transportController", "@"},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "play", "v"},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "pause", "v"},
    {K::CompleteInstanceMethod, "HXWAVTransportUI", "layout", "v"},
    {K::KindOf, "HXWAVAudioUI", "HXWAVTransportUI", ""},
    {K::CompleteInstanceMethod, "HXWAVAudioUI", "hiddenPlayButton", "@"},
    {K::CompleteInstanceMethod, "HXWAVTransportController", "movieIsPlaying", "B"},
    {K::CompleteInstanceMethod, "HXWAVTransportController", "playButtonRep", "@"},
    {K::CompleteInstanceMethod, "HXWAVTransportController", "play", "v"},
    // Scenes and slide shows.
    {K::CompleteInstanceMethod, "HXWSceneController", "sceneView", "@"},
    {K::IvarType, "HXWSceneRep", "_sceneController", "HXWSceneController"},
    {K::CompleteInstanceMethod, "HXWSceneRep", "expandedRepController", "@"},
    {K::CompleteInstanceMethod, "HXWSceneRep", "isExpanded", "B"},
    {K::CompleteInstanceMethod, "HXWSceneRep", "p_setupSceneControllerIfNecessary:", "v", {"B"}},
    {K::CompleteInstanceMethod, "HXWSceneRep", "replaceContentsFromRep:", "v", {"@"}},
    {K::CompleteInstanceMethod, "CASWXPlayerController", "prepareWithEndShowHandler:", "v", {"@?"}},
};

// Rows that ask less leave columns empty: the Exists row names a class alone, and the
// OwnInstanceMethod rows give no encoding. Some members are in both tables with different demands:
// pressableHandler on HXWGutterRep has its result type stated in the base table and none here. The
// text rep rows form a chain, HXFlowBodyRep to HXBodyRep to HXWPRep to RVWPRep, one link per row,
// so a failure points at the link that broke. Number widths matter: the slider's value is a float
// "f", while availableDuration is a double "d".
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
    // The expanded view, gutter presses, the movie and the intro media.
    {K::CompleteInstanceMethod, "HXWVynExpandedViewController", "expandedRepControllerState", "q"},
    {K::CompleteInstanceMethod, "HXWVynExpandedViewController", "expandedRep", "@"},
    {K::CompleteInstanceMethod, "HXWVynExpandedViewController", "adornmentController", "@"},
    {K::OwnInstanceMethod, "HXWVynExpandedViewController", "dismiss", ""},
    {K::OwnInstanceMethod, "HXWVynExpandedViewController", "animationControllerDidPresentPostCommit:", ""},
    {K::OwnInstanceMethod, "HXWPressableRepGestureTargetHandler", "p_invokeAction", ""},
    {K::OwnInstanceMethod, "HXWGutterRep", "pressableHandler", ""},
    {K::OwnInstanceMethod, "CASWXPlayerController", "prepareWithEndShowHandler:", ""},
    {K::CompleteInstanceMethod, "HXWDetailSlider", "availableDuration", "d"},
    {K::CompleteInstanceMethod, "HXWDetailSlider", "setValueWhileTracking:animated:", "v", {"f", "B"}},
    {K::CompleteInstanceMethod, "HXWVynMovieRep", "isPlaying", "B"},
    {K::CompleteInstanceMethod, "HXWVynMovieRep", "movieInfo", "@"},
    {K::CompleteInstanceMethod, "HXWVynMovieRep", "play", "v"},
    {K::OwnInstanceMethod, "HXVynIntroMediaViewController", "loadView", ""},
    {K::OwnInstanceMethod, "HXVynIntroMediaViewController", "p_nextPage", ""},
    {K::CompleteInstanceMethod, "HXVynIntroMediaViewController", "p_isImage", "B"},
};

}  // namespace

// The table sits in the unnamed namespace, so other files reach it through this function. The span
// takes its length from the array, and a new row needs no count changed anywhere. The rows have
// static storage, so a pointer to one, such as a failing check kept for a later message, stays
// valid while the program runs.
std::span<const RVAccessibilityValidationCheck> HXAccessibilityBaseValidationChecks() { return kBaseChecks; }
// A row added to this table is checked by performExtraValidation and not by performValidation, so
// the choice of table decides when a member is looked at. The same static storage holds here: the
// caller gets a view of constant rows and has nothing to free.
std::span<const RVAccessibilityValidationCheck> HXAccessibilityExtraValidationChecks() { return kExtraChecks; }
