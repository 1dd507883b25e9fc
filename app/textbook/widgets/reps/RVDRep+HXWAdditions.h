#pragma once
// What a widget's rep may do where it stands: whether it can open full screen,
// the interaction mode its host gives it (0 on the page, 1 expanded), and
// whether it takes touches and plays by itself on a compact screen (no, unless
// a widget's rep class says so). Runtime methods on every rep; C++ callers send
// them, so a rep class's own answer holds.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class RVDRep;

bool hxwCanExpand(RVDRep* rep);                               // "canExpand"
uint64_t hxwWidgetInteractionMode(RVDRep* rep);               // "widgetInteractionMode"
bool hxwWidgetInteractionAllowOnPageForCompact(RVDRep* rep);  // "widgetInteractionAllowOnPageForCompact"
bool hxwWidgetInteractionAllowAutoplayForCompact(RVDRep* rep);  // "widgetInteractionAllowAutoplayForCompact"

void hxwRegisterRepAdditions(OBRegistry& r);
