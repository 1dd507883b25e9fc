/*
 * Exercises HXCFIInnerPathReader through its factory, first with a table of terminating steps and
 * then by rewriting the leading part of a path. In both tests parseTerminatingStep() runs right
 * after the reader is made, and the offset getters are read after it. An OBAssertionCapture is
 * held around the input that may report an assertion.
 */
#include "app/import/reader/HXCFIInnerPathReader.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(HXCFIInnerPathReader, ParsesTheTerminatingStep) {
    // The identifier is the bracketed text of the step itself, the assertion the bracketed text
    // after an offset. The bias is 1 for "s=a", -1 for "s=b" and 0 when no side is given.
    struct Case {
        const char* fragment;
        uint64_t step, offset, temporal;
        const char* identifier;
        const char* assertion;
        int bias;
        double x, y;
    };
    // Half seconds are cut off, so "~2.5" is expected as 2, and an identifier keeps its caret
    // here, as in "a^]b".
    const Case cases[] = {
        {"3:10", 3, 10, 0, "", "", 0, 0, 0},
        {"3:10[yes;s=a]", 3, 10, 0, "", "yes", 1, 0, 0},
        {"3:10[yes]", 3, 10, 0, "", "yes", 0, 0, 0},
        {"3:10[;s=b]", 3, 10, 0, "", "", -1, 0, 0},
        {"3", 3, 0, 0, "", "", 0, 0, 0},
        {"10[para05]", 10, 0, 0, "para05", "", 0, 0, 0},
        {"10[a^]b]", 10, 0, 0, "a^]b", "", 0, 0, 0},
        {"3~2.5@50:50", 3, 0, 2, "", "", 0, 50, 50},
        {"3:10[x;s=", 3, 10, 0, "", "x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        OBAssertionCapture capture;
        // The "4/" in front makes the fragment the second step, hence index 1 below.
        auto reader = HXCFIInnerPathReader::makeWithInnerCfiFrag(std::string("4/") + c.fragment);
        reader->parseTerminatingStep();
        std::string identifier, assertion;
        EXPECT_EQ(reader->componentAtIndex_identifier(1, &identifier), int64_t(c.step));
        EXPECT_EQ(identifier, c.identifier);
        EXPECT_EQ(reader->characterOffsetTerminatingStepIdentifier(&assertion), c.offset);
        EXPECT_EQ(assertion, c.assertion);
        EXPECT_EQ(reader->temporalOffsetTerminatingStepInSeconds(), c.temporal);
        EXPECT_EQ(reader->sideBiasOfTerminatingStep(), c.bias);
        EXPECT_EQ(reader->spatialOffsetTerminatingStep().x, c.x);
        EXPECT_EQ(reader->spatialOffsetTerminatingStep().y, c.y);
    }
}

TEST(HXCFIInnerPathReader, WritesPathsAndSplicesALeadingPart) {
    auto reader = HXCFIInnerPathReader::makeWithInnerCfiFrag("4[body01]/10[para05]/3:10");
    reader->parseTerminatingStep();
    EXPECT_EQ(reader->pathStringNoIds(), "4/10/3");
    // Steps 4 and 10 give way to 2, 4 and 1, while the last step 3 and its offset 10 stay, so
    // three steps become four.
    EXPECT_TRUE(reader->updateWithCfiFrag_toIndex("2/4/1:0", 2));
    EXPECT_EQ(reader->componentCount(), 4u);
    EXPECT_EQ(reader->pathStringNoIds(), "2/4/1/3");
    EXPECT_EQ(reader->characterOffsetTerminatingStepIdentifier(nullptr), 10u);
    OBAssertionCapture capture;
    // Refused are a leading part ending at offset 5, one with no offset at all, and index 9 on a
    // path of four steps.
    EXPECT_FALSE(reader->updateWithCfiFrag_toIndex("2/4/1:5", 2));
    EXPECT_TRUE(capture.contains("we can't resolve the rest"));
    EXPECT_FALSE(reader->updateWithCfiFrag_toIndex("2/4/1", 2));
    EXPECT_FALSE(reader->updateWithCfiFrag_toIndex("2:0", 9));
}
