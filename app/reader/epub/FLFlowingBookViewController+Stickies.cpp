// The note stickies: a small button in the margin beside each highlight that
// has a note, spread so they do not pile up; a tap opens the note.
#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"
#include "FLHighlightRules.h"
#include "FLStickyLayout.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXAnnotationEditor.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationMarker.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>

namespace {

// The addresses of these two serve as association keys; their values are not read. They must stay
// separate objects.
const char kStickiesKey = 0;     // "stickies" on a content
const char kAnnotationKey = 0;   // "annotation" on a sticky

// Null for a sticky whose association removeNoteStickiesForContent has cleared, so a late tap
// finds nothing to open.
DXAnnotation* annotationOf(UXButton* sticky) {
    return sticky ? dynamic_cast<DXAnnotation*>(obGetAssociatedObject(sticky, &kAnnotationKey).objectPointer()) : nullptr;
}

// Only a chapter with a web view in layout 2 or 3 can count as vertical. The inner call takes the
// web view alone and so resolves to another overload; it is not recursion.
bool isVerticalDocument(FLContentViewController* content, uint64_t layout) {
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    return chapter && (layout == 2 || layout == 3) && chapter->webView() && isVerticalDocument(chapter->webView());
}

}  // namespace

// The list is a fresh copy holding a reference to each button, so callers may detach buttons or
// replace the stored list while they walk it. A null content gives an empty list.
std::vector<Ref<UXButton>> FLFlowingBookViewController::stickiesForContent(FLContentViewController* content) {
    std::vector<Ref<UXButton>> out;
    if (!content) return out;
    const OBValue list = obGetAssociatedObject(content, &kStickiesKey);
    if (!list.isArray()) return out;
    for (const OBValue& v : list.array())
        if (auto* b = dynamic_cast<UXButton*>(v.objectPointer())) out.push_back(Ref(b));
    return out;
}

void FLFlowingBookViewController::setStickies_forContent(const std::vector<Ref<UXButton>>& stickies, FLContentViewController* content) {
    if (!content) return;
    OBArray list;
    for (const Ref<UXButton>& b : stickies) list.push_back(OBValue(b));
    // An empty list clears the association instead of storing an empty array; stickiesForContent
    // reads both as no stickies.
    obSetAssociatedObject(content, &kStickiesKey, stickies.empty() ? OBValue() : OBValue(std::move(list)));
}

Ref<UXButton> FLFlowingBookViewController::_addNoteForAnnotation_inContent(DXAnnotation* annotation, FLContentViewController* content) {
    // Goes out by selector, which registerStickies binds to the impl method below, so direct
    // callers and senders of the selector take the same route.
    return obSend<Ref<UXButton>>(this, OB_SEL("_addNoteForAnnotation:inContent:"), annotation, content);
}

// Builds one sticky, places it in the content's adornment container and then spreads all of that
// content's stickies again. Returns null, with nothing added, during a rotation, before the view
// is loaded, when the annotation has no rectangle or the content no container, and when the
// chapter is full. It doesn't look at the note's text; reloadNoteStickiesForContent filters on
// that.
Ref<UXButton> FLFlowingBookViewController::impl__addNoteForAnnotation_inContent(DXAnnotation* annotation, FLContentViewController* content) {
    if (!content || !annotation || isRotating() || !content->isViewLoaded()) return nullptr;
    const bool scroll = configuration()->isScroll();
    // Paged layouts ask with the visible flag set, scrolling ones without it. A null rectangle
    // means there is no place to put a sticky beside.
    const GFRect r = content->rectForAnnotation_visible(annotation, !scroll);
    UXView* container = adornmentContainerViewForContent(content);
    if (GFRectIsNull(r) || !container) return nullptr;
    const std::vector<Ref<UXButton>> existing = stickiesForContent(content);
    // Checked before adding, so the list can reach the maximum but not pass it through this
    // method. Every further note is logged and skipped.
    if (existing.size() >= FLHighlightRules::kMaximumPerChapter) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "Highlights");
        log->error("Chapter %@ has more than %@ notes; the rest get no sticky", content->ordinal(),
                   int64_t(FLHighlightRules::kMaximumPerChapter));
        return nullptr;
    }
    UXView* contentView = content->view();
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    // A content without a web view is measured by its own view instead.
    UXView* web = chapter && chapter->webView() ? static_cast<UXView*>(chapter->webView()) : contentView;
    const GFFloat scale = UXScreen::mainScreen()->scale();
    Ref<DXAnnotationMarker> marker = DXAnnotationMarker::initWithAnnotationStyle_contentScale(annotation->annotationStyle(), scale);
    if (VXTheme* t = theme()) marker->setPageTheme(t->annotationPageTheme());

    // All rectangles handed to the layout are converted to the container's coordinates, because
    // the sticky becomes a subview of the container and the origin that comes back is used
    // directly as its frame's origin.
    FLStickyLayout::Placement p;
    p.annotation = contentView->convertRect_toView(r, container);
    p.content = contentView->convertRect_toView(contentView->bounds(), container);
    // A frame is expressed in the superview's coordinates, so the conversion starts there. A web
    // view without a superview falls back to the content's rectangle.
    p.web = web->superview() ? web->superview()->convertRect_toView(web->frame(), container) : p.content;
    p.container = container->bounds();
    p.imageHeight = marker->imageSize().height;
    p.layout = _layout;
    p.verticalDocument = isVerticalDocument(content, _layout);
    p.compactWidth = isViewLoaded() && vx_isCompactWidth(view());
    p.rtlReader = vx_isRTL();
    p.rtlInterface = UXApplication::sharedApplication() &&
                     UXApplication::sharedApplication()->userInterfaceLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
    p.layoutDirection = pageProgressionDirection();
    // A reader whose view is not loaded counts as portrait, and so does a square one.
    p.portrait = !isViewLoaded() || view()->bounds().size.height >= view()->bounds().size.width;
    FLFlowingBookPlistConfigurationEnvironment* environment = configuration()->bookEnviroment();
    // With no environment the status bar adds nothing: a header of 44 then gives 44, and with a
    // status bar of 20 it gives 64.
    p.topBars = (environment ? environment->statusBarHeight() : 0) + configuration()->headerToolbarHeight();
    if (chapter) {
        p.scrollingPageWidth = chapter->scrollingPageWidth();
        p.scrollingPageHeight = chapter->scrollingPageHeight();
    }
    const GFPoint at = FLStickyLayout::origin(p);

    // Not opaque: the marker stands in its colour on the page.
    UXGraphicsBeginImageContextWithOptions(marker->imageSize(), false, scale);
    if (GFContext* context = UXGraphicsGetCurrentContext()) marker->layer()->renderInContext(context);
    // The image has to be taken before the context is ended, since ending it discards the drawing.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();

    Ref<UXButton> sticky = UXButton::buttonWithType(UXButtonTypeCustom);
    sticky->setImage_forState(image, UXControlStateNormal);
    sticky->addTarget_action_forControlEvents(this, OB_SEL("notePressed:"), UXControlEventTouchUpInside);
    sticky->sizeToFit();
    // This replaces the size sizeToFit chose: every sticky is a square of kSize, whatever the
    // marker image measures.
    sticky->setFrame(GFRectMake(at.x, at.y, FLStickyLayout::kSize, FLStickyLayout::kSize));
    // The only link from the button back to its annotation. notePressed, annotationForSticky and
    // the sort below all read it.
    obSetAssociatedObject(sticky.get(), &kAnnotationKey, OBValue(Ref<DXAnnotation>(annotation)));
    container->addSubview(sticky.get());

    std::vector<Ref<UXButton>> list = existing;
    list.push_back(sticky);
    const bool vertical = p.verticalDocument;
    const bool rtlText = chapter && chapter->webView() && flPageTextDirection(chapter->webView()) == 1;
    // Pairs a sticky's frame with its annotation's current rectangle, asked for with the same
    // visible flag as above. A sticky without an annotation gets the null rectangle.
    auto itemOf = [&](const Ref<UXButton>& b) {
        DXAnnotation* a = annotationOf(b.get());
        return FLStickyLayout::Item{b->frame(), a ? content->rectForAnnotation_visible(a, !scroll) : GFRectNull};
    };
    // The new sticky was appended last, so the list is put back in the order of
    // FLStickyLayout::compare, which the spreading relies on by index. A stable sort keeps equal
    // stickies in their earlier order, so they don't swap places when another is added.
    std::stable_sort(list.begin(), list.end(), [&](const Ref<UXButton>& a, const Ref<UXButton>& b) {
        return FLStickyLayout::compare(itemOf(a), itemOf(b), vertical, rtlText) < 0;
    });
    // Must come before _adjustLayoutForStickiesInContent, which reads the list from the
    // association and would otherwise miss the new sticky.
    setStickies_forContent(list, content);
    // Records the content once, so removeNoteStickies can find it after it has left the page
    // controller. The weak reference doesn't keep the content alive.
    if (std::none_of(_stickyContents.begin(), _stickyContents.end(),
                     [&](const Weak<FLContentViewController>& w) { return w.lock().get() == content; }))
        _stickyContents.push_back(Weak<FLContentViewController>(content));
    _adjustLayoutForStickiesInContent(content);
    return sticky;
}

// Moves the stickies apart within the room their container offers, widened to the whole chapter
// when scrolling. The stored order is kept and only the frames change.
void FLFlowingBookViewController::_adjustLayoutForStickiesInContent(FLContentViewController* content) {
    std::vector<Ref<UXButton>> list = stickiesForContent(content);
    // One sticky has nothing to collide with. A null content also ends here, because its list is
    // empty, before it is dereferenced.
    if (list.size() < 2 || !content->isViewLoaded()) return;
    UXView* superview = list.front()->superview();
    if (!superview || !isViewLoaded()) return;
    GFRect bounds = superview->frame();
    const GFRect contentInReader = content->view()->convertRect_toView(content->view()->bounds(), view());
    const bool vertical = isVerticalDocument(content, _layout);
    if (_layout == LayoutHorizontalScroll && !vertical) {
        bounds.size.height = configuration()->layoutSize().height;
    } else {
        // Keeps the top edge within the content's span in the reader: with content from 0 to 800,
        // an origin of -50 becomes 0.
        bounds.origin.y = std::clamp(bounds.origin.y, GFRectGetMinY(contentInReader), GFRectGetMaxY(contentInReader));
    }
    // When scrolling, the chapter runs beyond the container's frame, so the scroller's content
    // size replaces the extent along the scrolling axis: width in the horizontal layout, height
    // otherwise. Without this, stickies further down the chapter would be fitted into one screen.
    if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(content); chapter && chapter->webView() && configuration()->isScroll()) {
        const GFSize size = chapter->webView()->scroller()->contentSize();
        if (_layout == LayoutHorizontalScroll) bounds.size.width = size.width;
        else bounds.size.height = size.height;
    }
    // The frames are copied out, adjusted in place and written back by index, so this list must
    // stay in step with the buttons.
    std::vector<GFRect> frames;
    for (const Ref<UXButton>& b : list) frames.push_back(b->frame());
    FLStickyLayout::spread(frames, bounds, vertical);
    for (size_t i = 0; i < list.size(); ++i) list[i]->setFrame(frames[i]);
}

// Each button loses its annotation and its target before it leaves the view, so one still
// referenced elsewhere can no longer open a note. The content stays in _stickyContents, which does
// no harm: adding checks for an existing entry.
void FLFlowingBookViewController::removeNoteStickiesForContent(FLContentViewController* content) {
    for (const Ref<UXButton>& b : stickiesForContent(content)) {
        obSetAssociatedObject(b.get(), &kAnnotationKey, OBValue());
        b->removeTarget_action_forControlEvents(this, OB_SEL("notePressed:"), UXControlEventAllEvents);
        b->removeFromSuperview();
    }
    setStickies_forContent({}, content);
}

// Clears every content that was given stickies, not just those shown now. Contents already gone
// are skipped, and their stale entries go with the final clear.
void FLFlowingBookViewController::removeNoteStickies() {
    for (const Weak<FLContentViewController>& weak : std::vector<Weak<FLContentViewController>>(_stickyContents))
        if (Ref<FLContentViewController> content = weak.lock()) removeNoteStickiesForContent(content.get());
    _stickyContents.clear();
}

// Rebuilds from nothing, so edited, deleted and emptied notes all end up right without comparing
// old and new. Removal comes before the check of what is shown, so a content that has been turned
// away still loses its stickies.
void FLFlowingBookViewController::reloadNoteStickiesForContent(FLContentViewController* content) {
    if (!content) return;
    removeNoteStickiesForContent(content);
    // A content that left the page controller keeps none.
    const std::vector<Ref<FLContentViewController>> shown = pageControllerContents();
    if (std::find(shown.begin(), shown.end(), Ref(content)) == shown.end()) return;
    const OBArray annotations = content->annotations();
    for (const OBValue& v : annotations) {
        auto* a = dynamic_cast<DXAnnotation*>(v.objectPointer());
        // A highlight without note text gets no sticky, and neither does a deleted annotation.
        if (!a || a->isAnnotationDeleted() || a->annotationNote().empty()) continue;
        _addNoteForAnnotation_inContent(a, content);
    }
}

// Searches only the contents the page controller holds and returns the first with the annotation's
// ordinal, or null for a chapter not shown. The pointer is not retained: a caller doing work that
// may replace the pages needs its own Ref, as editorController_deleteAnnotation has.
FLContentViewController* FLFlowingBookViewController::contentViewControllerForAnnotation(DXAnnotation* annotation) {
    if (!annotation) return nullptr;
    for (const Ref<FLContentViewController>& content : pageControllerContents())
        if (content->ordinal() == ::ordinal(annotation)) return content.get();
    return nullptr;
}

DXAnnotation* FLFlowingBookViewController::annotationForSticky(UXButton* sticky) const { return annotationOf(sticky); }

void FLFlowingBookViewController::notePressed(UXButton* sticky) {
    if (DXAnnotation* a = annotationOf(sticky)) showNoteEditorForAnnotation(a);
}

Ref<UXFont> FLFlowingBookViewController::noteEditorHighlightedTextFontHere() {
    // Uses the reading font at size 16 when the style names a family and that font can be made. In
    // all other cases the base class chooses.
    if (ContentStyle* s = style(); s && !s->fontFamily().empty())
        if (Ref<UXFont> font = UXFont::fontWithName_size(s->fontFamily(), 16)) return font;
    return obSendSuper<Ref<UXFont>>(this, obClassOf<FLBookViewController>(), OB_SEL("noteEditorHighlightedTextFont"));
}

namespace {

// Null for any other kind of editor. The callers can pass that on, since the lookup and the reload
// both accept null.
DXAnnotation* editedAnnotation(OBObject* editor) {
    auto* e = dynamic_cast<DXAnnotationEditor*>(editor);
    return e ? e->annotation() : nullptr;
}

}  // namespace

// The sticky is added here even if the note is still empty, but only for a chapter that is in a
// window. A later reload drops it if no text was entered.
void FLFlowingBookViewController::editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) {
    if (FLContentViewController* content = contentViewControllerForAnnotation(annotation);
        content && content->isViewLoaded() && content->view()->window())
        _addNoteForAnnotation_inContent(annotation, content);
    FLBookViewController::editorController_editNote(editor, annotation);
}

void FLFlowingBookViewController::editorController_deleteAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) {
    Ref<DXAnnotation> keep(annotation);
    // The chapter is looked up before the deletion, while the annotation's ordinal can still be
    // relied on, and both objects are held across the base call. The reload has to follow it, or
    // the deleted note's sticky would be built again.
    FLContentViewController* content = contentViewControllerForAnnotation(annotation);
    Ref<FLContentViewController> held(content);
    FLBookViewController::editorController_deleteAnnotation(editor, annotation);
    reloadNoteStickiesForContent(content);
}

void FLFlowingBookViewController::editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    FLContentViewController* content = contentViewControllerForAnnotation(annotation);
    Ref<FLLocation> where = annotation ? ::location(annotation) : nullptr;
    if (!content || !where || !content->isViewLoaded() || !isViewLoaded()) return;
    // The annotation's text is selected before the menu is shown, and the rectangle is converted
    // to the reader's view because that is the view given to the menu.
    content->selectLocation(where.get());
    const GFRect rect = content->view()->convertRect_toView(content->rectForAnnotation(annotation), view());
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setTargetRect_inView(rect, view());
    menu->setMenuVisible_animated(true, true);
}

// The base class goes first, so the reload sees whatever its handling changed. An editor without
// an annotation leaves the stickies alone.
void FLFlowingBookViewController::willShowAnnotationEditorHere(OBObject* editor) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("willShowAnnotationEditor:"), editor);
    reloadNoteStickiesForContent(contentViewControllerForAnnotation(editedAnnotation(editor)));
}

void FLFlowingBookViewController::willHideAnnotationEditorHere(OBObject* editor) {
    // Off the screen (a full-screen editor over it), the reader shows the annotation's place when it is back.
    if (isViewLoaded() && !view()->window())
        if (DXAnnotation* a = editedAnnotation(editor))
            if (Ref<FLLocation> where = ::location(a)) setModalRestoreLocation(where.get());
}

void FLFlowingBookViewController::didHideAnnotationEditorHere(OBObject* editor) {
    Ref<OBObject> keepEditor(editor);
    // Read and held before the base call, which may let go of the editor or its annotation; the
    // reload at the end still needs it to find the chapter.
    Ref<DXAnnotation> annotation(editedAnnotation(editor));
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("didHideAnnotationEditor:"), editor);
    // Asked for before the stickies are rebuilt, so the reload comes last and works from the note
    // as the editor left it.
    paginationUpdateRequired();
    reloadNoteStickiesForContent(contentViewControllerForAnnotation(annotation.get()));
}

void FLFlowingBookViewController::registerStickies(OBClassBuilder<FLFlowingBookViewController>& b) {
    using C = FLFlowingBookViewController;
    // These strings must match the selectors used elsewhere: _addNoteForAnnotation_inContent sends
    // the first, the stickies' touch action names notePressed:, and the obSendSuper calls repeat
    // the editor and font names. Renaming one side alone breaks the link at run time, not when
    // compiling.
    b.dispatched("_addNoteForAnnotation:inContent:", &C::impl__addNoteForAnnotation_inContent)
        .exposed("_adjustLayoutForStickiesInContent:", &C::_adjustLayoutForStickiesInContent)
        .exposed("removeNoteStickiesForContent:", &C::removeNoteStickiesForContent)
        .exposed("removeNoteStickies", &C::removeNoteStickies)
        .exposed("reloadNoteStickiesForContent:", &C::reloadNoteStickiesForContent)
        .exposed("contentViewControllerForAnnotation:", &C::contentViewControllerForAnnotation)
        .exposed("notePressed:", &C::notePressed)
        .exposed("contentViewControllerAnnotationsDidChange:", &C::contentViewControllerAnnotationsDidChange)
        .dispatched("noteEditorHighlightedTextFont", &C::noteEditorHighlightedTextFontHere)
        .exposed("editorController:editNote:", &C::editorController_editNote)
        .exposed("editorController:deleteAnnotation:", &C::editorController_deleteAnnotation)
        .exposed("editorController:showEditMenuForAnnotation:", &C::editorController_showEditMenuForAnnotation)
        .dispatched("willShowAnnotationEditor:", &C::willShowAnnotationEditorHere)
        .dispatched("willHideAnnotationEditor:", &C::willHideAnnotationEditorHere)
        .dispatched("didHideAnnotationEditor:", &C::didHideAnnotationEditorHere);
}
