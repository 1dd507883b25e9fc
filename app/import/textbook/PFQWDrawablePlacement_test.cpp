#include "app/import/textbook/PFQWDrawablePlacement.h"

#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::HintedRead;
using pfqwtest::at;
using pfqwtest::lineHintsProperty;
using pfqwtest::records;

TEST(PFQWDrawablePlacement, LineHintsComeFromTheDocumentsHintData) {
    struct Case {
        std::vector<std::string> values;
        int64_t count;  // -1: none
    } cases[] = {
        {{"box", "p", "hints.plist", "1", "2"}, 2},
        {{"box", "p", "hints.plist", "0", "4"}, 4},
        {{"box", "p", "hints.plist", "3", "2"}, -1},   // past the hints
        {{"box", "p", "hints.plist", "-1", "2"}, -1},  // negative
        {{"box", "p", "hints.plist", "1", "-2"}, -1},
        {{"box", "p", "hints.plist", "1", "x"}, -1},
        {{"box", "p", "hints.plist", "1"}, -1},         // four values
        {{"box", "p", "", "1", "2"}, -1},
    };
    HintedRead read("<p>abcdef</p>", {at(0), at(2), at(4)}, records(4));
    for (const Case& c : cases) {
        Ref<RVWPLineHintCollection> hints = PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
            lineHintsProperty(c.values).get(), read.paginated(), read.state.get());
        EXPECT_EQ(hints ? int64_t(hints->count()) : -1, c.count) << c.values.size() << " " << c.values.back();
    }
    // The collections made are the storage's, each known by its shape.
    PFQWHintCollector* collector = read.state->existingHintCollectorOfStorage(read.paginated());
    ASSERT_TRUE(collector);
    const PFQWPresentationHintCollector* p = collector->presentations().at("p").get();
    ASSERT_EQ(p->hintCollections().size(), 2u);
    EXPECT_EQ(p->idrefOfHintCollection(p->hintCollections()[1].get()), "box");
    EXPECT_EQ(p->idrefOfHintCollection(nullptr), "");
    EXPECT_FALSE(read.state->existingHintCollectorOfStorage(read.flow())) << "no hints recorded for the flow body";
    EXPECT_FALSE(PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
        lineHintsProperty({"box", "p", "other.plist", "0", "1"}).get(), read.paginated(),
        pfqwtest::ContentRead("<p>a</p>").state.get()))
        << "no hint data";
}

}  // namespace
