#pragma once
// Whether a model object, or one below it, holds a hit for a search string:
// in-book search asks it to skip pages without hits. The walk stops at the
// first hit; objects that cannot be searched are passed over.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/OBObject.h"

// The object itself is searched too unless `skipSelf`.
bool HXSearchTargetContainsString(OBObject* target, std::string_view needle, uint64_t options, bool skipSelf);
// Any of the objects, each with everything below it; NO for none.
bool HXSearchTargetsContainString(const std::vector<Ref<OBObject>>& targets, std::string_view needle, uint64_t options);
// Only what lies below the object.
bool HXSearchTargetDescendantsContainString(OBObject* target, std::string_view needle, uint64_t options);
