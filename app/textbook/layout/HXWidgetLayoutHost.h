#pragma once
// What a textbook drawable's layout asks its widget host (the widget layout
// delegate, found by name): its mode and its presentation flags. A host that is
// gone or does not answer says 0 and false.

#include "platform/core/OBObject.h"

#include <cstdint>

// "widgetLayoutMode:": 1 expanded, 2 intro media.
int64_t hxWidgetLayoutMode(OBObject* host, OBObject* layout);
// "widgetLayoutIsCompactFlow:"
bool hxWidgetLayoutIsCompactFlow(OBObject* host, OBObject* layout);
// "widgetLayoutIsReflowablePresentation:"
bool hxWidgetLayoutIsReflowablePresentation(OBObject* host, OBObject* layout);
