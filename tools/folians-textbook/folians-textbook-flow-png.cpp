/*
 * Draws the visible part of a flow page into a PNG, through a canvas whose layout controller the
 * caller lays its node out into. layoutControllerForReader has to be called and the node laid out
 * before writePNG, which cuts the wanted rect to the page, checks its size, lets the canvas lay
 * out and draws its reps. Each refusal prints one line on standard error and comes back as false.
 */
#include "folians-textbook-flow-png.h"

#include "app/textbook/layout/reps/HXFlowPageRep.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <cmath>
#include <cstdio>

namespace {

bool fail(const std::string& message) {
    std::fprintf(stderr, "folians-textbook: --png: %s\n", message.c_str());
    return false;
}

// Searches depth first, since the flow page's rep may sit below a top-level one.
bool showsFlowPage(const std::vector<Ref<RVDRep>>& reps) {
    for (const Ref<RVDRep>& rep : reps)
        if (dynamic_cast<HXFlowPageRep*>(rep.get()) || showsFlowPage(rep->childReps())) return true;
    return false;
}

}  // namespace

FoliansTextbookFlowPicture::FoliansTextbookFlowPicture() : _canvas(RVDCanvas::make()) {}

FoliansTextbookFlowPicture::~FoliansTextbookFlowPicture() {
    // The empty list takes effect only with the layout that follows, while the canvas still
    // exists.
    _canvas->setInfosToDisplay({});
    _canvas->layoutIfNeeded();
}

RVDLayoutController* FoliansTextbookFlowPicture::layoutControllerForReader(OBObject* reader) {
    _canvas->setCanvasController(reader);
    return _canvas->layoutController();
}

bool FoliansTextbookFlowPicture::writePNG(GFRect visible, GFSize page, const std::string& path) {
    // The view may start above the page: on a page 3000 high, y -800 to 800 is cut to 0 to 800.
    const GFRect area = GFRectIntegral(GFRectIntersection(visible, {{0, 0}, page}));
    if (GFRectIsEmpty(area) || GFRectIsNull(area)) return fail("the visible area misses the page");
    const double pixels = area.size.width * area.size.height;
    if (area.size.width > GFImageMaximumPixelSide || area.size.height > GFImageMaximumPixelSide ||
        pixels > double(GFImageMaximumPixelCount))
        return fail("the visible area is past the drawing limits (at most " + std::to_string(GFImageMaximumPixelSide) +
                    " pixels a side); give a smaller --padding");
    _canvas->layoutIfNeeded();
    // Without this check a canvas with no flow page would give a plain white picture and count as
    // success.
    if (!showsFlowPage(_canvas->topLevelReps())) return fail("no flow page was shown");
    Ref<GFImage> image = GFImage::makeByDrawing(area.size, 1, true, [&](GFContext& c) {
        c.setFillColorRGBA(1, 1, 1, 1);  // the reader's page: a flow page draws no background of its own
        c.fillRect({{0, 0}, area.size});
        // Moves the area's corner to the picture's origin: for an area from y 1200, page y 1300 is
        // drawn at 100.
        c.translateCTM(-area.origin.x, -area.origin.y);
        _canvas->drawInContext(&c);
    });
    if (!image || !image->pngData().writeToFile_atomically(path, true)) return fail("cannot write " + path);
    return true;
}
