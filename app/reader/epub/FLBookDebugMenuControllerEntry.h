#pragma once
// One row of the reader's debug menu: a name and what tapping it does.
#include "app/mediacore/views/VXDebugMenuEntry.h"

#include <string>

class FLBookDebugMenuControllerEntry : public VXDebugMenuEntry {
public:
    static Ref<FLBookDebugMenuControllerEntry> makeWithName_action(std::string name, Action action) {
        return makeEntry<FLBookDebugMenuControllerEntry>(std::move(name), std::move(action));
    }

    static void obRegister(OBRegistry&);

private:
    friend class VXDebugMenuEntry;
    FLBookDebugMenuControllerEntry() = default;
};
