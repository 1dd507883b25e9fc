#pragma once
// The library's debug menu, for a developer to put on screen over the library:
// as wide as the widest name, a row each at the height the table's delegate
// gives its first row. Nothing in the app makes one.
#include "app/devtools/FLLibraryDebugMenuControllerEntry.h"

#include "app/mediacore/views/VXDebugMenuController.h"

class FLLibraryDebugMenuController : public VXDebugMenuController {
public:
    static Ref<FLLibraryDebugMenuController> initWithStyle(UXTableViewStyle style);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLLibraryDebugMenuController() = default;
    Ref<VXDebugMenuEntry> makeEntry(std::string name, VXDebugMenuEntry::Action action) override;
    std::string cellReuseIdentifier() const override { return "FLLibraryDebugViewControllerCell"; }
    GFSize preferredSizeForEntries() override;
};
