/*
 * Pins the CFI parser and generator, and the location class built on them. One table pairs
 * accepted text with its ordinal, step count, offsets and written form; another pairs rejected
 * text with its error code. The remaining tests check unescaped assertions, paths joined into a
 * range, and a location made from text. Generated text is parsed again and compared as a value, so
 * a field lost on the way shows up as inequality.
 */
#include "app/reader/bookmodel/FLEpubCFI.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"

#include "platform/core/OBError.h"

#include <gtest/gtest.h>

namespace {

// One accepted CFI and what it must yield. Counts and offsets are those of whole paths, parent
// included: "/6/4!/4/10,/2/1:3,/3:5" has 4 parent steps and 2 start steps, so startSteps is 6.
struct Good {
    const char* text;
    int64_t ordinal;
    size_t startSteps;               // steps of the whole start path
    int64_t startCharacter;          // -1: no character offset
    int64_t endCharacter;            // -1 for none; equals start for a point
    bool range;
    const char* canonical;           // what the generator writes back
};

// Zero is a real offset, as in "/2:0", so a missing one needs a value no offset in the table has.
int64_t characterOf(const FLEpubCFIPath& p) { return p.offset ? p.offset->character : -1; }

}  // namespace

TEST(FLEpubCFI, ParsesEachGrammarForm) {
    const Good table[] = {
        // A whole document, with and without the id assertion of the spine item.
        {"epubcfi(/6/4)", 1, 2, -1, -1, false, "epubcfi(/6/4)"},
        {"epubcfi(/6/2[cover])", 0, 2, -1, -1, false, "epubcfi(/6/2[cover])"},
        // Indirection, id assertions on inner steps, a terminal character offset.
        {"epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)", 1, 5, 10, 10, false,
         "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)"},
        // The URL fragment form with a leading "#".
        {"#epubcfi(/6/14!/4/2:0)", 6, 4, 0, 0, false, "epubcfi(/6/14!/4/2:0)"},
        // Range form: common parent, then start and end.
        {"epubcfi(/6/4!/4/10,/2/1:3,/3:5)", 1, 6, 3, 5, true, "epubcfi(/6/4!/4/10,/2/1:3,/3:5)"},
        {"epubcfi(/6/4!/4/2/1,:1,:7)", 1, 5, 1, 7, true, "epubcfi(/6/4!/4/2/1,:1,:7)"},
        // "^" escapes inside assertions.
        {"epubcfi(/6/4[ch^[1^]]!/4[a^,b^;c^^d^(e^)]/1:2)", 1, 4, 2, 2, false,
         "epubcfi(/6/4[ch^[1^]]!/4[a^,b^;c^^d^(e^)]/1:2)"},
        // Text location assertion and side bias on a character offset.
        {"epubcfi(/6/4!/4/2/1:3[Call me,Ishmael;s=b])", 1, 5, 3, 3, false,
         "epubcfi(/6/4!/4/2/1:3[Call me,Ishmael;s=b])"},
        // Temporal and spatial offsets are accepted and dropped.
        {"epubcfi(/6/4!/4/2~23.5)", 1, 4, -1, -1, false, "epubcfi(/6/4!/4/2)"},
        {"epubcfi(/6/4!/4/2@50:33.3)", 1, 4, -1, -1, false, "epubcfi(/6/4!/4/2)"},
        {"epubcfi(/6/4!/4/2~1.5@0:100[x])", 1, 4, -1, -1, false, "epubcfi(/6/4!/4/2)"},
        // Another spine element position.
        {"epubcfi(/8/200!/2)", 99, 3, -1, -1, false, "epubcfi(/8/200!/2)"},
    };
    for (const Good& g : table) {
        SCOPED_TRACE(g.text);
        Ref<OBError> error;
        std::optional<FLEpubCFI> cfi = FLEpubCFI::parse(g.text, &error);
        ASSERT_TRUE(cfi) << (error ? error->localizedDescription() : "");
        // The ordinal follows from the second step whatever the first one is: 14 gives 14 / 2 − 1
        // = 6, and 200 after "/8" gives 99.
        EXPECT_EQ(cfi->ordinal(), g.ordinal);
        EXPECT_EQ(cfi->isRange(), g.range);
        EXPECT_EQ(cfi->startPath().steps.size(), g.startSteps);
        EXPECT_EQ(characterOf(cfi->startPath()), g.startCharacter);
        EXPECT_EQ(characterOf(cfi->endPath()), g.endCharacter);
        // Compared with a separate canonical text because some input is not written back as it
        // came: the "#" and the "~" and "@" offsets are gone.
        EXPECT_EQ(cfi->string(), g.canonical);
        // Generated text parses back to the same thing.
        std::optional<FLEpubCFI> again = FLEpubCFI::parse(cfi->string());
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *cfi);
    }
}

TEST(FLEpubCFI, KeepsAssertionsAndTextAssertionsUnescaped) {
    auto cfi = FLEpubCFI::parse("epubcfi(/6/4[ch^[1^]]!/4/2/1:3[a^,b,c;s=a])");
    ASSERT_TRUE(cfi);
    EXPECT_EQ(cfi->path.steps[1].assertion, "ch[1]");
    // The flag sits on the step after "!", here the first "/4" inside the document, not on the
    // spine item before it.
    EXPECT_TRUE(cfi->path.steps[2].indirect);
    ASSERT_TRUE(cfi->path.offset);
    // The escaped comma belongs to the text and the bare one separates before from after, so
    // "a^,b,c" gives "a,b" and "c".
    EXPECT_EQ(cfi->path.offset->textBefore, "a,b");
    EXPECT_EQ(cfi->path.offset->textAfter, "c");
    EXPECT_EQ(cfi->path.offset->sideBias, 'a');
}

TEST(FLEpubCFI, RejectsMalformedInputWithAClearError) {
    // 302 steps in about 600 characters: past kMaxSteps (256) but far below kMaxLength, so the
    // step limit is what rejects it.
    const std::string deep = [] {
        std::string s = "epubcfi(/6/4!";
        for (int i = 0; i < 300; ++i) s += "/2";
        return s + ")";
    }();
    // 20 indirections exceed kMaxIndirections (8) with just 22 steps, so the step limit plays no
    // part.
    const std::string indirections = [] {
        std::string s = "epubcfi(/6/4";
        for (int i = 0; i < 20; ++i) s += "!/4";
        return s + ")";
    }();
    // One character past the limit and with no "epubcfi(" around it: the TooComplex code expected
    // below holds only if the length is checked before the wrapper.
    const std::string huge(FLEpubCFI::kMaxLength + 1, '/');
    struct Bad {
        std::string text;
        int64_t code;
    };
    // Some rows fix which error wins. "epubcfi(/6/4[chap" lacks its ")" too, yet must report the
    // assertion, while "epubcfi(/6/4!/2" reports the wrapper. The offset 18446744073709551617 is
    // 2^64 + 1, which would wrap to 1 in unchecked 64-bit arithmetic. The number after "~" must
    // also fail when too long, although its value is dropped.
    const Bad table[] = {
        {"", FLEpubCFIErrorNotACFI},
        {"/6/4!/2", FLEpubCFIErrorNotACFI},
        {"epubcfi /6/4)", FLEpubCFIErrorNotACFI},
        {"epubcfi(/6/4!/2", FLEpubCFIErrorNotACFI},           // unterminated "("
        {"epubcfi(/6/4!/2))", FLEpubCFIErrorSyntax},          // text after ")"
        {"epubcfi()", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/4!/x)", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/4!!/2)", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/4!)", FLEpubCFIErrorSyntax},            // "!" with nothing after
        {"epubcfi(/6/4!/2:)", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/4!/2@50)", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/4!/2,/1:1)", FLEpubCFIErrorSyntax},      // range without an end
        {"epubcfi(/6/4!/2:3,/1:1,/1:2)", FLEpubCFIErrorSyntax},
        {"epubcfi(/6/04!/2)", FLEpubCFIErrorNumber},          // leading zero
        {"epubcfi(/6/4!/99999999999999999999999999)", FLEpubCFIErrorNumber},
        {"epubcfi(/6/4!/2:18446744073709551617)", FLEpubCFIErrorNumber},
        {"epubcfi(/6/4!/2~1.0000000000000000000001)", FLEpubCFIErrorNumber},
        {"epubcfi(/6/4[chap!/2)", FLEpubCFIErrorAssertion},   // unterminated "["
        {"epubcfi(/6/4[chap^", FLEpubCFIErrorAssertion},      // dangling "^"
        {"epubcfi(/6/4[chap", FLEpubCFIErrorAssertion},       // "[" never closed
        {"epubcfi(/6/4[ch(1)]!/2)", FLEpubCFIErrorAssertion}, // unescaped "(" in an assertion
        {"epubcfi(/6/4[a;=b]!/2)", FLEpubCFIErrorAssertion},
        {"epubcfi(/6/4[a;b]!/2)", FLEpubCFIErrorAssertion},
        {"epubcfi(/6)", FLEpubCFIErrorSpineStep},             // no spine item
        {"epubcfi(/6/3!/2)", FLEpubCFIErrorSpineStep},        // odd spine step
        {"epubcfi(/6/0!/2)", FLEpubCFIErrorSpineStep},
        {"epubcfi(/5/4!/2)", FLEpubCFIErrorSpineStep},
        {"epubcfi(/6/4/2)", FLEpubCFIErrorSpineStep},         // no "!" into the document
        {"epubcfi(/6!/4/2)", FLEpubCFIErrorSpineStep},
        {"epubcfi(/6,/4!/2,/6!/2)", FLEpubCFIErrorSpineStep}, // a range over two documents
        {deep, FLEpubCFIErrorTooComplex},
        {indirections, FLEpubCFIErrorTooComplex},
        {huge, FLEpubCFIErrorTooComplex},
    };
    for (const Bad& b : table) {
        // Cut to 60 characters because the huge row is more than 64 KiB long.
        SCOPED_TRACE(b.text.substr(0, 60));
        Ref<OBError> error;
        EXPECT_FALSE(FLEpubCFI::parse(b.text, &error));
        // The error is dereferenced below, so a null one must end the test here.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), FLEpubCFIErrorDomain);
        EXPECT_EQ(error->code(), b.code) << error->localizedDescription();
        EXPECT_NE(error->localizedDescription().find("Invalid CFI"), std::string::npos);
    }
}

TEST(FLEpubCFI, GeneratesDocumentPathsAndRangesThatParseBack) {
    // Ordinal 2 becomes the spine step 2 × (2 + 1) = 6, hence "/6/6[ch3]" in the expected text.
    FLEpubCFIPath start = FLEpubCFI::documentPath(6, 2, "ch3");
    start.steps.push_back({4, "body", true});
    start.steps.push_back({10, {}, false});
    // Copied before the last step is added, so both paths share four steps and part at "/1" and
    // "/7".
    FLEpubCFIPath end = start;
    start.steps.push_back({1, {}, false});
    start.offset.emplace().character = 5;
    end.steps.push_back({7, {}, false});
    // An offset that is present with its default 0 must be written as ":0", not left out.
    end.offset.emplace();

    FLEpubCFI collapsed = FLEpubCFI::fromPaths(start, start);
    EXPECT_FALSE(collapsed.isRange());
    EXPECT_EQ(collapsed.string(), "epubcfi(/6/6[ch3]!/4[body]/10/1:5)");

    FLEpubCFI range = FLEpubCFI::fromPaths(start, end);
    ASSERT_TRUE(range.isRange());
    EXPECT_EQ(range.string(), "epubcfi(/6/6[ch3]!/4[body]/10,/1:5,/7:0)");
    EXPECT_EQ(range.ordinal(), 2);
    // Joining the common parent with either branch must give back the full input path, with its
    // flags, assertions and offset.
    EXPECT_EQ(range.startPath(), start);
    EXPECT_EQ(range.endPath(), end);
    for (const FLEpubCFI& cfi : {collapsed, range}) {
        auto parsed = FLEpubCFI::parse(cfi.string());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, cfi);
        EXPECT_EQ(parsed->string(), cfi.string());
    }
}

TEST(FLEpubCFILocation, ParsesIntoALocationOrFailsWithTheError) {
    Ref<OBError> error;
    auto location = FLEpubCFILocation::locationForCFI_error("#epubcfi(/6/8[c4]!/4/2:7)", &error);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->cfi(), "epubcfi(/6/8[c4]!/4/2:7)");
    // The spine item step 8 gives 8 / 2 − 1 = 3.
    EXPECT_EQ(location->ordinal(), 3);

    EXPECT_FALSE(FLEpubCFILocation::makeWithCFI_error("epubcfi(/6/7!/2)", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FLEpubCFIErrorSpineStep);
}
