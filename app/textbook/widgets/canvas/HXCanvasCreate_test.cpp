#include "HXCanvasCreate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RWACanvasViewController.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class HXCanvasCreateTest : public UXToolkitTest {};

TEST_F(HXCanvasCreateTest, MakesTheTextPairOrThePairOfTheGivenClasses) {
    Ref<OBObject> owner = adopt(new OBObject());
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    HXCanvasCreate(owner.get(), &icc, &cvc);
    ASSERT_TRUE(icc && cvc);
    EXPECT_TRUE(dynamic_cast<RVWPInteractiveCanvasController*>(icc.get()));
    EXPECT_TRUE(dynamic_cast<RVWPVynCanvasViewController*>(cvc.get()));
    EXPECT_EQ(icc->delegate(), owner.get());
    EXPECT_EQ(icc->layerHost(), cvc.get());
    EXPECT_EQ(cvc->interactiveCanvasController(), icc.get());

    // A controller passed in is kept; only the host is new.
    Ref<RVDInteractiveCanvasController> given = icc;
    Ref<RVDVynCanvasViewController> other;
    EXPECT_TRUE(HXCanvasCreateWithClass(nullptr, &given, &other, nullptr, obClassOf<RWACanvasViewController>()));
    EXPECT_EQ(given, icc);
    EXPECT_TRUE(dynamic_cast<RWACanvasViewController*>(other.get()));
    EXPECT_EQ(icc->layerHost(), other.get());
    cvc->teardown();
    other->teardown();
    icc->teardown();
}

TEST_F(HXCanvasCreateTest, AClassOfTheWrongKindIsReportedAndMakesNothing) {
    struct Case {
        const char* what;
        OBClass* icc;
        OBClass* cvc;
        const char* report;
    } cases[] = {
        {"not a canvas controller", obClassOf<OBObject>(), nullptr, "bogus ICC class"},
        {"not a canvas view controller", nullptr, obClassOf<OBObject>(), "bogus CVC class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBAssertionCapture capture;
        Ref<RVDInteractiveCanvasController> icc;
        Ref<RVDVynCanvasViewController> cvc;
        EXPECT_FALSE(HXCanvasCreateWithClass(nullptr, &icc, &cvc, c.icc, c.cvc));
        EXPECT_TRUE(capture.contains(c.report));
        EXPECT_FALSE(icc);
        EXPECT_FALSE(cvc);
    }
    Ref<RVDInteractiveCanvasController> icc;
    EXPECT_FALSE(HXCanvasCreateWithClass(nullptr, &icc, nullptr, nullptr, nullptr)) << "a missing out pointer makes nothing";
    EXPECT_FALSE(icc);
}
