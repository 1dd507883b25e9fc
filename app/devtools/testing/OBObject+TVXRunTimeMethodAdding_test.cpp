/*
 * Exercises run-time method adding on a class made for the purpose, partly by direct calls and
 * partly by messages, so that the registration is covered too. One test goes through everything in
 * order, and the name queries near its end rely on the method added at its start.
 */
#include "app/devtools/testing/OBObject+TVXRunTimeMethodAdding.h"

#include "app/devtools/testing/TVXTestContextObject.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TVXAddingTests : public OBObject {
public:
    void Open() {}
};

// Registers a parent with the one method "Open" and allocates an empty class below it. The static
// initialiser runs once in the process, so later calls return the same class and register nothing
// again.
OBClass* addingTestClass() {
    static OBClass* cls = [] {
        OBRegistry::shared()
            .def<TVXAddingTests, OBObject>("TVXAddingTests")
            .factory([] { return Ref<OBObject>(adopt(new TVXAddingTests())); })
            .exposed("Open", &TVXAddingTests::Open);
        return OBRegistry::shared().allocateClass("TVXAddingTestsBelow", obClassNamed("TVXAddingTests"));
    }();
    return cls;
}

}  // namespace

TEST(OBObject_TVXRunTimeMethodAdding, MethodsFromBlocksNamesByPrefixAndSubclasses) {
    OBClass* cls = addingTestClass();
    int ran = 0;
    Ref<OBBlock> block = TVXTestContextObject::blockWithStep([&ran](OBObject*) { ++ran; });
    EXPECT_TRUE(obSend<bool>(cls, obSel("addMethodWithName:block:"), std::string("testAdded"), block));
    EXPECT_FALSE(tvxAddMethodWithName_block(cls, "testAdded", block)) << "the class has it already";
    Ref<OBObject> test = cls->makeInstance();
    obSend<void>(test.get(), obSel("testAdded"));
    // One run after one send also shows that the refused second adding left a single working
    // method.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(cls->ownMethod(obSel("testAdded"))->returnEncoding(), "v");
    {
        // The capture lives only in this block, so it collects just the report of the empty name.
        OBAssertionCapture reports;
        EXPECT_FALSE(tvxAddMethodWithName_block(cls, "", block));
        ASSERT_EQ(reports.reports().size(), 1u);
        EXPECT_NE(reports.reports()[0].message.find("Invalid parameter not satisfying: name"), std::string::npos);
    }
    // The class below has "testAdded" but not "Open", and the parent has it the other way round,
    // so the three queries tell own methods from inherited ones.
    EXPECT_EQ(tvxInstanceMethodNamesWithPrefix(cls, "test"), (std::vector<std::string>{"testAdded"})) << "own methods only";
    EXPECT_TRUE(tvxInstanceMethodNamesWithPrefix(obClassNamed("TVXAddingTests"), "test").empty());
    EXPECT_EQ(tvxInstanceMethodNamesWithPrefix(obClassNamed("TVXAddingTests"), "Op"), (std::vector<std::string>{"Open"}));
    const std::vector<std::string> below = tvxNamesOfSubclasses(obClassNamed("TVXAddingTests"));
    // Looked up rather than compared as a whole list, so the check does not depend on the order or
    // on other subclasses.
    EXPECT_NE(std::find(below.begin(), below.end(), "TVXAddingTestsBelow"), below.end());
    EXPECT_EQ(std::find(below.begin(), below.end(), "TVXAddingTests"), below.end()) << "not the class itself";
    EXPECT_TRUE(tvxNamesOfSubclasses(cls).empty());
    EXPECT_TRUE(obSend<std::vector<std::string>>(cls, obSel("namesOfSubclasses")).empty());
}
