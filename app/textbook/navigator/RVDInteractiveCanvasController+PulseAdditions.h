#pragma once
// The canvas side of a followed link's pulse: asks the textbook text rep of a
// storage to show a range of it with a pulsing highlight at its next layout
// update. The request goes out as the engine's find-state notification marked
// for the textbook rep, so the engine's own find highlight is left as it is.

#include "platform/core/OBRange.h"

class OBRegistry;
class RVDInteractiveCanvasController;
class RVWPStorage;

// "pulseStorage:range:"
void pulseStorage_range(RVDInteractiveCanvasController* icc, RVWPStorage* storage, OBRange range);

void obRegisterRVDInteractiveCanvasControllerPulseAdditions(OBRegistry& r);
