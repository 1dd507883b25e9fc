#pragma once
// flow --png: what the tool's reader sees of the flow page, drawn by the
// textbook's own flow reps on a canvas whose layout controller the node lays
// out into.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>

class RVDCanvas;
class RVDLayoutController;

class FoliansTextbookFlowPicture {
public:
    FoliansTextbookFlowPicture();
    ~FoliansTextbookFlowPicture();

    // The canvas's layout controller, its canvas controller (not held) answering what is in sight.
    RVDLayoutController* layoutControllerForReader(OBObject* reader);
    // The visible rect cut to the page, drawn on white through the reps; false, said on standard error, when
    // it is empty, past the drawing limits, shows no flow page or cannot be written.
    bool writePNG(GFRect visible, GFSize page, const std::string& path);

private:
    Ref<RVDCanvas> _canvas;
};
