#include "app/textbook/search/testing/HXSearchDocumentsWriter.h"

#include "app/textbook/search/HXModelSearchResult.h"
#include "app/textbook/search/HXSearchController.h"
#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

namespace {

// The writer's documents of three paragraphs (ids out of case order, markup characters, a control character)
// loaded and searched through the controller.
class HXSearchDocumentsWriterTest : public testing::Test {
protected:
    void SetUp() override {
        writer.addParagraph({"p1", "/6/2!/4/2", "Lightly bends light & <shines>.", 3, "4"});
        writer.addParagraph({"B7", "/6/2!/4/4", "Photons of light\x01" "bend.", 4, "v"});
        writer.addParagraph({"a3", "/6/4!/4/2", "The light \"reaction\"", 9, ""});
        package.writeDocuments(writer);
        controller->loadIndex();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return controller->indexLoaded(); }));
        ASSERT_FALSE(controller->indexLoadFailed());
    }
    std::vector<std::string> search(const std::string& query) {
        bool called = false;
        controller->searchForString(query, [&] { called = true; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return called; }, 10)) << query;
        std::vector<std::string> out;
        for (const auto& r : controller->textSearchResults())
            out.push_back(r->term() + "#" + std::to_string(r->occurrenceIndex()) + "@" + r->cfi() + " p" + std::to_string(r->pageNumber()) +
                          "/" + r->displayPageNumber() + " '" + r->context() + "'");
        return out;
    }

    HXSearchDocumentsWriter writer;
    HXSearchTestPackage package;
    Ref<HXSearchController> controller = HXSearchController::makeWithDocumentRoot(package.root.get());
};

}  // namespace

TEST_F(HXSearchDocumentsWriterTest, FormsAreCountedAsTheContextCheckWalksThemAndTheTextsComeBackWhole) {
    EXPECT_EQ(writer.paragraphCount(), 3u);
    EXPECT_EQ(writer.occurrenceCount(), 11u);
    std::vector<std::string> forms;
    package.index()->terms().enumerateWordsForPrefix("light", [&](const std::unique_ptr<HXModelSearchIndexTerm>& t) {
        for (const auto& f : t->inflections()) forms.push_back(t->stem() + ":" + f->description(*package.index()));
    });
    // "Lightly" holds an instance of "light", so the word "light" of p1 is its second instance.
    EXPECT_EQ(forms, (std::vector<std::string>{"light:light[3]{rid=p1,rk=10,idx=2,pgi=3,dp=4},{rid=B7,rk=10,idx=1,pgi=4,dp=v},"
                                               "{rid=a3,rk=10,idx=1,pgi=9,dp=}",
                                               "light:lightly[1]{rid=p1,rk=10,idx=1,pgi=3,dp=4}"}));
    // Every text is read back (a3 before B7 in the document), markup and quotes as written, the control character
    // a space; the index's page labels stand, "-" where it has none.
    EXPECT_EQ(search("light"), (std::vector<std::string>{
                                   "light#2@/6/2!/4/2 p3/4 'Lightly bends light & <shines>.'",
                                   "lightly#1@/6/2!/4/2 p3/4 'Lightly bends light & <shines>.'",
                                   "light#1@/6/2!/4/4 p4/v 'Photons of light bend.'",
                                   "light#1@/6/4!/4/2 p9/- 'The light \"reaction\"'",
                               }));
}

TEST_F(HXSearchDocumentsWriterTest, APhraseMatchesOnlyWhereItStands) {
    EXPECT_EQ(search("bends light"), (std::vector<std::string>{"bends light#1@/6/2!/4/2 p3/4 'Lightly bends light & <shines>.'"}));
    EXPECT_EQ(search("light bend"), (std::vector<std::string>{"light bend#1@/6/2!/4/4 p4/v 'Photons of light bend.'"}));
    EXPECT_TRUE(search("light shines").empty());
}
