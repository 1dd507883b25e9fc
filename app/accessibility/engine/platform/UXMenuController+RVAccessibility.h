#pragma once
// Runs a block with the edit menu kept from appearing, or from changing its
// items (present on the class without installing; also as
// "rvaxPerformBlockPreventingMakingVisible:" and
// "rvaxPerformBlockPreventingMutatingMenuItems:"). Nested runs keep the flag
// until the outermost block ends. The mutating run answers the items the block
// tried to set (nil when it set none) while the menu keeps its own.
#include "platform/core/OBValue.h"

#include <functional>

class UXMenuController;

void rvaxMenuPerformBlockPreventingMakingVisible(UXMenuController* menu, const std::function<void()>& block);
OBValue rvaxMenuPerformBlockPreventingMutatingMenuItems(UXMenuController* menu, const std::function<void()>& block);
