/*
 * Checks the floating info both through direct calls and by selector, the two ways other code can
 * reach it. One test builds a filled entry with two drawables and follows them through the info
 * and its copy. The other uses an info with neither entry nor body to pin down the attachment rule
 * and the fixed placement answers.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingInfo.h"

#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(HXGlossaryEntryFloatingInfo, HoldsTheBodysFloatingDrawablesAndCopiesOntoTheSameBody) {
    THXGlossaryEntryCanvas entry;
    entry.fill("Osmosis", "Water moves.");
    Ref<RVDShapeInfo> first = entry.addDrawable({{0, 0}, {10, 10}});
    Ref<RVDShapeInfo> second = entry.addDrawable({{0, 20}, {10, 10}});
    Ref<HXGlossaryEntryInfo> info = HXGlossaryEntryInfo::makeWithEntry_body(entry.entry.get(), entry.entry->flushable());
    // The floating info is taken from the entry's info rather than built directly, so the by-name
    // creation is tested too.
    auto* floating = dynamic_cast<HXGlossaryEntryFloatingInfo*>(info->floatingInfo().get());
    ASSERT_TRUE(floating) << "the entry's info makes it by name";
    // Vector equality compares element by element, so the drawables must come back as the same
    // objects in the order they were added.
    const std::vector<Ref<OBObject>> drawables{Ref<OBObject>(first.get()), Ref<OBObject>(second.get())};
    EXPECT_EQ(floating->bodyFloatingInfos(), drawables);
    EXPECT_EQ(floating->childInfos(), drawables);
    EXPECT_EQ(floating->entry(), entry.entry);
    EXPECT_EQ(floating->body(), entry.body);
    EXPECT_EQ(floating->layoutClass(), obClassNamed("HXGlossaryEntryFloatingLayout"));
    EXPECT_EQ(floating->repClass(), obClassNamed("HXGlossaryEntryFloatingRep"));

    // Set before copying, because the copy is expected to carry the parent over.
    floating->setParentInfo(info.get());
    Ref<OBObject> made = obSend<Ref<HXGlossaryEntryFloatingInfo>>(floating, obSel("copyWithZone:"));
    auto* copy = dynamic_cast<HXGlossaryEntryFloatingInfo*>(made.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, floating);
    // Sharing one holder, not merely an equal body, is what keeps original and copy in step.
    EXPECT_EQ(copy->flushable(), floating->flushable());
    EXPECT_EQ(copy->parentInfo(), info.get());
    EXPECT_TRUE(copy->geometry()->isEqual(RVDInfoGeometry::make().get()));
}

TEST(HXGlossaryEntryFloatingInfo, RefusesAnOwningAttachmentAndAlwaysFloats) {
    Ref<HXGlossaryEntryFloatingInfo> info = HXGlossaryEntryFloatingInfo::make();
    OBAssertionCapture capture;
    // Null must pass without a report, since copying sends it through this setter.
    info->setOwningAttachment(nullptr);
    EXPECT_TRUE(capture.reports().empty());
    Ref<OBObject> attachment = adopt(new OBObject());
    // Sent by selector, so the registered method is shown to be the one that reports.
    obSend<void>(info.get(), obSel("setOwningAttachment:"), attachment.get());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_TRUE(capture.contains("Glossary entries should not have an owning attachment."));
    EXPECT_FALSE(info->owningAttachment());
    struct Answer {
        const char* selector;
        bool answer;
    };
    // With no owning attachment, isFloatingAboveText is true, which makes isInlineWithText false.
    // inlineWithText is a separate selector with a fixed true, so the two differ.
    for (const Answer& a : std::initializer_list<Answer>{{"floatingAboveText", false}, {"anchoredToText", false},
                                                         {"inlineWithText", true}, {"isFloatingAboveText", true},
                                                         {"isAnchoredToText", false}, {"isInlineWithText", false},
                                                         {"isAttachedToBodyText", false}, {"isThemeContent", false}})
        EXPECT_EQ(obSend<bool>(info.get(), obSel(a.selector)), a.answer) << a.selector;
    EXPECT_TRUE(info->bodyFloatingInfos().empty()) << "without a body, no drawables";
}
