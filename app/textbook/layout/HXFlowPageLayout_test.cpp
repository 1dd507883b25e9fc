#include "HXFlowPageLayout.h"

#include "HXFlowLayoutAnchor.h"
#include "HXFlowTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using hxflowtest::FlowBook;

namespace {
std::vector<bool> laidOut(HXFlowPageLayout& layout) {
    std::vector<bool> out;
    for (const Ref<HXFlowBodyLayout>& body : layout.flowBodyLayouts()) out.push_back(body->isLaidOut());
    return out;
}
}  // namespace

TEST(HXFlowPageLayout, LaysOutAroundAnAnchorUntilThePaddingIsFilled) {
    FlowBook book(60);
    book.observer.bodyFrame.size.width = 40;
    book.controller->prepareForLayout();
    OBAssertionCapture capture;
    double above = 1000, below = 1000;
    HXFlowPageLayout* layout = nullptr;
    book.controller->p_withPageLayoutPerformBlock([&](HXFlowPageLayout* l) {
        layout = l;
        l->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(3, 20, &above, &below);
    });
    ASSERT_TRUE(layout);
    const std::vector<bool> done = laidOut(*layout);
    ASSERT_EQ(done.size(), 12u);
    EXPECT_TRUE(done[3]);
    const auto hints = book.controller->bodyHints();
    double textAbove = 20;
    uint64_t firstLaid = 3;
    for (uint64_t i = 3; i-- > 0 && done[i];) textAbove += hints[i].height, firstLaid = i;
    EXPECT_GE(textAbove, 1000);
    EXPECT_LT(textAbove - hints[firstLaid].height, 1000);
    EXPECT_GT(firstLaid, 0u);
    for (uint64_t i = 0; i < firstLaid; ++i) EXPECT_FALSE(done[i]) << i;
    EXPECT_LE(below, 0);
    for (const OBAssertionReport& report : capture.reports()) ADD_FAILURE() << report.method << ": " << report.message;
    for (uint64_t i = 0; i < hints.size(); ++i) {
        if (done[i]) EXPECT_NE(hints[i].height, 750) << i;
        else EXPECT_EQ(hints[i].height, 750) << i;
    }
}
