/*
 * Checks the numeric helpers against a table of known results, then the currency names and the
 * progress callback. The second test changes the current locale, which other code also reads, and
 * puts it back before going on.
 */
#include "platform/frameworks/rvutility/RVUMath.h"

#include "platform/frameworks/rvutility/RVUNumberFormatter.h"
#include "platform/frameworks/rvutility/RVUProgressContext.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(RVUMath, HelpersTable) {
    struct Case { double got, want; };
    const Case cases[] = {
        {RVUClamp(5, 0, 1), 1}, {RVUClamp(-2, 0, 1), 0}, {RVUClamp(0.3, 0, 1), 0.3},
        {RVURound(2.5), 3}, {RVURound(-2.5), -3}, {RVURound(2.4), 2},
        {RVUMix(50, 15, 0), 50}, {RVUMix(50, 15, 1), 15}, {RVUMix(0, 10, 0.25), 2.5},
        {RVUSineMap(0), 0}, {RVUSineMap(0.5), 0.5}, {RVUSineMap(1), 1},
        {RVUReverseSquare(0), 0}, {RVUReverseSquare(0.5), 0.75}, {RVUReverseSquare(1), 1},
    };
    // The tolerance is needed because cos(π/2) is not exactly 0 in floating point. The streamed
    // index tells which row failed.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, 1e-12) << i;
    // The values are about 0.024 here and 0.19 on the next line, on either side of the straight
    // line's 0.1.
    EXPECT_LT(RVUSineMap(0.1), 0.1);  // slow start
    EXPECT_GT(RVUReverseSquare(0.1), 0.1);  // fast start
}

TEST(RVUMath, CurrencyNamesAndProgress) {
    const std::string previous = OBLocale::currentLocaleIdentifier();
    OBLocale::setCurrentLocaleIdentifier("en_US");
    // Lower case is accepted because the code is upper-cased before the lookup; the seven-letter
    // code below comes back unchanged.
    EXPECT_EQ(RVUNumberFormatter::displayNameForCurrencyCode("usd"), "US Dollar");
    EXPECT_EQ(RVUNumberFormatter::displayNameForCurrencyCode("EUR"), "Euro");
    EXPECT_EQ(RVUNumberFormatter::displayNameForCurrencyCode("DOLLARS"), "DOLLARS");
    OBLocale::setCurrentLocaleIdentifier(previous);

    std::vector<double> heard;
    auto progress = RVUProgressContext::make([&](double p) { heard.push_back(p); });
    for (double p : {10.0, 10.0, 150.0, -5.0, std::nan("")}) progress->setPercentComplete(p);
    // The second 10 and the NaN are not reported, while 150 is held to 100 and -5 to 0, so five
    // calls give three reports.
    EXPECT_EQ(heard, (std::vector<double>{10, 100, 0}));
}
