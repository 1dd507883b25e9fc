#include "app/import/reader/PFXHtmlEntryMediaState.h"

#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each state's answer is its parent's, taken when it is made: asking at the bottom of a nest 100,000 deep
// walks nothing, so a text node per level costs the depth once, not its square. An ancestor's style
// replaced after the nest was made is not looked up again.
TEST(PFXHtmlEntryMediaState, TheAncestorParagraphStyleIsKeptFromTheParentThroughADeepNest) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto style = [&](const char* name) {
        return RVSStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), name, nullptr, false);
    };
    const Ref<RVSStyle> body = style("body"), block = style("block"), later = style("later");
    constexpr size_t kDepth = 100000, kBlock = 10;
    std::vector<Ref<PFXHtmlEntryMediaState>> nest;
    nest.reserve(kDepth);
    for (size_t i = 0; i < kDepth; ++i) {
        nest.push_back(PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, i ? nest.back().get() : nullptr));
        if (i == 0) nest.back()->setParagraphStyle(body);   // a block opens before its children are made
        if (i == kBlock) nest.back()->setParagraphStyle(block);
    }
    EXPECT_EQ(nest[0]->ancestorParagraphStyle(), nullptr);
    EXPECT_EQ(nest[1]->ancestorParagraphStyle(), body.get());
    EXPECT_EQ(nest[kBlock]->ancestorParagraphStyle(), body.get()) << "its own style is not its ancestor's";
    EXPECT_EQ(nest[kBlock + 1]->ancestorParagraphStyle(), block.get());
    EXPECT_EQ(nest.back()->ancestorParagraphStyle(), block.get());
    nest[kDepth / 2]->setParagraphStyle(later);
    nest[kBlock]->setParagraphStyle(nullptr);
    EXPECT_EQ(nest.back()->ancestorParagraphStyle(), block.get()) << "answered from the state, not by a walk";
    const Ref<PFXHtmlEntryMediaState> child = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, nest[kDepth / 2].get());
    EXPECT_EQ(child->ancestorParagraphStyle(), later.get());
}

}  // namespace
