#pragma once
// The edit menu's state while the engine prepares it under the screen reader
// (associated values, present on the class without installing): whether making
// it visible is prevented, whether changing its items is, and the items last set
// while that was prevented (retained; none when none were set). Also as
// "_rvaxShouldPreventMakingVisible" and the like on the class.
#include "platform/core/OBValue.h"

class UXMenuController;

bool rvaxMenuShouldPreventMakingVisible(const UXMenuController* menu);
void rvaxMenuSetShouldPreventMakingVisible(const UXMenuController* menu, bool prevent);
bool rvaxMenuShouldPreventMutatingItems(const UXMenuController* menu);
void rvaxMenuSetShouldPreventMutatingItems(const UXMenuController* menu, bool prevent);
// Nil or an array of menu items.
OBValue rvaxMenuLastUpdatedItemsWhilePreventingMutation(const UXMenuController* menu);
void rvaxMenuSetLastUpdatedItemsWhilePreventingMutation(const UXMenuController* menu, const OBValue& items);
