#pragma once
// Test support: callouts with a box, a title, a description and a leader line,
// and an interactive image info over a picture, as the importer makes them.

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"

#include <vector>

inline Ref<RVDShapeInfo> hxwTestBox(RVPObjectContext* context, GFRect frame) {
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
}

// A line from one point to the other, its geometry at the line's box.
inline Ref<RVDShapeInfo> hxwTestLine(RVPObjectContext* context, GFPoint from, GFPoint to) {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint(from);
    path->lineToPoint(to);
    const GFRect box = GFRectStandardize({from, {to.x - from.x, to.y - from.y}});
    Ref<RVDBezierPath> local = path->pathByApplyingTransform(GFAffineTransformMakeTranslation(-box.origin.x, -box.origin.y));
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size), nullptr,
        RVDBezierPathSource::pathSourceWithBezierPath(local.get()));
}

// A callout at the scale and offset whose box (relative title at (10, 8) 20 high, description below it) stands at
// the frame and whose leader line runs from the box's centre to the target.
inline Ref<HXWInteractiveImageCalloutInfo> hxwTestCallout(RVPObjectContext* context, double scale, GFPoint offset, GFRect box,
                                                          GFPoint target, std::string_view title = "Title",
                                                          std::string_view description = "Description") {
    const GFPoint centre{GFRectGetMidX(box), GFRectGetMidY(box)};
    return HXWInteractiveImageCalloutInfo::
        makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
            scale, offset, hxwTestBox(context, box), hxwTestStorage(context, title),
            RVDInfoGeometry::makeWithPosition_size_angle({10, 8}, {box.size.width - 20, 20}), hxwTestStorage(context, description),
            RVDInfoGeometry::makeWithPosition_size_angle({10, 37}, {box.size.width - 20, 30}), hxwTestLine(context, centre, target));
}

// A widget over a picture of the size, its stage at the frame, with viewport 0 and the callouts given; the picture is
// a plain group unless one is given.
inline Ref<HXWInteractiveImageWidgetInfo> hxwTestInteractiveImage(RVPObjectContext* context, GFSize picture, GFRect stage,
                                                                  std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts,
                                                                  bool sidebar = false, bool controls = true,
                                                                  Ref<RVDInfo> background = nullptr) {
    Ref<HXWInteractiveImageWidgetInfo> info = HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {stage.size.width, stage.size.height + 44}), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius(stage, 6));
    callouts.insert(callouts.begin(), HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(1, {0, 0}));
    Ref<RVDInfo> image = background ? background
                                    : RVDGroupInfo::makeWithContext_geometry(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, picture));
    info->setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(&callouts, picture, image, sidebar,
                                                                                               controls);
    return info;
}
