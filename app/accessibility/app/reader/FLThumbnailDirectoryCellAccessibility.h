#pragma once
// What the two thumbnail cells' labels share.
#include "platform/core/OBObject.h"

#include <string>

// The label joined with the bookmark's words when the cell has its ribbon.
std::string flaxWithBookmark(OBObject* cell, const std::string& label);
