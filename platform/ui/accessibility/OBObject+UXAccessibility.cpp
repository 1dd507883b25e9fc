/*
 * Gives OBObject default answers to the accessibility messages, so that they can be sent to an
 * object whose class defines none of its own. Setters store into the object's
 * UXAccessibilityAttributes, and the matching getters read from there or fall back to a default.
 * Other functions derive their answer by sending further messages to the same object, so a class
 * that replaces one message also changes what is built on it. The rest are fixed answers shared by
 * many selectors, and uxRegisterObjectAccessibility ties the functions to their names.
 */
#include "platform/ui/accessibility/OBObject+UXAccessibility.h"

#include "platform/core/OBComparisonResult.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

OB_REGISTERS_FN(uxRegisterObjectAccessibility);

namespace {

using Attrs = UXAccessibilityAttributes;

// The getters here allow for an object on which nothing was set and then give the default passed
// in. The setters go through Attrs::of and use its result without a check.
bool isElement(OBObject* self, OBSel) { return Attrs::valueOr(self, &Attrs::isElement, false); }
void setIsElement(OBObject* self, OBSel, bool v) { Attrs::of(self)->isElement = v; }
std::string label(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::label, {}); }
void setLabel(OBObject* self, OBSel, std::string v) { Attrs::of(self)->label = std::move(v); }
// What a setter put, whatever the class answers as its label (a label's text, a button's title).
std::string userDefinedLabel(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::label, {}); }
std::string hint(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::hint, {}); }
void setHint(OBObject* self, OBSel, std::string v) { Attrs::of(self)->hint = std::move(v); }
std::string value(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::value, {}); }
void setValue(OBObject* self, OBSel, std::string v) { Attrs::of(self)->value = std::move(v); }
std::string language(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::language, {}); }
void setLanguage(OBObject* self, OBSel, std::string v) { Attrs::of(self)->language = std::move(v); }
std::string identifier(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::identifier, {}); }
void setIdentifier(OBObject* self, OBSel, std::string v) { Attrs::of(self)->identifier = std::move(v); }
uint64_t traits(OBObject* self, OBSel) { return Attrs::valueOr<uint64_t>(self, &Attrs::traits, UXAccessibilityTraitNone); }
void setTraits(OBObject* self, OBSel, uint64_t v) { Attrs::of(self)->traits = v; }
GFRect frame(OBObject* self, OBSel) { return Attrs::valueOr<GFRect>(self, &Attrs::frame, GFRect{}); }
void setFrame(OBObject* self, OBSel, GFRect v) { Attrs::of(self)->frame = v; }

// The middle of the frame unless one was set.
GFPoint activationPoint(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    // A point that was set wins, even (0, 0), since the test is whether one is there and not what
    // it is.
    if (a && a->activationPoint) return *a->activationPoint;
    // Worked out at each call, so the point follows a moving frame. For a frame at (10, 20) sized
    // 100 by 40 it is (60, 40).
    GFRect f = UXAccessibility::frame(self);
    return {GFRectGetMidX(f), GFRectGetMidY(f)};
}
void setActivationPoint(OBObject* self, OBSel, GFPoint v) { Attrs::of(self)->activationPoint = v; }

bool elementsHidden(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a && a->elementsHidden;
}
void setElementsHidden(OBObject* self, OBSel, bool v) { Attrs::of(self)->elementsHidden = v; }
bool viewIsModal(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a && a->viewIsModal;
}
void setViewIsModal(OBObject* self, OBSel, bool v) { Attrs::of(self)->viewIsModal = v; }
int64_t sortPriority(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a ? a->sortPriority : 0;
}
void setSortPriority(OBObject* self, OBSel, int64_t v) { Attrs::of(self)->sortPriority = v; }

Ref<OBObject> container(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    // The container is held weakly, so this gives nothing once it is gone.
    return a ? a->container.lock() : Ref<OBObject>();
}
// A strong reference here could form a cycle, since a container holds its listed elements
// strongly.
void setContainer(OBObject* self, OBSel, Ref<OBObject> v) { Attrs::of(self)->container = v.get(); }

std::vector<Ref<OBObject>> elements(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    // A list never set and a list set to empty both read as empty.
    return a && a->elements ? *a->elements : std::vector<Ref<OBObject>>{};
}
void setElements(OBObject* self, OBSel, std::vector<Ref<OBObject>> v) { Attrs::of(self)->elements = std::move(v); }

// The element count is the listed elements' (0 when none are listed): a view then offers its subviews.
int64_t elementCount(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a && a->elements ? int64_t(a->elements->size()) : 0;
}
Ref<OBObject> elementAtIndex(OBObject* self, OBSel, int64_t index) {
    Attrs* a = Attrs::find(self);
    // Out-of-range indexes give nothing instead of failing: with three elements listed, 0 to 2
    // answer and -1 and 3 do not.
    if (!a || !a->elements || index < 0 || size_t(index) >= a->elements->size()) return {};
    return (*a->elements)[size_t(index)];
}
int64_t indexOfElement(OBObject* self, OBSel, OBObject* element) {
    // Searches the object's accessibility children, not just the list that elementAtIndex reads,
    // so an index can be found even where no elements were listed.
    std::vector<Ref<OBObject>> kids = UXAccessibility::children(self);
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == element) return int64_t(i);
    // Reached when no child is that very object; the match is by identity, and the first one wins.
    return int64_t(OBNotFound);
}

std::vector<Ref<OBObject>> customActions(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    // Hands out a copy, so changing the result does not change what is stored.
    return a ? a->customActions : std::vector<Ref<OBObject>>{};
}
void setCustomActions(OBObject* self, OBSel, std::vector<Ref<OBObject>> v) {
    Attrs::of(self)->customActions = std::move(v);
}
std::vector<Ref<OBObject>> customRotors(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a ? a->customRotors : std::vector<Ref<OBObject>>{};
}
void setCustomRotors(OBObject* self, OBSel, std::vector<Ref<OBObject>> v) {
    Attrs::of(self)->customRotors = std::move(v);
}

// Fixed answers for messages that have no general behaviour. They keep the selectors answerable,
// and a class gives the real answer by replacing the message.
bool answersNo(OBObject*, OBSel) { return false; }
bool answersYes(OBObject*, OBSel) { return true; }
bool scrollNo(OBObject*, OBSel, int64_t) { return false; }
void doesNothing(OBObject*, OBSel) {}
std::string noText(OBObject*, OBSel) { return {}; }

Ref<OBObject> hitTest(OBObject* self, OBSel, GFPoint point) {
    // The public hit test sends the private message with no event, so a class that replaces the
    // private one changes both.
    static const OBSel sel = obSel("_accessibilityHitTest:withEvent:");
    return obSend<Ref<OBObject>>(self, sel, point, static_cast<OBObject*>(nullptr));
}
Ref<OBObject> privateHitTest(OBObject* self, OBSel, GFPoint point, OBObject*) {
    // The event is ignored; the point alone decides.
    return UXAccessibility::hitTest(self, point);
}

// The page scrolls are the general scroll in one direction.
bool scrollInDirection(OBObject* self, int64_t direction) {
    // Sent as a message, so a class needs to replace only the general scroll to make the four page
    // scrolls work. Without that, scrollNo answers and they return false.
    static const OBSel sel = obSel("accessibilityScroll:");
    return obSend<bool>(self, sel, direction);
}
bool scrollUpPage(OBObject* self, OBSel) { return scrollInDirection(self, UXAccessibilityScrollDirectionUp); }
bool scrollDownPage(OBObject* self, OBSel) { return scrollInDirection(self, UXAccessibilityScrollDirectionDown); }
bool scrollLeftPage(OBObject* self, OBSel) { return scrollInDirection(self, UXAccessibilityScrollDirectionLeft); }
bool scrollRightPage(OBObject* self, OBSel) { return scrollInDirection(self, UXAccessibilityScrollDirectionRight); }

// The receiver plays no part: the request goes on with the notification number alone.
void ignoreNext(OBObject*, OBSel, uint32_t notification) { UXAccessibility::ignoreNextNotification(notification); }
void setIsScrollAncestor(OBObject* self, OBSel, bool v) { Attrs::of(self)->isScrollAncestor = v; }
bool isScrollAncestor(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    return a && a->isScrollAncestor;
}

// Whether quick speak would show its pause control: speak selection on and speaking now.
bool shouldShowPauseBubble(OBObject*, OBSel) {
    // With speak selection off the second question is not asked. isSpeaking is itself a message,
    // so a replacement of it decides here too.
    return UXAccessibilityStatus::isSpeakSelectionEnabled() && AXQuickSpeak::sharedInstance()->isSpeaking();
}
bool shouldShowSpeakBubble(OBObject*, OBSel) { return UXAccessibilityStatus::isSpeakSelectionEnabled(); }

// Asks by message instead of reading the stored frame, so a class that computes its frame is
// sorted by the computed one.
GFRect frameForSorting(OBObject* self, OBSel) { return obSend<GFRect>(self, OB_SEL("accessibilityFrame")); }
// Empty results for the text-operation messages: no responder, no titles, and false for an
// operation that was not carried out.
Ref<OBObject> noObject(OBObject*, OBSel) { return {}; }
// Titles of the operations an element offers, as strings.
OBArray noTitles(OBObject*, OBSel) { return {}; }
bool noOperation(OBObject*, OBSel, OBValue) { return false; }

// The custom action of that name, when the element offers one; answers whether it acted.
bool performCustomAction(OBObject* self, OBSel, std::string name) {
    // The actions are asked for by message, so a class may build its list on demand. Objects of
    // another type are passed over. The first action with the name settles the answer: if its
    // perform returns false, a later one of the same name is not tried.
    for (const Ref<OBObject>& a : obSend<std::vector<Ref<OBObject>>>(self, OB_SEL("accessibilityCustomActions")))
        if (auto* action = dynamic_cast<UXAccessibilityCustomAction*>(a.get()); action && action->name() == name)
            return action->perform();
    return false;
}

// Reading order of two elements: by the middle of their frames top to bottom, then leading to trailing.
int64_t compareGeometry(OBObject* self, OBSel, OBObject* other) {
    // With nothing to compare against, this element comes first.
    if (!other) return OBOrderedAscending;
    // Both frames are asked for once, so the comparisons below work on the same numbers.
    const GFRect a = UXAccessibility::frame(self), b = UXAccessibility::frame(other);
    const GFFloat ay = GFRectGetMidY(a), by = GFRectGetMidY(b);
    // Any difference in the middles decides, however small. Frames at y = 0 with height 20 and at
    // y = 5 with height 10 share the middle 10, so those two go on to the horizontal test.
    if (ay != by) return ay < by ? OBOrderedAscending : OBOrderedDescending;
    // The smaller origin.x comes first: 0 before 100.
    if (a.origin.x != b.origin.x) return a.origin.x < b.origin.x ? OBOrderedAscending : OBOrderedDescending;
    // Frames with the same middle height and left edge compare as equal even when their sizes
    // differ.
    return OBOrderedSame;
}

}  // namespace

// Extending OBObject puts these under the classes derived from it. Each selector's argument list
// must match its function's parameters after self and the selector. Several selectors share one
// function on purpose, such as the plain and "System" bubble questions, so changing a shared
// function changes them all.
void uxRegisterObjectAccessibility(OBRegistry& r) {
    r.extend<OBObject>()
        .function("isAccessibilityElement", isElement)
        .function("setIsAccessibilityElement:", setIsElement)
        .function("accessibilityLabel", label)
        .function("setAccessibilityLabel:", setLabel)
        .function("accessibilityUserDefinedLabel", userDefinedLabel)
        .function("accessibilityHint", hint)
        .function("setAccessibilityHint:", setHint)
        .function("accessibilityValue", value)
        .function("setAccessibilityValue:", setValue)
        .function("accessibilityLanguage", language)
        .function("setAccessibilityLanguage:", setLanguage)
        .function("accessibilityIdentifier", identifier)
        .function("setAccessibilityIdentifier:", setIdentifier)
        .function("accessibilityTraits", traits)
        .function("setAccessibilityTraits:", setTraits)
        .function("accessibilityFrame", frame)
        .function("setAccessibilityFrame:", setFrame)
        .function("accessibilityActivationPoint", activationPoint)
        .function("setAccessibilityActivationPoint:", setActivationPoint)
        .function("accessibilityElementsHidden", elementsHidden)
        .function("setAccessibilityElementsHidden:", setElementsHidden)
        .function("accessibilityViewIsModal", viewIsModal)
        .function("setAccessibilityViewIsModal:", setViewIsModal)
        .function("_accessibilitySortPriority", sortPriority)
        .function("_accessibilitySetSortPriority:", setSortPriority)
        .function("accessibilityContainer", container)
        .function("setAccessibilityContainer:", setContainer)
        .function("accessibilityElements", elements)
        .function("setAccessibilityElements:", setElements)
        .function("accessibilityElementCount", elementCount)
        .function("accessibilityElementAtIndex:", elementAtIndex)
        .function("indexOfAccessibilityElement:", indexOfElement)
        .function("accessibilityCustomActions", customActions)
        .function("setAccessibilityCustomActions:", setCustomActions)
        .function("accessibilityCustomRotors", customRotors)
        .function("setAccessibilityCustomRotors:", setCustomRotors)
        .function("accessibilityHitTest:", hitTest)
        .function("_accessibilityHitTest:withEvent:", privateHitTest)
        .function("accessibilityActivate", answersNo)
        .function("accessibilityIncrement", doesNothing)
        .function("accessibilityDecrement", doesNothing)
        .function("accessibilityPerformEscape", answersNo)
        .function("accessibilityScroll:", scrollNo)
        .function("accessibilityScrollUpPage", scrollUpPage)
        .function("accessibilityScrollDownPage", scrollDownPage)
        .function("accessibilityScrollLeftPage", scrollLeftPage)
        .function("accessibilityScrollRightPage", scrollRightPage)
        .function("accessibilityElementDidBecomeFocused", doesNothing)
        .function("accessibilityElementDidLoseFocus", doesNothing)
        .function("_accessibilityScrollStatus", noText)
        .function("_accessibilityIgnoreNextNotification:", ignoreNext)
        .function("setIsAccessibilityScrollAncestor:", setIsScrollAncestor)
        .function("_accessibilityIsScrollAncestor", isScrollAncestor)
        .function("_accessibilityLoadAccessibilityInformation", doesNothing)
        .function("accessibilityCompareGeometry:", compareGeometry)
        .function("_accessibilityServesAsFirstElement", answersNo)
        // A view that wholly covers its siblings hides them from the walk unless it answers yes.
        .function("_accessibilityAllowsSiblingsWhenOvergrown", answersNo)
        .function("_accessibilitySupportsActivateAction", answersYes)
        .function("_accessibilityQuickSpeakContent", noText)
        .function("_accessibilityShouldShowPauseBubble", shouldShowPauseBubble)
        .function("_accessibilityShouldShowSpeakBubble", shouldShowSpeakBubble)
        .function("_accessibilitySystemShouldShowPauseBubble", shouldShowPauseBubble)
        .function("_accessibilitySystemShouldShowSpeakBubble", shouldShowSpeakBubble)
        .function("_accessibilityIncludeDuringContentReading", answersNo)
        .function("_accessibilityIsScannerElement", answersNo)
        .function("_accessibilityShouldUseViewHierarchyForFindingScrollParent", answersNo)
        .function("_accessibilityFrameForSorting", frameForSorting)
        .function("_accessibilityHasTextOperations", answersNo)
        .function("_accessibilityOverridesInstructionsHint", answersNo)
        .function("_accessibilityPerformCustomActionWithIdentifier:", performCustomAction)
        .function("_accessibilityTextOperationAction:", noOperation)
        .function("accessibilityEditOperationAction:", noOperation)
        .function("_accessibilityTextViewTextOperationResponder", noObject)
        .function("_accessibilityTextOperations", noTitles)
        .function("accessibilityMenuActions", noTitles);
    // Declares names and signatures only. OBObject gets no defaults for these four here, so a
    // class that reads out content by lines has to supply them itself.
    r.protocol("UXAccessibilityReadingContent")
        .required<int64_t(GFPoint)>("accessibilityLineNumberForPoint:")
        .required<std::string(int64_t)>("accessibilityContentForLineNumber:")
        .required<GFRect(int64_t)>("accessibilityFrameForLineNumber:")
        .required<std::string()>("accessibilityPageContent");
}
