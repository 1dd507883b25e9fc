/*
 * Presents one PDF page as reading content: it turns a screen point into a line number, and a line
 * number into text and a screen frame. The first request for lines splits the page's whole
 * selection and caches the result until a page is set again. A line number is an index into that
 * cache, which is how the lookups agree with each other. Text, bounds and hit tests are read under
 * the document's lock, while the container view is asked to convert coordinates outside it.
 */
#include "app/accessibility/app/plugins/FLAccessibilityPDFElement.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/ui/accessibility/UXAccessibility.h"


OB_REGISTERS(FLAccessibilityPDFElement);

Ref<FLAccessibilityPDFElement> FLAccessibilityPDFElement::makeWithAccessibilityContainer(OBObject* container) {
    Ref<FLAccessibilityPDFElement> element = adopt(new FLAccessibilityPDFElement());
    static const OBSel init = obSel("initWithAccessibilityContainer:");
    obSend<Ref<OBObject>>(element.get(), init, container);
    return element;
}

void FLAccessibilityPDFElement::setPdfPage(Ref<GFPDFViewPage> page) {
    _pdfPage = std::move(page);
    // The cached lines belong to the page being replaced; if they stayed, line numbers would go on
    // naming its text.
    _lines.reset();
}

Ref<OBObject> FLAccessibilityPDFElement::container() { return UXAccessibility::container(this); }

// The lock is handed to the caller and lasts as long as the caller's variable. Without a page or
// document it is empty and locks nothing, so callers still check the page themselves.
std::unique_lock<std::recursive_mutex> FLAccessibilityPDFElement::lockDocument() const {
    if (!_pdfPage || !_pdfPage->pdfPage() || !_pdfPage->pdfPage()->document()) return {};
    return std::unique_lock(_pdfPage->pdfPage()->document()->lock());
}

// The page's strip in the scroller's content, assuming pages of equal height stacked from the top.
// Content 600 wide and 3000 high with 3 pages puts page 1 at y 1000, 1000 high; pages thus count
// from 0.
GFRect FLAccessibilityPDFElement::frame() {
    Ref<OBObject> scroller = vxaxValueForKey(container().get(), "superview").object();
    if (!scroller) return GFRectZero;
    const GFRect bounds = vxaxGFRectValueForKey(scroller.get(), "bounds");
    const GFSize content = obUnbox<GFSize>(vxaxValueForKey(scroller.get(), "_accessibilityContentSize"));
    // A page count not yet set gives a height of 0 instead of a division by zero.
    const GFFloat height = _pageCount > 0 ? content.height / GFFloat(_pageCount) : 0;
    return GFRectMake(bounds.origin.x, height * GFFloat(_page), content.width, height);
}

// The reference points into the cache, so it must not be kept across setPdfPage.
const std::vector<Ref<GFPDFSelection>>& FLAccessibilityPDFElement::_vxaxLineSelections() {
    // Unset means not yet split; an empty list is a real answer, so a page without text is not
    // split again at each request.
    if (!_lines) {
        auto held = lockDocument();
        Ref<GFPDFSelection> whole = _pdfPage ? _pdfPage->selectionForEntirePage() : nullptr;
        _lines = whole ? whole->lineSelections() : std::vector<Ref<GFPDFSelection>>();
    }
    return *_lines;
}

Ref<GFPDFSelection> FLAccessibilityPDFElement::_vxaxLineSelectionForSelection(GFPDFSelection* selection) {
    if (!selection) return nullptr;
    // Compared by range because a hit test brings its own selection object. The cached one is
    // returned, so callers can find it again by identity.
    for (const Ref<GFPDFSelection>& line : _vxaxLineSelections())
        if (line->range() == selection->range()) return line;
    return nullptr;
}

const GFPDFSelection* FLAccessibilityPDFElement::lineAt(int64_t line) {
    const std::vector<Ref<GFPDFSelection>>& lines = _vxaxLineSelections();
    // The sign is tested before the cast, which would turn -1 into a huge index. With 3 lines, 0
    // to 2 are valid, and -1 and 3 give null.
    return line >= 0 && uint64_t(line) < lines.size() ? lines[size_t(line)].get() : nullptr;
}

int64_t FLAccessibilityPDFElement::accessibilityLineNumberForPoint(GFPoint point) {
    Ref<OBObject> view = container();
    if (!view || !_pdfPage) return int64_t(OBNotFound);
    // The point is on the screen: into the view's space, then the page's.
    const GFPoint inView = vxaxFrameToBounds(view.get(), GFRect{point, {0, 0}}).origin;
    static const OBSel toPage = obSel("convertPointToPDFPageSpace:");
    const GFPoint onPage = obSend<GFPoint>(view.get(), toPage, inView);
    Ref<GFPDFSelection> at;
    {
        // Held for the hit test alone; _vxaxLineSelections below takes the lock itself when it has
        // to split the page.
        auto held = lockDocument();
        at = _pdfPage->selectionAtPoint(onPage, GFPDFSelectionGranularity::Line, GFPDFSelectionAtPointExact);
    }
    Ref<GFPDFSelection> line = _vxaxLineSelectionForSelection(at.get());
    const std::vector<Ref<GFPDFSelection>>& lines = _vxaxLineSelections();
    // Identity is enough here, since the line came out of this same list. With no line under the
    // point the loop does not start and OBNotFound is returned.
    for (size_t i = 0; line && i < lines.size(); ++i)
        if (lines[i] == line) return int64_t(i);
    return int64_t(OBNotFound);
}

std::string FLAccessibilityPDFElement::accessibilityContentForLineNumber(int64_t line) {
    const GFPDFSelection* selection = lineAt(line);
    if (!selection) return {};
    // Taken after lineAt, which does its own locking, and held while the text is read.
    auto held = lockDocument();
    return selection->string();
}

GFRect FLAccessibilityPDFElement::accessibilityFrameForLineNumber(int64_t line) {
    const GFPDFSelection* selection = lineAt(line);
    Ref<OBObject> view = container();
    if (!selection || !view) return GFRectZero;
    GFRect onPage;
    {
        auto held = lockDocument();
        onPage = selection->boundsForPage(_pdfPage.get());
    }
    static const OBSel fromPage = obSel("convertRectFromPDFPageSpace:");
    // Two steps: the view converts from page space into its own, then the result goes on to the
    // screen, the reverse of the way a point comes in.
    return vxaxFrameFromBounds(view.get(), obSend<GFRect>(view.get(), fromPage, onPage));
}

std::string FLAccessibilityPDFElement::accessibilityPageContent() {
    auto held = lockDocument();
    // Takes the text from a fresh whole-page selection, not from the cached lines, so it neither
    // needs nor fills the cache.
    Ref<GFPDFSelection> whole = _pdfPage ? _pdfPage->selectionForEntirePage() : nullptr;
    return whole ? whole->string() : std::string();
}

namespace {

// Answers accessibilityFrame with the container's frame, not with frame() above, which is a strip
// in the scroller's content.
GFRect containerFrame(OBObject* self, OBSel) {
    Ref<OBObject> view = UXAccessibility::container(self);
    return view ? UXAccessibility::frame(view.get()) : GFRectZero;
}

bool answersYes(OBObject*, OBSel) { return true; }

// The page's text is its name: the screen reader says it when the page is reached; its lines read as one passage.
std::string pageLabel(OBObject* self, OBSel) {
    // Line breaks and runs of spaces become single spaces, so "one", a line break and "two" are
    // spoken as "one two".
    return obStringByCollapsingXMLWhiteSpace(static_cast<FLAccessibilityPDFElement*>(self)->accessibilityPageContent());
}

std::vector<Ref<OBObject>> lineSelections(OBObject* self, OBSel) {
    const std::vector<Ref<GFPDFSelection>>& lines = static_cast<FLAccessibilityPDFElement*>(self)->_vxaxLineSelections();
    // Copied into a list of plain objects for the runtime, so the caller's list outlives a reset
    // of the cache.
    return {lines.begin(), lines.end()};
}

}  // namespace

void FLAccessibilityPDFElement::obRegister(OBRegistry& r) {
    using C = FLAccessibilityPDFElement;
    // The members are exposed under the selectors callers send; the free functions above stand in
    // where the runtime's answer differs from a member's, as with the label, the frame and the
    // list of lines.
    r.def<C, UXAccessibilityElement>("FLAccessibilityPDFElement")
        .adopts("UXAccessibilityReadingContent")
        .property("page", &C::page, &C::setPage)
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .property("pdfPage", &C::pdfPage, &C::setPdfPage)
        .exposed("frame", &C::frame)
        .function("_accessibilityReadAllContinuesWithScroll", &answersYes)
        .function("_vxaxLineSelections", &lineSelections)
        .exposed("_vxaxLineSelectionForSelection:", &C::_vxaxLineSelectionForSelection)
        .exposed("accessibilityLineNumberForPoint:", &C::accessibilityLineNumberForPoint)
        .exposed("accessibilityContentForLineNumber:", &C::accessibilityContentForLineNumber)
        .exposed("accessibilityFrameForLineNumber:", &C::accessibilityFrameForLineNumber)
        .exposed("accessibilityPageContent", &C::accessibilityPageContent)
        .function("accessibilityLabel", &pageLabel)
        .function("accessibilityFrame", &containerFrame);
}
