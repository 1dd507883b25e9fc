#pragma once
// Test support: "hello world again" in a text box at (10, 20), 200 by 100, of the test
// font (4 points a unit, lines 9 high), on the canvas of a controller of the given class.

#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

template <class Controller>
class RVWPTextBoxTest : public RVWPLayoutTest {
protected:
    void SetUp() override {
        RVWPLayoutTest::SetUp();
        text = storage("hello world again");
        box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {200, 100}), nullptr, text);
        icc = Controller::make();
        icc->setInfosToDisplay({box});
        icc->layoutIfNeeded();
        auto* shapeRep = dynamic_cast<RVWPShapeRep*>(icc->repForInfo(box.get()));
        ASSERT_NE(shapeRep, nullptr);
        rep = shapeRep->containedRep();
        ASSERT_NE(rep, nullptr);
    }
    void TearDown() override {
        icc->teardown();
        RVWPLayoutTest::TearDown();
    }
    Ref<RVWPStorage> text;
    Ref<RVWPShapeInfo> box;
    Ref<Controller> icc;
    RVWPRep* rep = nullptr;
};
