/*
 * Checks closure actions from both sides: through the C++ factories and through runtime sends. The
 * first test follows a perform from the platform action into the closure and back with its answer.
 * The second covers the reported cases, then appends through the pointer form and the runtime
 * form.
 */
#include "app/accessibility/engine/RVAccessibilityBlockBasedCustomAction.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(RVAccessibilityBlockBasedCustomAction, PerformsItsClosureThroughThePlatformAction) {
    int runs = 0;
    // The closure answers true just for its first run: the first perform raises runs to 1 and
    // gives true, the second raises it to 2 and gives false. Both the call and its answer are thus
    // observable.
    Ref<RVAccessibilityBlockBasedCustomAction> action =
        RVAccessibilityBlockBasedCustomAction::makeWithName_actionBlock("Delete", [&runs] { return ++runs == 1; });
    EXPECT_EQ(action->identifier(), "Delete") << "the name doubles as identifier";
    EXPECT_EQ(obSend<std::string>(action.get(), obSel("_accessibilityCustomActionIdentifier")), "Delete");
    EXPECT_TRUE(action->perform()) << "the platform sends _performActionBlock to the action itself";
    EXPECT_FALSE(action->perform()) << "the closure's own answer";
    EXPECT_EQ(runs, 2);
    EXPECT_NE(action->description().find("; identifier=Delete>"), std::string::npos) << action->description();

    // A nullptr closure becomes an empty std::function, which perform must survive.
    Ref<RVAccessibilityBlockBasedCustomAction> empty =
        RVAccessibilityBlockBasedCustomAction::makeWithName_actionBlock_identifier("Nothing", nullptr, "nothing");
    EXPECT_FALSE(empty->perform()) << "no closure";
    EXPECT_EQ(empty->identifier(), "nothing");
}

TEST(RVAccessibilityBlockBasedCustomAction, MissingArrayOrIdentifierIsReported) {
    // Set up before the calls whose reports are looked up in it.
    RVAccessibilityValidationCapture capture;
    RVAccessibilityBlockBasedCustomAction::addActionToArray_withName_actionBlock(nullptr, "Play", [] { return true; });
    EXPECT_TRUE(capture.logged("Array cannot be nil!"));
    RVAccessibilityBlockBasedCustomAction::makeWithName_actionBlock_identifier("Play", [] { return true; }, "");
    EXPECT_TRUE(capture.logged("A custom action needs an identifier: Play"));

    std::vector<Ref<OBObject>> actions;
    RVAccessibilityBlockBasedCustomAction::addActionToArray_withName_actionBlock(&actions, "Play", [] { return true; });
    ASSERT_EQ(actions.size(), 1u);
    // The name and closure are spelled as std::string and std::function to match the parameter
    // types of the registered class method; a bare literal or lambda would have another type.
    auto grown = obSend<std::vector<Ref<OBObject>>>(obClassOf<RVAccessibilityBlockBasedCustomAction>(),
                                                    obSel("addActionToArray:withName:actionBlock:"), actions,
                                                    std::string("Stop"), std::function<bool()>([] { return false; }));
    ASSERT_EQ(grown.size(), 2u) << "through the runtime the grown array is the answer";
    EXPECT_EQ(obCast<UXAccessibilityCustomAction>(grown[1])->name(), "Stop");
}
