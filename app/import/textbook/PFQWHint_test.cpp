/*
 * Checks that hint elements add no text and are recorded at the right character of the paginated
 * layout.
 */
#include "app/import/textbook/PFQWHint.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using IndexSet = PFQWPresentationHintCollector::IndexSet;
using pfqwtest::HintedRead;

TEST(PFQWHint, LineAndShapeStartElementsMarkThePaginatedText) {
    // The line element stands after "ab", so its hint is at 2; the shape element stands after
    // "abcd", at 4.
    HintedRead read("<p>ab<h:lp/>cd<h:sp idref=\"box\"/>ef</p>", {});
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "abcdef");
    EXPECT_EQ(read.lineStarts(), (IndexSet{2}));
    PFQWHintCollector* collector = read.state->hintCollectorOfStorage(read.paginated());
    EXPECT_EQ(collector->lineBreaksForIdref_presentationId("box", "p"), (IndexSet{4}));
}


}  // namespace
