// A PDF page view for the screen reader: one element for the page it shows,
// made on the first question and kept, and the scroll gesture's next and
// previous pages turning the book.
#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLAccessibilityPDFElement.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// The page view's element list: an array of at most one element, kept with the view.
const char kPagesKey = 0;

// An empty answer here can mean either that no list is kept yet or that the kept list is empty.
// accessibilityPages has to tell these apart, so it reads the kept value itself.
OBArray pagesOf(OBObject* self, OBSel) {
    OBValue list = __VXAccessibilityGetAssociatedValue(self, &kPagesKey);
    return list.isArray() ? list.array() : OBArray();
}

void setPages(OBObject* self, OBSel, OBArray pages) {
    __VXAccessibilitySetAssociatedCopiedObject(self, &kPagesKey, OBValue(std::move(pages)));
}

// Builds the list on the first question and answers from the kept one afterwards, so the document
// and page offset must be set on the view before anything asks for its elements.
OBArray accessibilityPages(OBObject* self, OBSel) {
    OBValue kept = __VXAccessibilityGetAssociatedValue(self, &kPagesKey);
    if (kept.isArray()) return kept.array();
    // An empty list is kept before the values are read. The early return below therefore leaves an
    // answer behind, and a question arriving during the build gets the empty list instead of
    // starting a second build.
    setPages(self, OBSel(), OBArray());
    Ref<OBObject> document = vxaxValueForKey(self, "_document").object();
    const int64_t offset = vxaxValueForKey(self, "pageOffset").longLongValue();
    const int64_t count = vxaxValueForKey(document.get(), "numberOfPages").longLongValue();
    // Offsets count from zero: with ten pages, 0 to 9 give an element and 10 gives none.
    if (!document || offset < 0 || offset >= count) return {};
    Ref<FLAccessibilityPDFElement> element = FLAccessibilityPDFElement::makeWithAccessibilityContainer(self);
    element->setPage(offset);
    element->setPageCount(count);
    static const OBSel pageAtIndex = obSel("pageAtIndex:");
    element->setPdfPage(obCast<GFPDFViewPage>(obSendBoxed(document.get(), pageAtIndex, OBArray{OBValue(offset)}).object()));
    OBArray pages{OBValue(Ref<OBObject>(element))};
    setPages(self, OBSel(), pages);
    return pages;
}

// Asks through the selector, so count, index and lookup share the one kept list and the first of
// them to be asked builds it.
OBArray pages(OBObject* self) {
    static const OBSel sel = obSel("_accessibilityPages");
    return obSend<OBArray>(self, sel);
}

// The book controller: the page's content controller's delegate.
Ref<OBObject> bookController(OBObject* self) {
    // Two steps up: the view's delegate is the content controller, whose own delegate is the book
    // controller.
    Ref<OBObject> content = vxaxValueForKey(self, "delegate").object();
    return vxaxValueForKey(content.get(), "delegate").object();
}

// Moves one page from the book's current number, not from this view's offset: at 5, forward asks
// for 6 and back for 4. Without a book that takes the selector nothing happens.
void turnPage(OBObject* self, OBSel, bool forward) {
    Ref<OBObject> book = bookController(self);
    const int64_t current = DXAccessibilityCurrentPageNumber(book.get());
    static const OBSel turn = obSel("turnToPageNumber:animated:");
    if (book && obRespondsToSelector(book.get(), turn))
        obSend<void>(book.get(), turn, current + (forward ? 1 : -1), false);
}

// False leaves the other directions unhandled here. For the two it takes, the status is read after
// the unanimated turn, so the notification describes the book as it then stands.
bool scroll(OBObject* self, OBSel, int64_t direction) {
    if (direction != UXAccessibilityScrollDirectionNext && direction != UXAccessibilityScrollDirectionPrevious) return false;
    // The controller is found before the turn: the turn may take this page off the screen.
    Ref<OBObject> book = bookController(self);
    static const OBSel turn = obSel("_axTurnPage:");
    obSend<void>(self, turn, direction == UXAccessibilityScrollDirectionNext);
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(DXAccessibilityCurrentPageStatus(book.get())));
    return true;
}

bool answersYes(OBObject*, OBSel) { return true; }
// Used for isAccessibilityElement: the view is only a container, and its page element is what gets
// read.
bool answersNo(OBObject*, OBSel) { return false; }
Ref<OBObject> itself(OBObject* self, OBSel) { return Ref<OBObject>(self); }

int64_t elementCount(OBObject* self, OBSel) { return int64_t(pages(self).size()); }

// An index outside the list gives null; negative ones are refused before the cast to unsigned.
Ref<OBObject> elementAtIndex(OBObject* self, OBSel, int64_t index) {
    const OBArray list = pages(self);
    return index >= 0 && uint64_t(index) < list.size() ? list[size_t(index)].object() : nullptr;
}

// Compares by identity, so only the very element kept in the list is found.
int64_t indexOfElement(OBObject* self, OBSel, OBObject* element) {
    const OBArray list = pages(self);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].object().get() == element) return int64_t(i);
    return int64_t(OBNotFound);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLPDFPageViewAccessibility);

// No override here calls the method it replaces, so the category class is not kept.
void obRegisterFLPDFPageViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLPDFPageViewAccessibility", "FLPDFPageView");
    d.method("_accessibilityIsScrollAncestor", &answersYes)
        .method("_axTurnPage:", &turnPage)
        .method("accessibilityScroll:", &scroll)
        .method("accessibilityRootElement", &itself)
        .method("_flaxPages", &pagesOf)
        .method("_flaxSetPages:", &setPages)
        .method("_accessibilityPages", &accessibilityPages)
        .method("accessibilityContainerElements", &accessibilityPages)
        // The platform's walk asks for the elements by count and index.
        .method("accessibilityElementCount", &elementCount)
        .method("accessibilityElementAtIndex:", &elementAtIndex)
        .method("indexOfAccessibilityElement:", &indexOfElement)
        .method("isAccessibilityElement", &answersNo);
}
