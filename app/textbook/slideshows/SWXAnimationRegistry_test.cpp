/*
 * Checks the registry's names and lookups against the classes actually present in the running
 * program, then its creation by class name and its place in a session.
 */
#include "app/textbook/slideshows/SWXAnimationRegistry.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>

// Each offered class this program holds, under its animation name; the wipe and the iris are always here.
TEST(SWXAnimationRegistry, HoldsTheOfferedClassesThisProgramHasUnderTheirAnimationNames) {
    EXPECT_EQ(SWXAnimationRegistry::supportedAnimations(),
              (std::vector<std::string>{"SWTransitionFlop", "SWTransitionIris", "SWTransitionPageFlip", "SWTransitionTwist",
                                        "SWTransitionWipe"}));
    Ref<SWXAnimationRegistry> registry = SWXAnimationRegistry::make();
    // The last two rows must find nothing: a class name is not a key of the map, and neither is
    // the empty name.
    const struct {
        const char* name;
        const char* className;
    } lookups[] = {{"orivane:wipe", "SWTransitionWipe"},
                   {"orivane:wipe-iris", "SWTransitionIris"},
                   {"com.orivane.Deskora.Showdeck.QEVFlop", "SWTransitionFlop"},
                   {"orivane:pageflip", "SWTransitionPageFlip"},
                   {"com.orivane.Deskora.Showdeck.QEVTwist", "SWTransitionTwist"},
                   {"SWTransitionWipe", nullptr},
                   {"", nullptr}};
    std::vector<std::string> held;
    for (const auto& l : lookups) {
        // A class the program does not hold is left out.
        const char* expected = l.className && obClassNamed(l.className) ? l.className : nullptr;
        // The expected list is built from the table and the runtime, not from the registry, so it
        // also catches a name the registry holds beyond these.
        if (expected) held.push_back(l.name);
        OBClass* cls = registry->effectClassWithName(l.name);
        // A missing class becomes an empty string on both sides, so one comparison covers found
        // and not found.
        EXPECT_EQ(cls ? cls->name() : std::string(), expected ? std::string(expected) : std::string()) << l.name;
        EXPECT_EQ(registry->containsEffect(l.name), expected != nullptr) << l.name;
    }
    // The table is not in name order, while animationNames answers in the map's key order.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(registry->animationNames(), held);
    EXPECT_TRUE(registry->containsEffect("orivane:wipe"));
    EXPECT_TRUE(registry->containsEffect("orivane:wipe-iris"));

    // Made by name as "init", and held by each legacy session.
    Ref<OBObject> byName = obClassNamed("SWXAnimationRegistry")->makeInstance();
    EXPECT_TRUE(obSend<bool>(byName.get(), obSel("containsEffect:"), std::string("orivane:wipe")));
    // An empty dictionary, no bundle and no layer are enough here, as only the session's registry
    // is looked at.
    Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, OBValue::dictionary({}));
    Ref<CASWXSession> session = CASWXSession::makeWithSWXDocument_showLayer(document.get(), nullptr);
    ASSERT_TRUE(session->animationRegistry());
    EXPECT_TRUE(session->animationRegistry()->containsEffect("orivane:wipe"));
}
