#pragma once
// What the kit's categories share: a value read by key and handed out as the
// named category (validated, a failure reported and aborting when told to), and
// a label given to an object through the runtime.
#include "platform/core/OBRuntime.h"

#include <string>
#include <string_view>

// None when the value is missing or not of the category's target kind.
Ref<OBObject> rvaxKitValueAsCategory(const OBObject* object, std::string_view key, std::string_view categoryName);
// Sets the localized text of the key as the object's label; nothing for none.
void rvaxKitSetLocalizedLabel(OBObject* object, const std::string& key);
