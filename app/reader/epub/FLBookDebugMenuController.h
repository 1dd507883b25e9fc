#pragma once
// The reader's debug menu: rows of a row height each, as wide as the widest name plus 20.
#include "FLBookDebugMenuControllerEntry.h"

#include "app/mediacore/views/VXDebugMenuController.h"

class FLBookDebugMenuController : public VXDebugMenuController {
public:
    static constexpr GFFloat kRowHeight = 44;
    static Ref<FLBookDebugMenuController> initWithStyle(UXTableViewStyle style);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLBookDebugMenuController() = default;
    Ref<VXDebugMenuEntry> makeEntry(std::string name, VXDebugMenuEntry::Action action) override;
    std::string cellReuseIdentifier() const override { return "FLBookDebugViewControllerCell"; }
    GFSize preferredSizeForEntries() override;
};
