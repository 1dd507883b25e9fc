#pragma once
// The drive's steps and line fields for links, notes, media and copying: the step "double-tap X,Y"
// and the fields "pasteboard", "popover", "readAloud" and "share" of each line.
#include "platform/core/OBValue.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <optional>
#include <string>

class FLFlowingBookViewController;
class UXWindow;

// How many words the step takes when it is one of these; none for another step.
std::optional<size_t> foliansBookDriveLinksArguments(const std::string& name);
// Runs the step at a point in the window: a double tap previews the picture, drawing or table there.
bool foliansBookDriveLinksRun(FLFlowingBookViewController* reader, UXWindow* window, const std::string& name, GFPoint point,
                              std::string* problem);
// The fields the line gains: what the pasteboard holds, the popover or preview shown, what is read aloud and
// what the share sheet offers.
void foliansBookDriveLinksFields(FLFlowingBookViewController* reader, OBDictionary& line);
