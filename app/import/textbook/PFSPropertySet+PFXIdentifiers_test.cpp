/*
 * Gives hand-built property sets to one pushed paragraph entry and checks the break request and
 * the inline answer that PFXBlock derives from them. The set is swapped on the same entry between
 * cases, so the cases do not depend on parsing CSS text.
 */
#include "app/import/textbook/PFSPropertySet+PFXIdentifiers.h"

#include "app/import/css/PFSCssLexer.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXHtmlTesting.h"

#include <gtest/gtest.h>

namespace {

// Builds a set from property names, each with its values as token type and text. The order of the
// values is kept, because the last one decides.
Ref<PFSPropertySet> properties(std::vector<std::pair<const char*, std::vector<std::pair<int64_t, const char*>>>> entries) {
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    for (const auto& [name, values] : entries) {
        auto list = std::make_shared<PFSValueList>();
        for (const auto& [type, value] : values) list->push_back(PFSPair::pairWithType_value(type, OBValue(std::string(value))));
        set->addPropertyValue_forProperty(list, name);
    }
    return set;
}

TEST(PFSPropertySet, TheReadersAskForTheLastIdentifierByName) {
    pfxtest::HtmlRead read;
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "p", BAD_CAST "", nullptr);
    read.state->pushReader_elementInfo_cfiPath(PFXBlock::make(), info.get(), "4/2");
    PFXHtmlStackEntry* entry = read.state->currentHtmlStackEntry();
    // Of "auto" followed by "column" only "column" counts, which gives a column break. A string
    // token "page" is not an identifier and requests nothing, and neither does an empty set or a
    // null one.
    struct Case {
        Ref<PFSPropertySet> set;
        char16_t request;
        bool inline_;
    } cases[] = {
        {properties({{"break-after", {{PFSTokenIDENT, "page"}}}}), PFXCharacterRun::kPageBreak, false},
        {properties({{"break-after", {{PFSTokenIDENT, "auto"}, {PFSTokenIDENT, "column"}}}}), PFXCharacterRun::kColumnBreak, false},
        {properties({{"clear", {{PFSTokenIDENT, "both"}}}, {"display", {{PFSTokenIDENT, "inline"}}}}), PFXCharacterRun::kPageBreak, true},
        {properties({{"break-after", {{PFSTokenSTRING, "page"}}}}), 0, false},
        {properties({}), 0, false},
        {nullptr, 0, false},
    };
    entry->loadPropertiesIfNecessary();  // the element's own CSS first; each case then stands in for it
    for (const Case& c : cases) {
        entry->currentEntryMediaState()->setPropertySet(c.set);
        EXPECT_EQ(PFXBlock::breakRequestForEntry(entry), c.request);
        EXPECT_EQ(PFXBlock::isEntryInline(entry), c.inline_);
    }
}

}  // namespace
