// The navigation model's page numbers, snippets, lessons, chapters and navigation units.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

namespace {

// The arguments must stand in the order of the selector's colons: page, then root, then type. A
// null root is left out of the array instead of being sent as an empty value, which is how the
// page number selector, with its two arguments, shares this path with the snippets.
OBValue byPage(OBObject* self, std::string_view selector, uint64_t page, OBObject* root, OBObject* type) {
    OBArray arguments{OBValue(page)};
    if (root) arguments.push_back(OBValue(Ref<OBObject>(root)));
    arguments.push_back(OBValue(Ref<OBObject>(type)));
    return hxaxSafeSend(self, selector, arguments);
}

// Passes no root, so that just the page and the type are sent, matching the two colons of this
// selector.
std::string pageNumberString(OBObject* self, OBSel, uint64_t page, OBObject* type) {
    return hxaxCastAsSpokenText(byPage(self, "pageNumberStringForAbsolutePageIndex:forPresentationType:", page, nullptr, type));
}
// The answer arrives as a boxed value and is cast to spoken text, as for the page number. The
// minor snippet below differs in its selector alone.
std::string majorSnippet(OBObject* self, OBSel, uint64_t page, OBObject* root, OBObject* type) {
    return hxaxCastAsSpokenText(byPage(self, "majorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", page,
                                   root, type));
}
std::string minorSnippet(OBObject* self, OBSel, uint64_t page, OBObject* root, OBObject* type) {
    return hxaxCastAsSpokenText(byPage(self, "minorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", page,
                                   root, type));
}

// Shared by the lookups that take one node and answer with an object. The answer is unboxed here,
// so callers get a reference they have to test for null.
Ref<OBObject> ofNode(OBObject* self, std::string_view selector, OBObject* node) {
    return hxaxSafeSend(self, selector, {OBValue(Ref<OBObject>(node))}).object();
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXDocumentNavigationModelAccessibility);

void obRegisterHXDocumentNavigationModelAccessibility(OBRegistry&) {
    // Each method is added under a prefixed name and forwards to the model's own selector, two of
    // which start with p_. Since no name of the model is reused, its behaviour for other callers
    // stays as it is. The selectors are plain strings, so a method renamed in the model has to be
    // renamed here by hand.
    RVAccessibilitySafeCategoryDefinition("HXDocumentNavigationModelAccessibility", "HXDocumentNavigationModel")
        .method("hxaxPageNumberStringForAbsolutePageIndex:forPresentationType:", &pageNumberString)
        .method("hxaxMajorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", &majorSnippet)
        .method("hxaxMinorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", &minorSnippet)
        .method("hxaxLessonNodeForContentNode:",
                +[](OBObject* self, OBSel, OBObject* node) { return ofNode(self, "p_lessonNodeForContentNode:", node); })
        .method("hxaxChapterNodeForContentNode:",
                +[](OBObject* self, OBSel, OBObject* node) { return ofNode(self, "p_chapterNodeForContentNode:", node); })
        .method("hxaxNavigationUnitContainingContentNode:",
                +[](OBObject* self, OBSel, OBObject* node) { return ofNode(self, "navigationUnitContainingContentNode:", node); })
        .method("hxaxChapterAndNumberStringForNavigationUnit:", +[](OBObject* self, OBSel, OBObject* unit) {
            return hxaxCastAsSpokenText(hxaxSafeSend(self, "chapterAndNumberStringForNavigationUnit:", {OBValue(Ref<OBObject>(unit))}));
        });
}
