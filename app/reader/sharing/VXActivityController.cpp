/*
 * Flattens the caller's items into item sources, works out from them which built-in types to hide,
 * and builds the share sheet from both. viewController drives the whole path: it expands the
 * items, excludes the unserved types, copies the completion handler and managed flag into the
 * sheet, and keeps the sheet. Since the sheet and the expanded list are both cached, the handler,
 * flag, items and activities have to be set before the first call.
 */
#include "app/reader/sharing/VXActivityController.h"

#include "platform/core/OBIndexPath.h"
#include "app/mediacore/tables/VXMenuViewController.h"
#include "app/reader/sharing/VXActivity.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXActivityItemSource.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"

#include <algorithm>

OB_REGISTERS(VXActivityController);

namespace {
constexpr std::string_view kItemSourceProtocol = "VXActivityItemSource";

// Asks the runtime's registered conformance, not the C++ type. Strings and other values without an
// object, and unknown protocol names, do not conform.
bool conforms(const OBValue& item, std::string_view protocol) {
    Ref<OBObject> object = item.object();
    OBProtocol* p = obProtocolNamed(protocol);
    return object && p && obConformsToProtocol(object.get(), p);
}
}  // namespace

Ref<VXActivityController> VXActivityController::makeWithActivityItems_applicationActivities(OBArray items, OBArray activities) {
    Ref<VXActivityController> c = adopt(new VXActivityController());
    c->_activityItems = std::move(items);
    c->_applicationActivities = std::move(activities);
    c->_fallbackViewControllerClass = obClassOf<VXMenuViewController>();
    return c;
}

std::optional<OBArray> VXActivityController::expandedActivityItemsFromActivityItems_conformingToProtocol(
    const OBArray& items, std::string_view protocol) {
    if (items.empty()) return std::nullopt;
    OBArray result;
    for (const OBValue& item : items) {
        // This test and the expansion below are independent, so an item that is both a source and
        // expanding adds itself first and then its children.
        if (conforms(item, protocol)) result.push_back(item);
        auto* expanding = dynamic_cast<VXActivityItemSourceExpanding*>(item.object().get());
        // Both checks are needed: the cast gives the interface to call, and the runtime decides
        // whether the class is declared as expanding.
        if (!expanding || !conforms(item, "VXActivityItemSourceExpanding")) continue;
        // An expansion with no providers comes back as nullopt and adds nothing.
        if (auto expansion = expandedActivityItemsFromActivityItems_conformingToProtocol(expanding->expandedItemProviders(), protocol))
            result.insert(result.end(), expansion->begin(), expansion->end());
    }
    return result;
}

std::optional<OBArray> VXActivityController::expandedActivityItems() {
    // Without items the result is nullopt, which is not a cached list, so the next call expands
    // again. A list once built stays until setExpandedActivityItems replaces it.
    if (!_expandedActivityItems)
        _expandedActivityItems = expandedActivityItemsFromActivityItems_conformingToProtocol(_activityItems, kItemSourceProtocol);
    return _expandedActivityItems;
}

std::vector<std::string> VXActivityController::excludedActivityTypes() {
    // Starts with every built-in type and strikes out those some source serves. A served type
    // outside the built-in list matches nothing, and a type served twice is simply gone the second
    // time.
    std::vector<std::string> excluded = VXActivity::activityTypes();
    for (const OBValue& item : expandedActivityItems().value_or(OBArray{})) {
        auto* source = dynamic_cast<VXActivityItemSource*>(item.object().get());
        if (!source) continue;
        for (const std::string& served : source->supportedActivityTypes())
            excluded.erase(std::remove(excluded.begin(), excluded.end(), served), excluded.end());
    }
    return excluded;
}

Ref<VXActivityViewController> VXActivityController::viewController() {
    if (_activityVC) return _activityVC;
    Ref<VXActivityViewController> sheet = VXActivityViewController::makeWithActivityItems_applicationActivities(
        expandedActivityItems().value_or(OBArray{}), _applicationActivities);
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    // The handler as it is now: one set later never reaches this sheet.
    CompletionHandler handler = _completionHandler;
    sheet->setCompletionWithItemsHandler([handler](const std::string& type, bool completed, const OBArray&, OBError*) {
        if (handler) handler(type, completed);
    });
    // The flag is copied here, so a later setManagedBook does not change a sheet already built.
    sheet->setManagedBook(_managedBook);
    _activityVC = sheet;
    return sheet;
}

void VXActivityController::setFallbackViewControllerClass(OBClass* cls) {
    OBClass* menu = obClassOf<VXMenuViewController>();
    // A null class is reported like a wrong one, and the class set earlier stays in place.
    if (!cls || !menu || !cls->isSubclassOf(menu)) {
        OB_REPORT("-[VXActivityController setFallbackViewControllerClass:]", "Invalid parameter not satisfying: %s",
                  "[fallbackViewControllerClass isSubclassOfClass:[VXMenuViewController class]]");
        return;
    }
    _fallbackViewControllerClass = cls;
}

void VXActivityController::obRegister(OBRegistry& r) {
    r.protocol("VXActivityItemSourceExpanding").required<OBArray()>("expandedItemProviders");
    r.def<VXActivityController, OBObject>("VXActivityController")
        .property("managedBook", &VXActivityController::isManagedBook, &VXActivityController::setManagedBook)
        .exposed("excludedActivityTypes", &VXActivityController::excludedActivityTypes)
        .exposed("activityItems", &VXActivityController::activityItems)
        .exposed("applicationActivities", &VXActivityController::applicationActivities);
}
