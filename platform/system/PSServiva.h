#pragma once
// The service-plan diagnostics: events the programs log for it
// (["backup", "MelodexBackup", 0]), each appended with its time to a log
// under the root; the latest 256 are kept.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <string>

class OBRegistry;

class PSServiva : public OBObject {
public:
    static constexpr size_t kMaximumEvents = 256;

    // False when the event is not an array or cannot be kept.
    static bool logEventForServiva(const OBValue& event);
    // The kept events, oldest first: each {"Event": the array, "Date": when}.
    static OBArray loggedEvents();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSServiva() = default;
};
