#pragma once
// The accessibility runtime seen from C++: the element questions sent through
// the runtime (so categories that replace them are heard), the walk of an
// element tree in reading order, hit testing, notifications by number with
// their argument and the ignore-next hook, and loading the support once.
// Main thread only, except postNotification, which hops to the main queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;

class UXAccessibility {
public:
    // How deep a walk or a hit test follows containers; a deeper tree is cut there.
    static constexpr int MaximumDepth = 256;

    static bool isElement(OBObject* object);
    static std::string label(OBObject* object);
    static std::string value(OBObject* object);
    static std::string hint(OBObject* object);
    static UXAccessibilityTraits traits(OBObject* object);
    static GFRect frame(OBObject* object);
    static GFPoint activationPoint(OBObject* object);
    static bool elementsHidden(OBObject* object);
    static bool viewIsModal(OBObject* object);
    static Ref<OBObject> container(OBObject* object);
    // What an object holds in order: its elements when it lists any, else a view's subviews.
    static std::vector<Ref<OBObject>> children(OBObject* object);
    // Hidden from the screen reader: elements hidden, or a hidden view.
    static bool isHiddenFromReader(OBObject* object);

    // The elements under the root in reading order: hidden subtrees and the siblings
    // of a modal element are passed over; each object is visited once.
    static std::vector<Ref<OBObject>> elementsInReadingOrder(OBObject* root);
    // The frontmost element under the root whose frame holds the point (screen coordinates).
    static Ref<OBObject> hitTest(OBObject* root, GFPoint point);

    // Notifications: observers hear every post on the main thread, in the order they registered.
    using Observer = std::function<void(UXAccessibilityNotifications, const OBValue& argument)>;
    static int addObserver(Observer observer);
    static void removeObserver(int token);
    static void postNotification(UXAccessibilityNotifications notification, const OBValue& argument = {});
    // The next post of the number is dropped (once, however often this is asked before it).
    static void ignoreNextNotification(UXAccessibilityNotifications notification);
    static std::string notificationName(UXAccessibilityNotifications notification);
    // By name; answers false for a name no number has.
    static bool postNotificationNamed(std::string_view name, const OBValue& argument = {});

    // Sends `accessibilityInitialize` to the application once per process.
    static void loadSupport();
    static bool isSupportLoaded();
};
