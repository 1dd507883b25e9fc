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
    // The textbook's canvas controller, reps and highlights, as the canvas categories read them.
    {K::CompleteInstanceMethod, "HXInteractiveCanvasController", "documentNavigator", "@"},
    {K::CompleteInstanceMethod, "HXInteractiveCanvasController", "editorController", "@"},
    {K::CompleteInstanceMethod, "HXInteractiveCanvasController", "handleHyperlink:hitRep:", "v", {"@", "@"}},
    {K::CompleteInstanceMethod, "HXInteractiveCanvasController", "linkForHyperlinkField:", "@", {"@"}},
    {K::CompleteInstanceMethod, "HXInteractiveCanvasController", "pressableRepWasPressed:atPoint:", "v", {"@", kPoint}},
    {K::Ivar, "HXInteractiveCanvasController", "mTextInputResponder", ""},
    {K::CompleteInstanceMethod, "HXImageInfo", "popUpInfo", "@"},
    {K::CompleteInstanceMethod, "HXImageRep", "layout", "@"},
    {K::CompleteInstanceMethod, "HXImageRep", "pressableAction", "q"},
    {K::CompleteInstanceMethod, "HXPageRep", "info", "@"},
    {K::CompleteInstanceMethod, "HXWPRep", "highlightController", "@"},
    {K::CompleteInstanceMethod, "HXWPHighlightController", "annotationCache", "@"},
    {K::CompleteInstanceMethod, "HXWPHighlightController", "highlightAtCanvasPoint:", "@", {kPoint}},
    {K::CompleteInstanceMethod, "HXWPHighlightController", "p_showEditorForHighlight:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXWPHighlightController", "parentRep", "@"},
    {K::CompleteInstanceMethod, "HXWPEditingController", "editingReps", "@"},
    {K::CompleteInstanceMethod, "RVDCanvas", "invalidateLayers", "v"},
    {K::CompleteInstanceMethod, "RVDCanvasView", "controller", "@"},
    {K::CompleteInstanceMethod, "RVDInteractiveCanvasController", "canvasView", "@"},
    {K::CompleteInstanceMethod, "RVDInteractiveCanvasController", "delegate", "@"},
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
    // The book view, its toolbar and the pages' screen, as the book view categories read them.
    {K::CompleteInstanceMethod, "HXBookViewController", "bookmarkToolbarButton", "@"},
    {K::CompleteInstanceMethod, "HXBookViewController", "isGlossaryVisible", "B"},
    {K::CompleteInstanceMethod, "HXBookViewController", "isTOCVisible", "B"},
    {K::CompleteInstanceMethod, "HXBookViewController", "mTOCGlossaryPopover", "@"},
    {K::CompleteInstanceMethod, "HXBookViewController", "p_selectedTocViewController", "@"},
    {K::CompleteInstanceMethod, "HXBookViewController", "showToolbarAnimated:", "v", {"B"}},
    {K::CompleteInstanceMethod, "HXBookViewController", "theme", "@"},
    {K::CompleteInstanceMethod, "HXBookViewController", "toolbarController", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "canvasViewController", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "currentAbsolutePageIndex", "Q"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "currentChapter", "Q"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "documentRoot", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "expandedViewController", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "leftOverscrollView", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "rightOverscrollView", "@"},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "presentRepExpanded:", "v", {"@"}},
    {K::CompleteInstanceMethod, "HXDocumentViewController", "showToolbarAnimated:", "v", {"B"}},
    {K::CompleteInstanceMethod, "HXToolbarController", "delegate", "@"},
    {K::CompleteInstanceMethod, "HXToolbarController", "toolbar", "@"},
    {K::CompleteInstanceMethod, "HXVynCanvasViewController", "extraMenuItems", "@"},
    {K::CompleteInstanceMethod, "HXMultiLineLabel", "text", "@"},
    {K::Ivar, "HXLabelWithWordHighlights", "mText", ""},
    {K::CompleteInstanceMethod, "RVWSelfContainedWPViewController", "icc", "@"},
    {K::CompleteInstanceMethod, "RVWSelfContainedWPViewController", "storage", "@"},
    // Text reps.
    {K::KindOf, "HXBodyRep", "HXWPRep", ""},
    {K::KindOf, "HXFlowBodyRep", "HXBodyRep", ""},
    {K::KindOf, "HXWPRep", "RVWPRep", ""},
    // The chapter browser, its dots, thumbnails and chapter pages.
    {K::CompleteInstanceMethod, "HXChapterBrowserScrubbablePageControl", "p_updateWithNewPageIndex:animated:", "v", {"Q", "B"}},
    {K::CompleteInstanceMethod, "HXChapterBrowserScrubbablePageControl", "numberOfPages", "Q"},
    {K::CompleteInstanceMethod, "HXChapterBrowserScrubbablePageControl", "currentPage", "Q"},
    {K::CompleteInstanceMethod, "HXChapterBrowserScrubbablePageControl", "firstDotSpecialRendering", "B"},
    {K::CompleteInstanceMethod, "HXChapterBrowserController", "chapterPageControl", "@"},
    {K::CompleteInstanceMethod, "HXChapterBrowserController", "pagesScrollView", "@"},
    {K::CompleteInstanceMethod, "HXChapterBrowserController", "backgroundScrollView", "@"},
    {K::CompleteInstanceMethod, "HXChapterBrowserController", "hasIntroPage", "B"},
    {K::CompleteInstanceMethod, "HXChapterBrowserController", "takeChapterIndexFrom:", "v", {"@"}},
    {K::Ivar, "HXChapterBrowserController", "mPullThroughInProgress", ""},
    {K::CompleteInstanceMethod, "HXTOCTileModel", "frontTitleText", "@"},
    {K::CompleteInstanceMethod, "HXTOCTileModel", "portraitEntries", "@"},
    {K::Ivar, "HXPageThumbnailView", "mPageNumberView", ""},
    {K::CompleteInstanceMethod, "HXPageNumberView", "mode", "i"},
    {K::OwnInstanceMethod, "HXChapterViewController", "mDelegate", ""},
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
