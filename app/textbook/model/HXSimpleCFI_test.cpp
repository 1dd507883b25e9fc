/*
 * Checks parsing, the limits, coarsening, writing, fragment wrapping and the calls by name.
 * Refusals while parsing are checked both through the valid flag and through the text that reaches
 * an assertion capture, so the wording of those reports is part of what is fixed here.
 */
#include "HXSimpleCFI.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// One row of the parsing table. For a refused path `cfi` holds the steps read before the refusal.
struct PathCase {
    const char* path;
    const char* cfi;       // the components written out
    bool valid;
    const char* report;    // part of the report, or null for none
};

}  // namespace

// A refused row keeps its steps up to the refusal: "/6/4,/2:1,/2:5" stops at the first "," and
// leaves "/6/4". Rows that drop something silently, such as "/-2/4" or "/", stay valid and must
// report nothing.
TEST(HXSimpleCFI, ReadsThePathsOfTheTable) {
    const PathCase cases[] = {
        {"/4[chap01ref]!/4[body01]/10[para05]/3:10", "/4!/4/10/3:10", true, nullptr},
        {"[start]/6[a][b]/2", "/6/2", true, nullptr},
        {"/6/4[unclosed/8", "/6/4", true, nullptr},
        {" /6 / 4 !! /2 : 7 ", "/6/4!/2:7", true, nullptr},
        {"/6/4,/2:1,/2:5", "/6/4", false, "refused ',' because it is complex"},
        {"/6/4@50:50", "/6/4", false, "refused '@' because it is complex"},
        {"/6/4~23.5", "/6/4", false, "refused '~' because it is complex"},
        {"/6/4^x", "/6/4", false, "refused '^' because it is complex"},
        {"/6]/4", "/6", false, "refused ']' because we expected to parse core input"},
        {"/6//4", "/6", false, "failed to find expected character during scanning of '/6//4'"},
        {"/6x", "/6", false, "failed to find expected character"},
        {"/-2/4", "/4", true, nullptr},
        {"/", "", true, nullptr},
        {"", "", true, nullptr},
        {"/9223372036854775807", "/9223372036854775807", true, nullptr},
        {"/4/9223372036854775808", "/4", false, "because a number overflows"},
        {"/4:-99999999999999999999", "/4", false, "because a number overflows"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row, so a report from one row cannot satisfy or fail another.
        OBAssertionCapture capture;
        auto cfi = HXSimpleCFI::simpleCFIWithString(c.path);
        EXPECT_EQ(cfi->cfiString(), c.cfi) << c.path;
        EXPECT_EQ(cfi->description(), c.cfi) << c.path;
        EXPECT_EQ(cfi->originalCFIString(), c.path);
        EXPECT_EQ(cfi->valid(), c.valid) << c.path;
        if (c.report) EXPECT_TRUE(capture.contains(c.report)) << c.path;
        else EXPECT_TRUE(capture.reports().empty()) << c.path;
    }
}

// Both limits are inclusive: 512 steps and 4096 characters pass, one more of either is refused.
// What remains differs, since the step limit is met during parsing and the length limit before it.
TEST(HXSimpleCFI, RefusesPathsPastTheLengthAndStepLimits) {
    std::string steps;
    for (int i = 0; i < 512; ++i) steps += "/2";
    EXPECT_TRUE(HXSimpleCFI::simpleCFIWithString(steps)->valid()) << "512 steps";
    {
        OBAssertionCapture capture;
        // An indirection counts as a step too, so the "!" is number 513 and is not added.
        auto cfi = HXSimpleCFI::simpleCFIWithString(steps + "!");
        EXPECT_FALSE(cfi->valid());
        EXPECT_EQ(cfi->components().size(), 512u);
        EXPECT_TRUE(capture.contains("more than 512 steps"));
    }
    // Assertions count towards the length: the text as stored is what costs.
    const std::string atLimit = "/4[" + std::string(4096 - 4, 'a') + "]";
    // The 3 characters of "/4[", 4092 of "a" and the closing "]" make 4096; all are ASCII, so
    // bytes and UTF-16 units agree.
    ASSERT_EQ(atLimit.size(), 4096u);
    EXPECT_TRUE(HXSimpleCFI::simpleCFIWithString(atLimit)->valid());
    OBAssertionCapture capture;
    // The scanner would skip the added space, yet it brings the length to 4097.
    auto tooLong = HXSimpleCFI::simpleCFIWithString(atLimit + " ");
    EXPECT_FALSE(tooLong->valid());
    EXPECT_TRUE(tooLong->components().empty());
    EXPECT_TRUE(capture.contains("refused a path of 4097 characters"));
}

TEST(HXSimpleCFI, ParentDropsTheLastStepAndTrailingIndirections) {
    auto cfi = HXSimpleCFI::simpleCFIWithString("/6/4!/4/10:3");
    std::vector<std::string> chain;
    // Six components give four parents: ":3" goes first, then "/10", and from "/6/4!/4" both the
    // last "/4" and the "!" before it go. The loop ends at "/6", whose single step has no parent.
    for (auto p = cfi->parent(); p; p = p->parent()) {
        EXPECT_TRUE(p->valid());
        EXPECT_EQ(p->originalCFIString(), p->cfiString());
        chain.push_back(p->cfiString());
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"/6/4!/4/10", "/6/4!/4", "/6/4", "/6"}));

    auto one = HXSimpleCFI::simpleCFIWithString("/6");
    // hasParent looks at the last step as well, while parent needs a leaf before the last, so the
    // two answer differently for a path of one step.
    EXPECT_TRUE(one->hasParent());
    EXPECT_FALSE(one->parent());
    auto indirections = HXSimpleCFI::makeWithComponents(
        {HXSimpleCFIIndirection::indirection(), HXSimpleCFIIndirection::indirection()});
    EXPECT_FALSE(indirections->hasParent());
    EXPECT_FALSE(indirections->parent());
    EXPECT_FALSE(HXSimpleCFI::makeWithComponents({HXSimpleCFIIndirection::indirection(), HXSimpleCFIChild::childWithIndex(2)})
                     ->parent())
        << "nothing but an indirection before the last step";
    EXPECT_FALSE(HXSimpleCFI::simpleCFIWithString("")->hasParent());
}

TEST(HXSimpleCFI, ComponentsWriteThemselves) {
    // The second index is the largest uint64_t. The factory takes it, while the parser refuses
    // numbers above the int64_t maximum, so the written text does not parse back as valid.
    auto cfi = HXSimpleCFI::makeWithComponents({HXSimpleCFIChild::childWithIndex(4), HXSimpleCFIIndirection::indirection(),
                                                HXSimpleCFIChild::childWithIndex(18446744073709551615ull),
                                                HXSimpleCFICharacterOffset::characterOffsetWithOffset(0)});
    EXPECT_TRUE(cfi->valid());
    EXPECT_EQ(cfi->cfiString(), "/4!/18446744073709551615:0");
    EXPECT_EQ(cfi->originalCFIString(), cfi->cfiString());
    EXPECT_EQ(HXSimpleCFIComponent::make()->description(), "???");
    EXPECT_FALSE(HXSimpleCFIComponent::make()->isAcceptableLeaf());
    EXPECT_TRUE(HXSimpleCFICharacterOffset::characterOffsetWithOffset(3)->isAcceptableLeaf());
}

TEST(HXSimpleCFI, FragmentsWrapAndUnwrapThePath) {
    EXPECT_EQ(HXSimpleCFI::pathStringFromFragment("#epubcfi(/6/4!/2:3)"), "/6/4!/2:3");
    EXPECT_EQ(HXSimpleCFI::pathStringFromFragment("#epubcfi()"), "");
    // "#epubcfi(" is the prefix alone, 9 characters where 10 are the least; "epubcfi(/6)" lacks
    // only the "#".
    for (const char* bad : {"#epubcfi(/6/4", "epubcfi(/6)", "#epubcfi(", "#epubcfi", "", "#other(/6)"})
        EXPECT_FALSE(HXSimpleCFI::pathStringFromFragment(bad)) << bad;
    EXPECT_EQ(HXSimpleCFI::fragmentFromPathString("/6/2"), "#epubcfi(/6/2)");
    const std::string path = "/4!/2:1";
    EXPECT_EQ(HXSimpleCFI::pathStringFromFragment(HXSimpleCFI::fragmentFromPathString(path)), path);
}

// These calls go through the class name and selector strings, so a renamed or dropped registration
// fails here even though the C++ methods still compile.
TEST(HXSimpleCFI, TheCoarseningStepsAnswerByName) {
    OBClass* cls = obClassNamed("HXSimpleCFI");
    ASSERT_TRUE(cls);
    EXPECT_EQ(obSend<OBValue>(cls, obSel("pathStringFromFragment:"), std::string_view("#epubcfi(/6/4)")).string(), "/6/4");
    EXPECT_TRUE(obSend<OBValue>(cls, obSel("pathStringFromFragment:"), std::string_view("#epubcfi(/6/4")).isNull());
    Ref<HXSimpleCFI> cfi = obSend<Ref<HXSimpleCFI>>(cls, obSel("simpleCFIWithString:"), std::string_view("/6/4:2"));
    Ref<HXSimpleCFI> parent = obSend<Ref<HXSimpleCFI>>(cfi, obSel("parent"));
    EXPECT_EQ(obSend<std::string>(parent, obSel("cfiString")), "/6/4");
    EXPECT_EQ(obSend<std::string>(cls, obSel("fragmentFromPathString:"), std::string_view("/6/4")), "#epubcfi(/6/4)");
}
