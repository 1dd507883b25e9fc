#pragma once
// Views take a debug identifier through which screens label particular views
// for automation ("topRightToolbar"). Nothing keeps it: the setter accepts any
// string and the getter answers none, so labelling a view costs nothing.

#include "platform/core/OBValue.h"

#include <string>

class UXView;

// "setVx_identifier:" on the view, sent through the runtime so a class's own answer runs.
void UXViewSetVxIdentifier(UXView* view, const std::string& identifier);
// "vx_identifier"; none unless a class answers its own.
OBValue UXViewVxIdentifier(UXView* view);
