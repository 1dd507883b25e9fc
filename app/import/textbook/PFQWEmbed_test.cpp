/*
 * Fills a layout state with child results, some of them null, and checks which one becomes the
 * state's own result.
 */
#include "app/import/textbook/PFQWEmbed.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWEmbed, TheFirstChildResultThatExistsBecomesTheResult) {
    struct Case {
        const char* name;
        std::vector<bool> childResults;  // whether each child made a result
        int result;                      // the child whose result is taken, -1 for none
    } cases[] = {
        {"no children", {}, -1},
        {"children without results", {false, false}, -1},
        {"the first child's", {true, true}, 0},
        {"past a child without one", {false, true, true}, 1},
    };
    for (const Case& c : cases) {
        Ref<PFXHtmlEntryMediaState> layout = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, nullptr);
        std::vector<Ref<OBObject>> made;
        for (bool result : c.childResults) {
            // A context object serves as the result here, since only its identity matters. The
            // vector keeps a reference to each one, so the pointers compared below stay valid.
            made.push_back(result ? Ref<OBObject>(RVPObjectContext::make()) : nullptr);
            layout->addElementName_result("img", made.back());
        }
        PFQWEmbed::propagateFirstChildResultFromState(layout.get());
        // For children {none, A, B} the expected index is 1, so the result must be A itself; -1
        // expects the result to stay null.
        EXPECT_EQ(layout->result().get(), c.result < 0 ? nullptr : made[size_t(c.result)].get()) << c.name;
    }
}

}  // namespace
