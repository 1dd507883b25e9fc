#pragma once
// Test support: viewports made in code as the importer makes them: a filled,
// stroked background box over an inner canvas of coloured bands.

#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cstdint>
#include <optional>
#include <vector>

// A box of the frame filled with the colour (0xRRGGBB); none leaves the style without a fill.
inline Ref<RVDShapeInfo> hxwTestFilledBox(RVPObjectContext* context, GFRect frame, std::optional<uint32_t> rgb) {
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
    if (rgb) style->setValue_forProperty(OBValue(RVDColorFill::colorWithColor(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(*rgb)).get())), 516);
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), style,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
}

// A viewport of the box's frame over a canvas of that size holding one band of each colour, top to bottom.
inline Ref<HXWViewportInfo> hxwTestViewport(RVPObjectContext* context, GFRect box, GFSize canvas, const std::vector<uint32_t>& bands,
                                            double padding = 0, double strokeWidth = 2) {
    Ref<HXWViewportInfo> viewport =
        HXWViewportInfo::makeWithContext_geometry(context, RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size));
    viewport->setBackgroundShape(hxwTestFilledBox(context, {{0, 0}, box.size}, 0xFFFFFF));
    if (strokeWidth > 0)
        viewport->setStroke(RVDStroke::strokeWithColor_width(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(0x000000)).get(), strokeWidth));
    viewport->setCanvasSize(canvas);
    viewport->setContentPadding(padding);
    std::vector<Ref<RVDDrawableInfo>> infos;
    const GFSize read = viewport->canvasSize();  // a hostile size's bands fill the default box
    const GFFloat band = bands.empty() ? 0 : read.height / GFFloat(bands.size());
    for (size_t i = 0; i < bands.size(); ++i)
        infos.emplace_back(hxwTestFilledBox(context, {{0, GFFloat(i) * band}, {read.width, band}}, bands[i]));
    viewport->setCanvasInfos(std::move(infos));
    return viewport;
}
