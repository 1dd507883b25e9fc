#pragma once
// The home screen's sync-activity indicator in the status bar, as the programs
// that sync turn it on and off. No home screen runs here: each call is kept,
// with its time, in a list under the root (the latest 64), which tools and
// tests read.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

class OBRegistry;

class PSHomeScreenSyncActivity : public OBObject {
public:
    static constexpr size_t kMaximumCalls = 64;

    // The indicator on or off; the second argument is passed through as the caller gives it.
    static bool setShowsSyncActivity(bool shows, int64_t timeout);
    static bool showsSyncActivity();
    // The kept calls, oldest first: each {"Shows": bool, "Timeout": number, "Date": when}.
    static OBArray calls();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSHomeScreenSyncActivity() = default;
};
