#pragma once
// The container reps' children for hit testing: the target's own list only while the rep allows its
// children to be hit (`hxaxRepShouldAllowHitTestingOfChildren:`); none otherwise.

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <vector>

std::vector<Ref<RVDRep>> hxaxChildRepsForHitTesting(const OBClass* category, OBObject* self, OBSel sel);
