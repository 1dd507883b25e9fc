#pragma once
// The one wrapper around the share sheet that every sharing screen uses: it
// turns the caller's items into the flat list of item sources the sheet asks,
// hides the built-in activities no source serves, builds the sheet once and
// relays its completion to the caller.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBClass;
class VXActivityViewController;

class VXActivityController : public OBObject {
public:
    using CompletionHandler = std::function<void(const std::string& activityType, bool completed)>;

    // "initWithActivityItems:applicationActivities:"
    static Ref<VXActivityController> makeWithActivityItems_applicationActivities(OBArray items, OBArray activities = {});

    // The sheet, built on the first call; every later call answers the same one.
    Ref<VXActivityViewController> viewController();
    // The flat list of item sources, built on first use and kept (asked again while there is none).
    std::optional<OBArray> expandedActivityItems();
    // Each item conforming to the protocol, followed directly by its own expansion when it expands;
    // items of neither kind are dropped. None for no items.
    static std::optional<OBArray> expandedActivityItemsFromActivityItems_conformingToProtocol(const OBArray& items,
                                                                                            std::string_view protocol);
    // The built-in types (in their order) that no item source serves.
    std::vector<std::string> excludedActivityTypes();

    bool isManagedBook() const noexcept { return _managedBook; }
    void setManagedBook(bool managed) { _managedBook = managed; }
    const CompletionHandler& completionHandler() const noexcept { return _completionHandler; }
    void setCompletionHandler(CompletionHandler handler) { _completionHandler = std::move(handler); }
    const OBArray& activityItems() const noexcept { return _activityItems; }
    void setActivityItems(OBArray items) { _activityItems = std::move(items); }
    const OBArray& applicationActivities() const noexcept { return _applicationActivities; }
    void setApplicationActivities(OBArray activities) { _applicationActivities = std::move(activities); }
    void setExpandedActivityItems(std::optional<OBArray> items) { _expandedActivityItems = std::move(items); }
    OBClass* fallbackViewControllerClass() const noexcept { return _fallbackViewControllerClass; }
    // Must be the menu view controller class or a subclass; any other is reported and not kept.
    void setFallbackViewControllerClass(OBClass* cls);

    static void obRegister(OBRegistry&);

private:
    VXActivityController() = default;

    bool _managedBook = false;
    CompletionHandler _completionHandler;
    OBClass* _fallbackViewControllerClass = nullptr;
    OBArray _activityItems;
    OBArray _applicationActivities;
    std::optional<OBArray> _expandedActivityItems;
    Ref<VXActivityViewController> _activityVC;
};
