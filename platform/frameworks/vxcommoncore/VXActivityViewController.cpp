/*
 * Builds the share sheet and keeps its excluded activities in step with the managed-book flag. The
 * caller's exclusions are stored apart from the ones the flag adds, and a change to either
 * recomputes the full list and hands it to the base class.
 */
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivity.h"

#include <algorithm>

OB_REGISTERS(VXActivityViewController);

namespace {
// What a managed book may still be shared to.
bool isManagedDestination(const std::string& type) {
    return type == "com.orivane.Panekit.activity.Mail" || type == "com.orivane.Panekit.activity.Print";
}
}  // namespace

Ref<VXActivityViewController> VXActivityViewController::makeWithActivityItems_applicationActivities(OBArray items,
                                                                                                 OBArray activities) {
    Ref<VXActivityViewController> c = makeController<VXActivityViewController>();
    c->setUpWithActivityItems_applicationActivities(std::move(items), std::move(activities));
    return c;
}

void VXActivityViewController::setManagedBook(bool managed) {
    _managedBook = managed;
    applyExclusions();
}

void VXActivityViewController::setExcludedActivityTypes(std::vector<std::string> types) {
    // Kept as asked for, without the managed additions, so clearing the flag later brings back
    // exactly the caller's list.
    _requestedExclusions = std::move(types);
    applyExclusions();
}

void VXActivityViewController::applyExclusions() {
    // Works on a copy, so repeated calls do not pile up additions in the stored list.
    std::vector<std::string> excluded = _requestedExclusions;
    // Adds the built-in types other than mail and print, skipping those the caller already
    // excluded so that none is listed twice.
    if (_managedBook)
        for (const std::string& type : builtInActivityTypes())
            if (!isManagedDestination(type) && std::find(excluded.begin(), excluded.end(), type) == excluded.end())
                excluded.push_back(type);
    // The base class must be named: an unqualified call would reach this class's own setter, which
    // calls back here without end.
    UXActivityViewController::setExcludedActivityTypes(std::move(excluded));
}

void VXActivityViewController::obRegister(OBRegistry& r) {
    r.def<VXActivityViewController, UXActivityViewController>("VXActivityViewController")
        .property("managedBook", &VXActivityViewController::isManagedBook, &VXActivityViewController::setManagedBook);
}
