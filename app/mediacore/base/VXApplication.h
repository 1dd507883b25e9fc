#pragma once
// The media core's application class: it stamps the time of every user event
// (which the idle-timer manager reads) and lets a toolbar lay itself out as if
// the status bar were shown. The book app's application class derives from it.

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <functional>

class OBRegistry;

class VXApplication : public UXApplication {
public:
    static Ref<VXApplication> make();

    // Seconds since the reference date on the dispatch clock; 0 until the first event.
    double lastEventDate() const noexcept { return _lastEventDate; }
    void setLastEventDate(double date) noexcept { _lastEventDate = date; }
    uint64_t statusBarHeightOverrideCount() const noexcept { return _statusBarHeightOverrideCount; }

    // "withToolbarHidden:performBlock:": runs the block at once; while it runs
    // isStatusBarHidden answers NO. The flag is not looked at.
    void withToolbarHidden_performBlock(bool hidden, const std::function<void()>& block);

    static void obRegister(OBRegistry&);

protected:
    VXApplication() = default;

private:
    void impl_sendEvent(UXEvent* event);
    bool impl_isStatusBarHidden();

    double _lastEventDate = 0;
    uint64_t _statusBarHeightOverrideCount = 0;
};
