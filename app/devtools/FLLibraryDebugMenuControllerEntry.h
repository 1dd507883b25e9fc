#pragma once
// One row of the library's debug menu: a name and what tapping it does.
#include "app/mediacore/views/VXDebugMenuEntry.h"

#include <string>

class FLLibraryDebugMenuControllerEntry : public VXDebugMenuEntry {
public:
    static Ref<FLLibraryDebugMenuControllerEntry> makeWithName_action(std::string name, Action action) {
        return makeEntry<FLLibraryDebugMenuControllerEntry>(std::move(name), std::move(action));
    }

    static void obRegister(OBRegistry&);

private:
    friend class VXDebugMenuEntry;
    FLLibraryDebugMenuControllerEntry() = default;
};
