/*
 * Checks the predicate language from parsing to evaluation, in memory and without a store. A table
 * of formats runs against one sample dictionary, and a second table holds formats that must be
 * refused. Between them, predicates are printed and parsed again to show that the text form loses
 * nothing, and predicates built in code are compared with the expected text and results.
 */
#include "platform/persist/OBPredicate.h"

#include "platform/core/OBException.h"
#include "platform/persist/OBComparisonPredicate.h"
#include "platform/persist/OBCompoundPredicate.h"

#include <gtest/gtest.h>

namespace {

// The sample object shared by the tests. The accented title serves the case and diacritic options,
// the nested dictionaries serve dotted key paths, and the list of tags serves ANY and the tests on
// collections. The storeID is a string and the count a number, so the formats quote one and not
// the other.
OBValue book() {
    return OBValue::dictionary({{"title", OBValue("Le Cœur d'Étoile")},
                                {"artist", OBValue("Ann O'Neil")},
                                {"storeID", OBValue("1042")},
                                {"isHidden", OBValue(false)},
                                {"count", OBValue(7)},
                                {"price", OBValue(2.5)},
                                {"lookupKey", OBValue("K-1")},
                                {"database", OBValue::dictionary({{"identifier", OBValue("9")},
                                                                  {"server", OBValue::dictionary({{"userUID", OBValue("42")}})}})},
                                {"tags", OBValue::array({OBValue::dictionary({{"name", OBValue("poetry")}}),
                                                         OBValue::dictionary({{"name", OBValue("French")}})})}});
}

}  // namespace

TEST(OBPredicate, FormatsEvaluateOnDictionaries) {
    struct Case {
        const char* format;
        OBArray arguments;
        bool expected;
    };
    // Some rows pin down less obvious rules. "identifier" exists only inside "database", so the
    // bare key finds nothing and the whole AND is false. A missing key equals nil, and "missing <
    // 3" is false, which makes its negation true. ENDSWITH 'etoile' needs both c and d to match
    // "Étoile", and the lower-case "and" shows that words ignore letter case.
    const Case cases[] = {
        {"storeID = %@", {OBValue("1042")}, true},
        {"storeID == '1042'", {}, true},
        {"storeID != %@", {OBValue("1042")}, false},
        {"storeID <> \"1\"", {}, true},
        {"count > 6 AND count <= 7", {}, true},
        {"count >= %d && count < %ld", {OBValue(8), OBValue(9L)}, false},
        {"count =< 6 || price => 2.5", {}, true},
        {"isHidden = %@", {OBValue(false)}, true},
        {"isHidden == NO", {}, true},
        {"isHidden = 0", {}, true},
        {"NOT isHidden == TRUE", {}, true},
        {"!(count = 7)", {}, false},
        {"%K = %@", {OBValue("storeID"), OBValue("1042")}, true},
        {"storeID IN %@", {OBValue::array({OBValue("1"), OBValue("1042")})}, true},
        {"storeID IN[n] {'1', '2'}", {}, false},
        {"%K IN (%@)", {OBValue("count"), OBValue::array({OBValue(7), OBValue(8)})}, true},
        {"title BEGINSWITH 'Le C'", {}, true},
        {"title BEGINSWITH[c] 'le c'", {}, true},
        {"title ENDSWITH[cd] 'etoile'", {}, true},
        {"title ENDSWITH 'etoile'", {}, false},
        {"title CONTAINS[c] 'CŒUR'", {}, true},
        {"title CONTAINS 'Cœur'", {}, true},
        {"artist == \"Ann O'Neil\"", {}, true},
        {"lookupKey ==[n] %@", {OBValue("K-1")}, true},
        {"lookupKey == [n] %@", {OBValue("K-1")}, true},
        {"database.server.userUID = %@", {OBValue("42")}, true},
        {"identifier = %@ AND database.server.userUID = %@ and count = 7", {OBValue("9"), OBValue("42")}, false},
        {"ANY tags.name = 'French'", {}, true},
        {"ANY tags.name BEGINSWITH[c] 'po'", {}, true},
        {"SOME tags.name = 'Latin'", {}, false},
        {"'poetry' IN tags.name", {}, true},
        {"tags.name CONTAINS 'French'", {}, true},
        {"TRUEPREDICATE", {}, true},
        {"FALSEPREDICATE OR count = 7", {}, true},
        {"(lookupKey ==[n] %@) AND storeID IN %@", {OBValue("K-1"), OBValue::array({OBValue("1042")})}, true},
        {"missing = nil", {}, true},
        {"missing != NULL", {}, false},
        {"missing < 3", {}, false},
        {"NOT (missing < 3)", {}, true},
    };
    OBValue object = book();
    for (const auto& c : cases) {
        // A format that fails to parse raises here, so the result can be used without a null
        // check.
        auto p = OBPredicate::predicateWithFormat_argumentArray(c.format, c.arguments);
        EXPECT_EQ(p->evaluateWithObject(object), c.expected) << c.format << " → " << p->predicateFormat();
    }
}

// The printed text is compared with its own second printing and not with the original, because
// printing may choose another spelling for the same predicate.
TEST(OBPredicate, FormatReadsBackAsTheSamePredicate) {
    // The inputs cover escaped quotes and control characters, nested groups, ANY with a list, and
    // a key called IN that has to keep its '#' to be read as a key.
    const char* formats[] = {
        "storeID == \"a \\\"quoted\\\" value\"",
        "count > 3 AND (isHidden == 0 OR title BEGINSWITH[cd] \"x\")",
        "ANY tags.name IN {\"a\", \"b\"}",
        "NOT #IN == 1",
        "title == \"tab\\there\\nnew line\"",
    };
    for (const char* f : formats) {
        auto p = OBPredicate::predicateWithFormat(f);
        auto again = OBPredicate::predicateWithFormat(p->predicateFormat());
        EXPECT_EQ(again->predicateFormat(), p->predicateFormat()) << f;
    }
    // The argument holds a real tab, newline, backslash and quote. They have to be escaped in the
    // printed text for the second predicate to match the same string.
    auto controls = OBPredicate::predicateWithFormat("title == %@", "a\tb\nc\\d\"e");
    EXPECT_TRUE(OBPredicate::predicateWithFormat(controls->predicateFormat())->evaluateWithObject(
        OBValue::dictionary({{"title", OBValue("a\tb\nc\\d\"e")}})));
    // A date has no literal of its own, so it has to survive printing and parsing. The object's
    // date, 3 seconds, lies before the 12.5 in the predicate, so the comparison holds.
    auto date = OBPredicate::predicateWithFormat("purchasedAt < %@", OBDate::withTimeIntervalSinceReferenceDate(12.5));
    auto back = OBPredicate::predicateWithFormat(date->predicateFormat());
    EXPECT_TRUE(back->evaluateWithObject(OBValue::dictionary({{"purchasedAt", OBValue(OBDate::withTimeIntervalSinceReferenceDate(3))}})));
}

TEST(OBPredicate, BuiltInCodeMatchesParsed) {
    auto byCode = OBCompoundPredicate::andPredicateWithSubpredicates(
        {OBComparisonPredicate::predicateWithLeftExpression_rightExpression_modifier_type_options(
             OBExpression::expressionForKeyPath("database.server.userUID"), OBExpression::expressionForConstantValue(OBValue("42")),
             OBDirectPredicateModifier, OBEqualToPredicateOperatorType, 0),
         OBCompoundPredicate::notPredicateWithSubpredicate(OBPredicate::predicateWithFormat("isHidden = %@", true))});
    EXPECT_TRUE(byCode->evaluateWithObject(book()));
    // The boolean true is printed as 1, and the negation gets parentheses inside the AND.
    EXPECT_EQ(byCode->predicateFormat(), "database.server.userUID == \"42\" AND (NOT isHidden == 1)");
    // With no parts, AND is true and OR is false, the neutral values of the two operations.
    EXPECT_TRUE(OBCompoundPredicate::andPredicateWithSubpredicates({})->evaluateWithObject(book()));
    EXPECT_FALSE(OBCompoundPredicate::orPredicateWithSubpredicates({})->evaluateWithObject(book()));
    auto block = OBPredicate::predicateWithBlock([](const OBValue& o, const OBDictionary&) { return o["count"].intValue() == 7; });
    EXPECT_TRUE(block->evaluateWithObject(book()));
}

TEST(OBPredicate, MalformedFormatsRaise) {
    struct Case {
        const char* format;
        OBArray arguments;
    };
    // The rows fail at different stages: the unclosed string and the two argument errors in the
    // lexer, the others in the parser. "= 3" fails because a value must come first, and "count = 3
    // extra" because text is left over after a complete comparison.
    const Case cases[] = {
        {"storeID = ", {}},
        {"storeID = %@", {}},
        {"= 3", {}},
        {"title LIKE 'a*'", {}},
        {"ALL tags.name = 'x'", {}},
        {"title == 'unclosed", {}},
        {"count = 3 extra", {}},
        {"title ==[q] 'x'", {}},
        {"%K = 1", {OBValue(3)}},
    };
    for (const auto& c : cases) {
        try {
            OBPredicate::predicateWithFormat_argumentArray(c.format, c.arguments);
            // Without this line, a format that was wrongly accepted would pass the test unnoticed.
            ADD_FAILURE() << "parsed: " << c.format;
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), OBInvalidArgumentException);
            EXPECT_NE(e.reason().find("Unable to parse the format string"), std::string::npos) << e.reason();
        }
    }
}
