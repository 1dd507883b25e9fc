#pragma once
// The drive step "resize W H", shared by the reflowable reader's and the textbook's drives: the window's new
// size, each side a whole number of points from 100 to 8192 (anything else fails the command line).
#include "platform/draw/GFGeometry.h"

#include <string>
#include <vector>

GFSize foliansBookResizeStepSize(const std::vector<std::string>& words);
