#pragma once
// What the textbook canvas categories share: casts to the category of another
// textbook layer that may not be in this program yet (then the object of the
// category's target class stands for it), and the canvas owner's three answers.

#include "platform/core/OBObject.h"

#include <string_view>

// The object when it is of the category's target (the category's cast, unreported); when the category is not
// registered, the object when it is of targetClassName. None otherwise.
OBObject* hxaxCastToCategoryOrTarget(std::string_view categoryName, std::string_view targetClassName, OBObject* object);
