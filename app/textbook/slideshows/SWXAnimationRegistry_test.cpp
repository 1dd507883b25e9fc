#include "app/textbook/slideshows/SWXAnimationRegistry.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXTestWipeTesting.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

// Of the five, this program holds Flop, Twist and Page Flip and the test's own wipe: the registry holds exactly
// their names.
TEST(SWXAnimationRegistry, HoldsTheOfferedClassesThisProgramHasUnderTheirAnimationNames) {
    swxlegacy::TSWTransitionWipe::registerOnce();
    EXPECT_EQ(SWXAnimationRegistry::supportedAnimations(),
              (std::vector<std::string>{"SWTransitionFlop", "SWTransitionIris", "SWTransitionPageFlip", "SWTransitionTwist",
                                        "SWTransitionWipe"}));
    Ref<SWXAnimationRegistry> registry = SWXAnimationRegistry::make();
    EXPECT_EQ(registry->animationNames(),
              (std::vector<std::string>{"com.orivane.Deskora.Showdeck.QEVFlop", "com.orivane.Deskora.Showdeck.QEVTwist",
                                        "orivane:pageflip", "orivane:wipe"}));
    const struct {
        const char* name;
        const char* className;
    } lookups[] = {{"orivane:wipe", "SWTransitionWipe"},
                   {"com.orivane.Deskora.Showdeck.QEVFlop", "SWTransitionFlop"},
                   {"orivane:wipe-iris", nullptr},
                   {"orivane:pageflip", "SWTransitionPageFlip"},
                   {"com.orivane.Deskora.Showdeck.QEVTwist", "SWTransitionTwist"},
                   {"SWTransitionWipe", nullptr},
                   {"", nullptr}};
    for (const auto& l : lookups) {
        OBClass* cls = registry->effectClassWithName(l.name);
        EXPECT_EQ(cls ? cls->name() : std::string(), l.className ? std::string(l.className) : std::string()) << l.name;
        EXPECT_EQ(registry->containsEffect(l.name), l.className != nullptr) << l.name;
    }

    // Made by name as "init", and held by each legacy session.
    Ref<OBObject> byName = obClassNamed("SWXAnimationRegistry")->makeInstance();
    EXPECT_TRUE(obSend<bool>(byName.get(), obSel("containsEffect:"), std::string("orivane:wipe")));
    Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, OBValue::dictionary({}));
    Ref<CASWXSession> session = CASWXSession::makeWithSWXDocument_showLayer(document.get(), nullptr);
    ASSERT_TRUE(session->animationRegistry());
    EXPECT_TRUE(session->animationRegistry()->containsEffect("orivane:wipe"));
}
