#pragma once
// A headless screen reader: reads the key window's elements in reading order,
// moves its focus over them (telling the elements), activates the focused one,
// scrolls by page from it up through its containers, and records every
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

    const std::vector<Notification>& notifications() const noexcept { return _notifications; }
    void clearNotifications() { _notifications.clear(); }

    static void obRegister(OBRegistry&);

private:
    UXAccessibilityDriver() = default;
    bool moveFocus(int step);
    bool step(const char* selector);
    // Asks the focused element (the window when none) and then its containers, each once, until one answers yes.
    bool askUpTheContainers(const std::function<bool(OBObject*)>& ask);

    Weak<UXWindow> _window;
    bool _followsKeyWindow = false;
    Ref<OBObject> _focused;
    std::vector<Notification> _notifications;
    int _observer = 0;
};
