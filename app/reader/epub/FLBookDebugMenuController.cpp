/*
 * Gives the shared debug menu the reader's own kind of entry and its own content size, through
 * overrides that the base class works with.
 */
#include "FLBookDebugMenuController.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FLBookDebugMenuController);

Ref<FLBookDebugMenuController> FLBookDebugMenuController::initWithStyle(UXTableViewStyle style) {
    Ref<FLBookDebugMenuController> menu = makeController<FLBookDebugMenuController>();
    menu->setTableViewStyle(style);
    return menu;
}

Ref<VXDebugMenuEntry> FLBookDebugMenuController::makeEntry(std::string name, VXDebugMenuEntry::Action action) {
    return FLBookDebugMenuControllerEntry::makeWithName_action(std::move(name), std::move(action));
}

GFSize FLBookDebugMenuController::preferredSizeForEntries() {
    // With no entries the widest name counts as 0, giving 20 by 0; two entries give a height of 2
    // * 44 = 88.
    return {widestEntryName() + 20, kRowHeight * GFFloat(mutableEntries().size())};
}

void FLBookDebugMenuController::obRegister(OBRegistry& r) {
    r.def<FLBookDebugMenuController, VXDebugMenuController>("FLBookDebugMenuController")
        .classMethod("initWithStyle:", &FLBookDebugMenuController::initWithStyle);
}
