#pragma once
// Moving the screen reader to a glossary entry's heading, shared by the screen's and the terms list's
// categories: the heading's rep when the entry has loaded, else nothing (the caller waits for the load).
#include "platform/core/OBObject.h"

// Whether focus moved to the entry view controller's heading rep.
bool hxaxMoveFocusToEntryHeading(OBObject* entryViewController);
// The move-to-element notification with the element.
void hxaxPostMoveToElement(OBObject* element);
