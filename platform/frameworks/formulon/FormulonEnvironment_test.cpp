/*
 * Checks the length limits at their edges, that the default is one shared object, and that the
 * factories behave the same when called by their registered names.
 */
#include "FormulonEnvironment.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(FormulonEnvironment, KeepsABooksBytesUpToOneMebibyteAndOffersADefault) {
    // The cases sit on either side of the two limits: 0 and 1 at the bottom, 1048576 and 1048577
    // at the top.
    const struct {
        size_t length;
        bool kept;
    } cases[] = {{0, false}, {1, true}, {FormulonEnvironment::kMaximumDataLength, true}, {FormulonEnvironment::kMaximumDataLength + 1, false}};
    for (const auto& c : cases) {
        Ref<FormulonEnvironment> e = FormulonEnvironment::environmentFromData(OBData(std::vector<uint8_t>(c.length, 7)));
        EXPECT_EQ(bool(e), c.kept) << c.length;
        if (e) {
            EXPECT_EQ(e->data().length(), c.length);
        }
    }
    Ref<FormulonEnvironment> fallback = FormulonEnvironment::defaultEnvironment();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->isDefault());
    EXPECT_EQ(FormulonEnvironment::defaultEnvironment(), fallback) << "one for the process";

    // The document root asks by name, with the bytes boxed.
    OBClass* cls = obClassNamed("FormulonEnvironment");
    ASSERT_TRUE(cls);
    EXPECT_TRUE(obSendBoxed(cls, obSel("environmentFromData:"), {OBValue(OBData::fromString("env"))}).object());
    // No bytes are refused here too: the null Ref comes back through the boxed call as a value
    // without an object.
    EXPECT_FALSE(obSendBoxed(cls, obSel("environmentFromData:"), {OBValue(OBData())}).object());
    EXPECT_EQ(obSendBoxed(cls, obSel("defaultEnvironment")).object(), Ref<OBObject>(fallback));
}
