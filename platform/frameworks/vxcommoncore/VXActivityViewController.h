#pragma once
// The common core's share sheet: the platform's, with the managed-book flag. A
// managed (device-management) book may go only where the organisation's copy
// stays managed: the managed mail account and print. Every other built-in
// activity is hidden while the flag is set, whatever the caller excluded.

#include "platform/ui/UXActivityViewController.h"

class VXActivityViewController : public UXActivityViewController {
public:
    static Ref<VXActivityViewController> makeWithActivityItems_applicationActivities(OBArray items, OBArray activities = {});

    bool isManagedBook() const noexcept { return _managedBook; }
    void setManagedBook(bool managed);
    // The caller's exclusions; the managed-book ones are added to them.
    void setExcludedActivityTypes(std::vector<std::string> types);

    static void obRegister(OBRegistry&);

protected:
    VXActivityViewController() = default;
    friend class UXViewController;

private:
    void applyExclusions();
    std::vector<std::string> _requestedExclusions;
    bool _managedBook = false;
};
