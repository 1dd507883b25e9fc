/*
 * Plays the part of a screen reader: it picks a window, reads its elements, keeps one of them
 * focused and sends that element selectors to activate, scroll, step or list its rotors. Moves go
 * through focus(), which resets the word position and tells both elements, while forgetElement()
 * drops the focus silently. Elements and words are read afresh on every move, so they may change
 * between calls. A shared list of live drivers lets an element leave all readers at once, and an
 * observer records notifications as long as the driver lives.
 */
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <algorithm>
#include <cctype>
#include <sstream>

OB_REGISTERS(UXAccessibilityDriver);

namespace {

// Takes the application's own answer first, then the key window, then a visible window from the
// list. The pointer returned is not retained, and is null when none of the three gives a window.
UXWindow* frontWindow() {
    if (UXApplication* app = UXApplication::sharedApplication()) {
        if (UXWindow* w = app->_accessibilityMainWindow()) return w;
    }
    if (UXWindow* key = UXWindow::keyWindow()) return key;
    std::vector<Ref<UXWindow>> all = UXWindow::windows();
    // Walked from the back, so the last window listed that is not hidden wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->isHidden()) return it->get();
    return nullptr;
}

// The readers alive now, main thread only.
std::vector<UXAccessibilityDriver*>& liveDrivers() {
    // Bare pointers, so the list keeps no reader alive; makeForWindow() adds an entry and the
    // destructor takes it out.
    static std::vector<UXAccessibilityDriver*> drivers;
    return drivers;
}

void unregisterElement(OBObject* self, OBSel) { UXAccessibilityDriver::forgetElement(self); }

}  // namespace

Ref<UXAccessibilityDriver> UXAccessibilityDriver::make() {
    // The null window is never looked at: with the flag set, window() asks frontWindow() on each
    // call and so follows a change of key window.
    Ref<UXAccessibilityDriver> d = makeForWindow(nullptr);
    d->_followsKeyWindow = true;
    return d;
}

Ref<UXAccessibilityDriver> UXAccessibilityDriver::makeForWindow(UXWindow* window) {
    Ref<UXAccessibilityDriver> d = adopt(new UXAccessibilityDriver());
    d->_window = window;
    // A strong reference in the observer would keep the driver alive, and its destructor, the
    // place that removes the observer, would never run.
    Weak<UXAccessibilityDriver> weak = d.get();
    d->_observer = UXAccessibility::addObserver([weak](UXAccessibilityNotifications n, const OBValue& argument) {
        if (Ref<UXAccessibilityDriver> self = weak.lock()) self->_notifications.push_back({n, argument});
    });
    UXAccessibility::loadSupport();
    liveDrivers().push_back(d.get());
    return d;
}

// Undoes both registrations of makeForWindow(). An entry left in the list would have
// forgetElement() follow a pointer to a destroyed driver.
UXAccessibilityDriver::~UXAccessibilityDriver() {
    UXAccessibility::removeObserver(_observer);
    std::erase(liveDrivers(), this);
}

// Clears the focus in every live driver that holds this element, without sending the lost-focus
// callback. Null returns early because it would otherwise match each driver that has nothing
// focused.
void UXAccessibilityDriver::forgetElement(OBObject* element) {
    if (!element) return;
    for (UXAccessibilityDriver* d : liveDrivers())
        if (d->_focused.get() == element) {
            // Let go on a later turn: the element may be running its own unregistration now.
            obDispatchAsync(obDispatchGetMainQueue(), [gone = std::move(d->_focused)] {});
            // The word position counted the words of the element just dropped and means nothing
            // without it.
            d->_wordIndex = -1;
            d->_word.clear();
        }
}

// A driver made for one window holds it weakly, so this turns null once that window is gone.
UXWindow* UXAccessibilityDriver::window() const { return _followsKeyWindow ? frontWindow() : _window.lock().get(); }

std::vector<Ref<OBObject>> UXAccessibilityDriver::elements() const {
    return UXAccessibility::elementsInReadingOrder(window());
}

std::string UXAccessibilityDriver::describe(OBObject* element) {
    GFRect f = UXAccessibility::frame(element);
    // %g prints whole numbers without decimals, so a label may read "Library 0x40 {0, 0, 320,
    // 40}". The cast gives %llx exactly the type it expects.
    return obStringWithFormat("%@ 0x%llx {%g, %g, %g, %g}", UXAccessibility::label(element),
                              (unsigned long long)UXAccessibility::traits(element), f.origin.x, f.origin.y,
                              f.size.width, f.size.height);
}

std::vector<std::string> UXAccessibilityDriver::describeElements() const {
    std::vector<std::string> lines;
    for (auto& e : elements()) lines.push_back(describe(e.get()));
    return lines;
}

void UXAccessibilityDriver::focus(OBObject* element) {
    static const OBSel lost = obSel("accessibilityElementDidLoseFocus");
    static const OBSel gained = obSel("accessibilityElementDidBecomeFocused");
    // Focusing the same element again sends nothing and keeps the word position; clearing an empty
    // focus ends here too.
    if (element == _focused.get()) return;
    // The local reference keeps the old element alive until it has heard of its loss. All state is
    // changed before either callback goes out, so a handler that asks the driver sees the new
    // focus.
    Ref<OBObject> old = std::move(_focused);
    _focused = Ref<OBObject>(element);
    _wordIndex = -1;
    _word.clear();
    if (old) obSend<void>(old, lost);
    if (_focused) obSend<void>(_focused, gained);
}

// Looks up the focused element by identity in a fresh reading and moves by the step. With four
// elements and the focus at index 3, a step of 1 gives 4: the answer is false and the focus stays.
bool UXAccessibilityDriver::moveFocus(int step) {
    std::vector<Ref<OBObject>> all = elements();
    if (all.empty()) return false;
    auto at = std::find_if(all.begin(), all.end(), [&](const Ref<OBObject>& e) { return e.get() == _focused.get(); });
    int64_t index;
    if (at == all.end()) {
        // Reached with nothing focused and also when the focused element is no longer read.
        // Forwards then starts at 0, backwards at the last element, index 3 of four.
        index = step > 0 ? 0 : int64_t(all.size()) - 1;
    } else {
        index = (at - all.begin()) + step;
        if (index < 0 || index >= int64_t(all.size())) return false;
    }
    focus(all[size_t(index)].get());
    return true;
}

namespace {

// What the element reads, word by word.
std::vector<std::string> wordsOf(OBObject* element) {
    static const OBSel pageContent = obSel("_accessibilityPageContent");
    // Sent boxed because the content may be a plain or an attributed string; plainText() turns
    // either into text.
    const OBValue spoken =
        obRespondsToSelector(element, pageContent) ? obSendBoxed(element, pageContent) : OBValue(UXAccessibility::label(element));
    std::vector<std::string> words;
    std::istringstream in(UXAccessibilityAttributedString::plainText(spoken));
    // A word is spoken without the punctuation around it; punctuation alone is no word.
    auto isPunctuation = [](char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; };
    // Extraction skips whole runs of white space, so two spaces in a row make no empty word.
    for (std::string word; in >> word;) {
        const auto first = std::find_if_not(word.begin(), word.end(), isPunctuation);
        // base() turns the reverse iterator into the position just past the last character kept,
        // so `keeper,` ends after the r. Punctuation inside a word stays.
        const auto last = std::find_if_not(word.rbegin(), word.rend(), isPunctuation).base();
        // For a lone "-" the first search stops at the end and the second at the beginning, so the
        // test fails and no word is added.
        if (first < last) words.emplace_back(first, last);
    }
    return words;
}

}  // namespace

// Splits the element's text anew and shifts the word index. A refused step changes neither the
// index nor the current word.
bool UXAccessibilityDriver::moveWord(int step) {
    static const OBSel handOver = obSel("_accessibilitySetCurrentWordInPageContext:");
    if (!_focused) return false;
    const std::vector<std::string> words = wordsOf(_focused.get());
    // Before the first word a backward step jumps to the last: with four words, -1 becomes 3. From
    // index 0 it gives -1 and is refused, so there is no wrapping. With no words at all both
    // directions fall outside the range.
    const int64_t next = _wordIndex < 0 && step < 0 ? int64_t(words.size()) - 1 : _wordIndex + step;
    if (next < 0 || next >= int64_t(words.size())) return false;
    _wordIndex = next;
    _word = words[size_t(next)];
    if (obRespondsToSelector(_focused.get(), handOver)) {
        OBDictionary context;
        // The place counts words as wordsOf() splits them, with lone punctuation left out: in `the
        // keeper, climbed - "up"` the word "up" is at 3 and the range is (3, 1).
        context.set("contextRange", obBox(OBMakeRange(uint64_t(next), 1)));
        obSend<void>(_focused.get(), handOver, context);
    }
    return true;
}

bool UXAccessibilityDriver::focusNextWord() { return moveWord(1); }
bool UXAccessibilityDriver::focusPreviousWord() { return moveWord(-1); }

bool UXAccessibilityDriver::focusNext() { return moveFocus(1); }
bool UXAccessibilityDriver::focusPrevious() { return moveFocus(-1); }

bool UXAccessibilityDriver::activate() {
    static const OBSel sel = obSel("accessibilityActivate");
    return _focused && obSend<bool>(_focused, sel);
}

// Starts at the focused element, or at the window when none is, and follows the container links.
// The walk ends at the first yes, at a missing container, at a repeated one or at the depth limit.
bool UXAccessibilityDriver::askUpTheContainers(const std::function<bool(OBObject*)>& ask) {
    // Containers may form a cycle: each is asked once, and no more than the walk's depth.
    std::vector<const OBObject*> asked;
    // `o` is a strong reference, so the object asked stays alive while it handles the question.
    for (Ref<OBObject> o = _focused ? _focused : Ref<OBObject>(window());
         o && asked.size() < size_t(UXAccessibility::MaximumDepth); o = UXAccessibility::container(o.get())) {
        // With a inside b and b inside a, the walk asks a, then b, meets a again and ends with no.
        if (std::find(asked.begin(), asked.end(), o.get()) != asked.end()) break;
        asked.push_back(o.get());
        if (ask(o.get())) return true;
    }
    return false;
}

bool UXAccessibilityDriver::scrollPage(UXAccessibilityScrollDirection direction) {
    static const OBSel sel = obSel("accessibilityScroll:");
    return askUpTheContainers([direction](OBObject* o) { return obSend<bool>(o, sel, int64_t(direction)); });
}

bool UXAccessibilityDriver::step(const char* selector) {
    // As a swipe does, only an adjustable element is stepped.
    if (!_focused || !(UXAccessibility::traits(_focused.get()) & UXAccessibilityTraitAdjustable)) return false;
    // The selector returns nothing, so true means that the step was sent, not that a value
    // changed.
    obSend<void>(_focused.get(), obSel(selector));
    return true;
}

bool UXAccessibilityDriver::increment() { return step("accessibilityIncrement"); }
bool UXAccessibilityDriver::decrement() { return step("accessibilityDecrement"); }

std::vector<std::string> UXAccessibilityDriver::customActionNames(OBObject* element) {
    static const OBSel sel = obSel("accessibilityCustomActions");
    std::vector<std::string> names;
    if (!element) return names;
    // Entries that are not custom actions are passed over, so a position in the names need not
    // match the position in the element's own list.
    for (const Ref<OBObject>& a : obSend<std::vector<Ref<OBObject>>>(element, sel))
        if (auto* action = dynamic_cast<UXAccessibilityCustomAction*>(a.get())) names.push_back(action->name());
    return names;
}

bool UXAccessibilityDriver::performCustomAction(const std::string& name) {
    // Sent through the runtime, so a category that performs its actions its own way is heard.
    static const OBSel sel = obSel("_accessibilityPerformCustomActionWithIdentifier:");
    // The element looks the name up among its actions, not the driver.
    return _focused && obSend<bool>(_focused.get(), sel, name);
}

bool UXAccessibilityDriver::escape() {
    static const OBSel sel = obSel("accessibilityPerformEscape");
    // Objects on the way up need not know this selector, so each is asked whether it responds
    // before it is sent.
    return askUpTheContainers([](OBObject* o) { return obRespondsToSelector(o, sel) && obSend<bool>(o, sel); });
}

std::vector<std::string> UXAccessibilityDriver::rotors() const {
    static const OBSel sel = obSel("accessibilityCustomRotorTitles");
    if (!_focused || !obRespondsToSelector(_focused.get(), sel)) return {};
    return obSend<std::vector<std::string>>(_focused.get(), sel);
}

// Turns the title into a position, because the element is asked by index: with "links" and
// "notes", the title "notes" sends 1. If two rotors share a title, the first is taken.
std::vector<Ref<OBObject>> UXAccessibilityDriver::rotorItems(const std::string& title) const {
    static const OBSel sel = obSel("accessibilityCustomRotorItemsAtIndex:");
    const std::vector<std::string> titles = rotors();
    auto at = std::find(titles.begin(), titles.end(), title);
    // With nothing focused the titles are empty, so the first test returns before the focus is
    // used.
    if (at == titles.end() || !obRespondsToSelector(_focused.get(), sel)) return {};
    return obSend<std::vector<Ref<OBObject>>>(_focused.get(), sel, int64_t(at - titles.begin()));
}

bool UXAccessibilityDriver::activateRotorItem(const std::string& title, size_t n) {
    std::vector<Ref<OBObject>> items = rotorItems(title);
    // Checked before focus() so that a missing item leaves the focus where it was.
    if (n >= items.size() || !items[n]) return false;
    // `items` holds the item strongly, so it outlives the move of focus away from the rotor's
    // owner.
    focus(items[n].get());
    if (activate()) return true;
    // Declined: the reader taps where the item is, as it does for any element.
    UXWindow* w = window();
    // Without a window there is nowhere to tap; the focus has moved to the item all the same.
    if (!w) return false;
    const GFPoint point = w->convertPoint_fromWindow(UXAccessibility::activationPoint(items[n].get()), nullptr);
    UXTouchDriver::driverForWindow(w)->tap(point);
    // True says that the tap was sent, whether or not anything took it.
    return true;
}

void UXAccessibilityDriver::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityDriver, OBObject>("UXAccessibilityDriver").factory({});
    // The reader's bookkeeping: any element may leave it.
    r.extend<OBObject>().function("_accessibilityUnregister", unregisterElement);
}
