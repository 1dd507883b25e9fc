/*
 * Checks the value conversions with tables of inputs and expected results, without a book or a
 * reader state. Pairs are built by hand and colours are compared as formatted text, so a failure
 * shows readable numbers. Since the state passed is null, percentages that depend on a block width
 * are expected to be 0.
 */
#include "app/import/styles/PFXStyleUtilities.h"

#include "app/import/styles/PFXColorPaletteEntry.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using U = PFXStyleUtilities;

Ref<PFSPair> pair(int64_t kind, const char* text) { return PFSPair::pairWithType_value(kind, OBValue(text)); }

// Scales the colour parts back to 255 and rounds them to whole numbers, so tiny floating point
// differences do not matter. A missing colour prints as "nil".
std::string rgba(const Ref<RVUColor>& c) {
    if (!c) return "nil";
    char out[64];
    std::snprintf(out, sizeof out, "%.0f %.0f %.0f %.2f", c->redComponent() * 255, c->greenComponent() * 255,
                  c->blueComponent() * 255, c->alphaComponent());
    return out;
}

TEST(PFXStyleUtilities, ColoursOfStringsTable) {
    struct Case { const char* text; const char* rgba; };
    // "grey" is no palette name and falls through to the hex reader: "gr" is 0, "ey" is 14 * 16 =
    // 224 and the missing third pair is 0. "#f8" and "#ff8800cc" cover too few and too many
    // digits.
    const Case cases[] = {
        {"#f80", "255 136 0 1.00"},       {"#ff8800", "255 136 0 1.00"}, {"ff8800", "255 136 0 1.00"},
        {"#f8", "248 0 0 1.00"},          {"#ff8800cc", "255 136 0 1.00"}, {"Red", "255 0 0 1.00"},
        {"RED", "255 0 0 1.00"},          {"grey", "0 224 0 1.00"},      {"navyblue", "159 175 223 1.00"},
        {"rgba(255, 0, 0, 0.5)", "255 0 0 0.50"}, {"rgba(100%, 0%, 0%, 1)", "255 0 0 1.00"}, {"", "nil"},
    };
    for (int pass = 0; pass < 2; ++pass)  // the second pass answers from the cache
        for (const Case& c : cases) EXPECT_EQ(rgba(U::htmlStringToColor(c.text)), c.rgba) << c.text << " " << pass;
    EXPECT_EQ(PFXColorPaletteEntry::colorPaletteMap().size(), 141u);
    EXPECT_EQ(PFXColorPaletteEntry::entryForColor("grey"), nullptr);
}

TEST(PFXStyleUtilities, ColoursOfPairsTable) {
    // The comma pairs belong in the list, since htmlPairToColor looks for the components at every
    // second place.
    const PFSValueList rgb = {pair(U::kNumber, "0"), pair(44, ","), pair(U::kNumber, "128"), pair(44, ","), pair(U::kNumber, "255")};
    const PFSValueList rgbaArgs = {pair(U::kPercentage, "100"), pair(44, ","), pair(U::kNumber, "0"), pair(44, ","),
                                   pair(U::kNumber, "0"), pair(44, ","), pair(U::kNumber, "0.25")};
    struct Case { const char* name; Ref<PFSPair> pair; const char* rgba; };
    // The same word "grey" that gives a colour as a string gives none as an identifier, because
    // identifiers are looked up in the palette only.
    const Case cases[] = {
        {"ident", pair(U::kIdent, " Teal "), "0 128 128 1.00"},
        {"ident grey is none", pair(U::kIdent, "grey"), "nil"},
        {"hash", pair(U::kHash, "#00f"), "0 0 255 1.00"},
        {"rgb(", PFSPair::functionPair("rgb(", rgb), "0 128 255 1.00"},
        {"rgba(", PFSPair::functionPair("rgba(", rgbaArgs), "255 0 0 0.25"},
        {"another function is black", PFSPair::functionPair("hsl(", rgb), "0 0 0 1.00"},
        {"a string", pair(U::kString, "red"), "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(rgba(U::htmlPairToColor(*c.pair)), c.rgba) << c.name;
    // The string pair yields no colour, so the search must go on to the identifier behind it.
    auto list = std::make_shared<PFSValueList>(PFSValueList{pair(U::kString, "x"), pair(U::kIdent, "blue")});
    EXPECT_EQ(rgba(U::colorInArray(list)), "0 0 255 1.00");
    EXPECT_EQ(U::colorInArray(std::make_shared<PFSValueList>()), nullptr);
}

TEST(PFXStyleUtilities, LengthsAnglesAndFractionsTable) {
    struct Case { const char* name; Ref<PFSPair> pair; double points; };
    // Most rows come to 72 or to their own number, as one inch is 132 pixels or 72 points. The
    // last row overflows to infinity when read, which must come out as 0.
    const Case cases[] = {
        {"132 pixels", pair(264 + 30, "132"), 72},  // PX: any kind without a rule of its own
        {"one inch", pair(U::kIN, "1"), 72},
        {"ten points", pair(U::kPT, "10"), 10},
        {"a number", pair(U::kNumber, "7"), 7},
        {"one pica", pair(U::kPC, "1"), 12},
        {"2.54 cm", pair(U::kCM, "2.54"), 72},
        {"a percentage without a block", pair(U::kPercentage, "50"), 0},
        {"not finite", pair(U::kPT, "1e999"), 0},
    };
    // The tolerance absorbs the rounding of conversions that go through pixels and back.
    for (const Case& c : cases) EXPECT_NEAR(U::pointLengthInPair_readerState(*c.pair, nullptr), c.points, 1e-9) << c.name;
    EXPECT_NEAR(U::angleInDegreesInPair_readerState(*pair(U::kRad, "3.141592653589793"), nullptr), 180, 1e-9);
    EXPECT_EQ(U::angleInDegreesInPair_readerState(*pair(U::kGrad, "100"), nullptr), 90);
    // isnan is needed here because not-a-number compares unequal even to itself.
    EXPECT_TRUE(std::isnan(U::percentageStringToFraction("0.5")));
    EXPECT_EQ(U::percentageStringToFraction("50%"), 0.5);
    EXPECT_EQ(U::percentageInPair(*pair(U::kPercentage, "25")), 0.25);
    EXPECT_EQ(U::percentageWidthInPair_readerState(*pair(U::kPT, "10"), nullptr), 0);  // no block width
}

TEST(PFXStyleUtilities, TypedValuesAndMalformedPairs) {
    EXPECT_TRUE(U::boolValueInPair(*pair(U::kNumber, "1")));
    EXPECT_FALSE(U::boolValueInPair(*pair(U::kNumber, "1.0")));
    EXPECT_TRUE(U::boolValueInPair(*pair(U::kIdent, "Yes")));
    EXPECT_FALSE(U::boolValueInPair(*pair(U::kIdent, "no")));
    EXPECT_EQ(U::integerValueInPair(*pair(U::kNumber, "42")), 42);
    EXPECT_EQ(U::identValueInPair(*pair(U::kIdent, "none")), "none");
    // The kind decides and not the text: "yes" in a string pair still raises.
    EXPECT_THROW(U::boolValueInPair(*pair(U::kString, "yes")), OBException);
    EXPECT_THROW(U::integerValueInPair(*pair(U::kIdent, "4")), OBException);
    // Caught by hand so that the reason can be compared; ADD_FAILURE reports the case where
    // nothing was thrown.
    try {
        U::stringInPair(*pair(U::kIdent, "x"));
        ADD_FAILURE();
    } catch (const OBException& e) {
        EXPECT_EQ(e.reason(), "Malformed pair");
    }
    EXPECT_EQ(U::xmlChar2HexDigit('F'), 15);
    // Same result as for the digit "0", so callers cannot tell a bad character from a zero.
    EXPECT_EQ(U::xmlChar2HexDigit('g'), 0);
}

}  // namespace
