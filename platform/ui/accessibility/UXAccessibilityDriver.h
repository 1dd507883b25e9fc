#pragma once
// A headless screen reader: reads the key window's elements in reading order,
// moves its focus over them (telling the elements) and over the focused one's
// words (handing it the word's place), activates the focused one,
// scrolls by page from it up through its containers, lets go of an element that
// unregisters ("_accessibilityUnregister", answered by every object), and records every
// accessibility notification posted while it lives. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class UXWindow;

class UXAccessibilityDriver : public OBObject {
public:
    struct Notification {
        UXAccessibilityNotifications number;
        OBValue argument;
    };

    // A driver of the key window (the frontmost visible one when none is key); loads the support.
    static Ref<UXAccessibilityDriver> make();
    // A driver of one window.
    static Ref<UXAccessibilityDriver> makeForWindow(UXWindow* window);
    ~UXAccessibilityDriver() override;

    UXWindow* window() const;
    std::vector<Ref<OBObject>> elements() const;
    // One line per element: label, traits in hexadecimal, frame.
    std::vector<std::string> describeElements() const;
    static std::string describe(OBObject* element);

    OBObject* focusedElement() const noexcept { return _focused.get(); }
    // Moves the focus to the element (none clears it); the old one hears it lost focus.
    void focus(OBObject* element);
    // Moves to the next or previous element in reading order; false at either end.
    bool focusNext();
    bool focusPrevious();
    // The words rotor on the focused element: moves to the next or previous word of what it reads (its
    // `_accessibilityPageContent` when it answers that, else its label) and hands it the word's place
    // (`_accessibilitySetCurrentWordInPageContext:` with "contextRange", the word's index and one word, when it
    // answers that), so a double tap acts on that word. False with nothing focused or past either end; a new
    // focus starts before the first word.
    bool focusNextWord();
    bool focusPreviousWord();
    const std::string& currentWord() const noexcept { return _word; }
    // Sends `accessibilityActivate` to the focused element; false when nothing is focused or it declined.
    bool activate();
    // Sends `accessibilityScroll:` to the focused element and up its containers until one scrolls.
    bool scrollPage(UXAccessibilityScrollDirection direction);
    // A swipe up or down on the focused element: `accessibilityIncrement` or `accessibilityDecrement`;
    // false when nothing is focused or it is not adjustable.
    bool increment();
    bool decrement();
    // The names of an element's custom actions, in the order it offers them.
    static std::vector<std::string> customActionNames(OBObject* element);
    // Performs the focused element's custom action of that name (a swipe to it in the actions rotor and a
    // double tap); false when nothing is focused, no action has the name or the action declined.
    bool performCustomAction(const std::string& name);
    // The two-finger scrub: `accessibilityPerformEscape` on the focused element and up its containers
    // until one takes it.
    bool escape();
    // The focused element's custom rotors by title, in the order it offers them
    // (`accessibilityCustomRotorTitles`), and the items of one (`accessibilityCustomRotorItemsAtIndex:`).
    std::vector<std::string> rotors() const;
    std::vector<Ref<OBObject>> rotorItems(const std::string& title) const;
    // Moves the focus to item n of the rotor and double taps it: `accessibilityActivate`, and a tap at its
    // activation point when it declines. False when there is no such item.
    bool activateRotorItem(const std::string& title, size_t n);

    // What the platform's `_accessibilityUnregister` does for every reader: an element that leaves the
    // bookkeeping is no longer focused (it hears nothing more).
    static void forgetElement(OBObject* element);

    const std::vector<Notification>& notifications() const noexcept { return _notifications; }
    void clearNotifications() { _notifications.clear(); }

    static void obRegister(OBRegistry&);

private:
    UXAccessibilityDriver() = default;
    bool moveFocus(int step);
    bool moveWord(int step);
    bool step(const char* selector);
    // Asks the focused element (the window when none) and then its containers, each once, until one answers yes.
    bool askUpTheContainers(const std::function<bool(OBObject*)>& ask);

    Weak<UXWindow> _window;
    bool _followsKeyWindow = false;
    Ref<OBObject> _focused;
    int64_t _wordIndex = -1;  // in the focused element's words; -1 before the first
    std::string _word;
    std::vector<Notification> _notifications;
    int _observer = 0;
};
