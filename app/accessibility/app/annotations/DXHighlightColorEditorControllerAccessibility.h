#pragma once
// The highlight-colour editor's buttons as its category visits them: the
// colour buttons only when the editor keeps them in an array, then add-note,
// delete and more-items. The label key of a colour button's tag, none for a tag
// without one.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// The button, its tag (0 for the three fixed buttons) and a flag that ends the visit.
using DXAccessibilityButtonVisitor = std::function<void(OBObject* button, uint64_t tag, bool* stop)>;

void DXAccessibilityEnumerateEditorButtons(OBObject* editor, const DXAccessibilityButtonVisitor& visit);
std::optional<std::string_view> DXAccessibilityColorButtonLabelKey(uint64_t tag);
