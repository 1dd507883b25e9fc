#include "app/mediacore/base/VXStack.h"

#include <gtest/gtest.h>

TEST(VXStack, LastInFirstOutWithPeeksBelowTheTop) {
    auto stack = VXStack::make();
    EXPECT_TRUE(stack->pop().isNull());
    EXPECT_TRUE(stack->isEmpty());
    stack->pushObjects({OBValue(), OBValue("never")});  // a leading null ends the list at once
    EXPECT_EQ(stack->depth(), 0u);
    stack->pushObjects({OBValue("a"), OBValue("b"), OBValue(), OBValue("ignored")});
    stack->push(OBValue(3));
    EXPECT_EQ(stack->depth(), 3u);
    EXPECT_EQ(stack->peek(), OBValue(3));
    EXPECT_EQ(stack->peekDown(0), stack->peek());
    EXPECT_EQ(stack->peekDown(2), OBValue("a"));
    EXPECT_TRUE(stack->peekDown(3).isNull());
    EXPECT_EQ(stack->pop(), OBValue(3));
    EXPECT_EQ(stack->pop(), OBValue("b"));
    EXPECT_EQ(stack->depth(), 1u);
    stack->removeAll();
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_TRUE(stack->peek().isNull());
}
