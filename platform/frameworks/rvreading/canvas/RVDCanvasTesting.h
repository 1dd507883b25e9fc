/*
 * A fixture that gives each test a fresh object context and canvas, with helpers to build infos in
 * that context and put them on the canvas. A test makes its shapes, may gather them into a group,
 * and passes the result to the show helper. What is built comes from the context, so the base
 * set-up must run before any helper is called.
 */
#pragma once
// Test support: a page of infos (shapes filled with colours, groups, text boxes)
// on a canvas of its own.

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

class RVDCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = RVPObjectContext::make();
        canvas = RVDCanvas::make();
    }
    Ref<RVDShapeInfo> shape(GFRect frame, uint32_t rgb, int32_t type = 0, double angle = 0) {
        Ref<RVDShapeStyle> style =
            RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Fill", nullptr, false);
        // The colour arrives as a hex number and is stored in this shape's own new style, so
        // shapes do not share a fill.
        style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::makeWithHexValue(rgb))), 516);
        return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size, angle), style,
            RVDPathSource::pathSourceForShapeType_naturalSize(type, frame.size));
    }
    Ref<RVDGroupInfo> group(GFRect frame, std::vector<Ref<RVDDrawableInfo>> children, double angle = 0) {
        Ref<RVDGroupInfo> g = RVDGroupInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size, angle));
        // Children are added in the order given.
        for (const auto& child : children) g->addChildInfo(child);
        return g;
    }
    void show(std::vector<Ref<RVDInfo>> infos) {
        canvas->setInfosToDisplay(std::move(infos));
        // Lays out at once, so a test can look at the canvas right after this call.
        canvas->layoutIfNeeded();
    }
    Ref<RVPObjectContext> context;
    Ref<RVDCanvas> canvas;
};
