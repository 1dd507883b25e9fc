#pragma once
// The store kit's images the app supplies: a registration maps kit image names
// ("placeholderBooks") onto images of the app's bundle, drawn as template
// images when asked. A later registration of a name replaces an earlier one.

#include "platform/core/OBBundle.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXImage.h"

#include <string_view>

// Names map kit image name to bundle image name; entries that are not both text are skipped.
void VKUIResourceImageSetRegisterWithBundleAlwaysTemplate(const OBDictionary& names, OBBundle* bundle, bool alwaysTemplate);
// The image registered for a kit name; null when none is, or the bundle has no such image.
Ref<UXImage> VKUIResourceImageNamed(std::string_view kitName);
