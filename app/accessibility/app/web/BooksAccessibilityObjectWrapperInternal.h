#pragma once
// vyn: internal
// What the book wrapper category's sources share: the category, the classes
// it finds by name, the wrapper's flags and views, and the method tables each
// source adds.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class DOMDocument;
class DOMRange;
class UXScrollView;
class UXWebView;
class WebAccessibilityObjectWrapper;

namespace booksax {

OBClass* category();
const OBClass* classNamed(std::string_view name);
bool isKindOf(const OBObject* object, std::string_view className);
Ref<OBObject> ancestorOfKind(const OBObject* self, std::string_view className);

// Cached per wrapper.
bool isInPictureBook(OBObject* self);
bool isInStore(OBObject* self);
bool isInBookContent(OBObject* self);
bool isBookContentElement(OBObject* self);
bool inContinuousScrollMode(OBObject* self);

// The nearest platform web view (a book's paginated view is one) and its parts.
UXWebView* nearestWebView(OBObject* self);
UXWebView* paginatedWebView(OBObject* self);
DOMDocument* documentOf(UXWebView* view);
// The nearest web document view, and its bounds cut to what its scroller shows.
Ref<OBObject> documentView(OBObject* self);
GFRect visibleDocumentBounds(OBObject* self);
double horizontalOffset(UXWebView* view);
// The page roots of the spread the wrapper is on; none when the page's view is gone.
Ref<OBObject> leftPageRoot(OBObject* self);
Ref<OBObject> rightPageRoot(OBObject* self);
// The open book's view controller (its reader category), else the reader the wrapper's page reports to.
Ref<OBObject> bookViewController(OBObject* self);

// The wrapper's own text as the platform reads it (its target's implementation).
template <class R, class... A>
R super(OBObject* self, OBSel sel, A&&... args) {
    return VXAccessibilitySuper<R>(category(), self, sel, std::forward<A>(args)...);
}

// Posts the notification with the argument.
void post(uint32_t notification, const OBValue& argument);
// A plain text or an attributed accessibility string as the words it speaks.
std::string spokenText(const OBValue& content);

void addContentMethods(VXAccessibilitySafeCategoryDefinition& d);
void addNavigationMethods(VXAccessibilitySafeCategoryDefinition& d);
void addActivationMethods(VXAccessibilitySafeCategoryDefinition& d);

}  // namespace booksax

namespace booksax {
// True only while activation asks the platform for the object at a marker.
bool activationLookupActive();
void setActivationLookup(bool on);
}  // namespace booksax
