/*
 * Checks how glossary cards are ordered, when the study options let them show, and what they put
 * on each face. Cards are built on entries of a test book, while a test reader supplies the
 * definition document, so populating the back runs through the entry's real loading call.
 */
#include "HXGlossaryNoteCardInfo.h"

#include "HXAnnotationNoteCardInfo.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

namespace {

using studyoptionstest::StudyOptionsTest;

class HXGlossaryNoteCardInfoTest : public StudyOptionsTest {
protected:
    // A card of the book's own glossary entry; its definition is what the entry's document reads.
    Ref<HXGlossaryNoteCardInfo> card(const std::string& term) {
        Ref<HXGlossaryNoteCardInfo> info = HXGlossaryNoteCardInfo::make();
        // The path is made from the term and has to match the reader's key for a definition to be
        // found: "Mitosis" gives "/Mitosis.xhtml".
        info->setGlossaryEntry(book.add("/" + term + ".xhtml", term).get());
        info->setTitle("GLOSSARY TERM");
        info->setBackTitle("DEFINITION");
        return info;
    }
    HXGlossaryTestBook book;
    // Only this term has a document. The other terms are used just for ordering and filtering,
    // which do not load a definition.
    HXGlossaryTestReader reader{{{"/Mitosis.xhtml", {"Mitosis", "The meaning of Mitosis", "", ""}}}};
};

TEST_F(HXGlossaryNoteCardInfoTest, TermsOrderWithoutCaseTheFirstOnTop) {
    struct Case { const char* a; const char* b; int64_t result; };
    // A plain byte comparison would put "Banana" before "apple", since capitals have lower codes,
    // so the first two cases fail if case is taken into account. The third shows that terms
    // differing only in case are equal.
    for (Case c : {Case{"apple", "Banana", 1}, Case{"Banana", "apple", -1}, Case{"Cell", "cELL", 0}}) {
        Ref<HXGlossaryNoteCardInfo> a = card(c.a), b = card(c.b);
        EXPECT_EQ(a->compareToNoteCard(b.get()), c.result) << c.a << " " << c.b;
    }
    OBAssertionCapture capture;
    // An annotation card is also a note card but of another class, so the cast inside the
    // comparison fails and the assertion names the variable.
    Ref<HXAnnotationNoteCardInfo> other = HXAnnotationNoteCardInfo::make();
    card("x")->compareToNoteCard(other.get());
    EXPECT_TRUE(capture.contains("glossaryCard"));
    EXPECT_TRUE(card("x")->shouldShowWithStudyOptions(options.get()));
    // The options are read on each call, so the change takes effect at once.
    options->setShowVocabulary(false);
    EXPECT_FALSE(card("x")->shouldShowWithStudyOptions(options.get()));
}

TEST_F(HXGlossaryNoteCardInfoTest, TheTermOnTheFrontTheDefinitionOnTheBack) {
    Ref<HXGlossaryNoteCardInfo> info = card("Mitosis");
    Ref<HXNoteCardContentLayer> front = HXNoteCardContentLayer::makeFrontContentLayer();
    Ref<HXNoteCardContentLayer> back = HXNoteCardContentLayer::makeBackContentLayer();
    info->populateNoteCardFront(front.get());
    // The load is synchronous, so the definition can be read straight after this call without
    // waiting.
    info->populateNoteCardBack(back.get());
    auto* term = dynamic_cast<HXNoteCardStorageLayer*>(front->bodyLayer());
    auto* definition = dynamic_cast<HXNoteCardStorageLayer*>(back->bodyLayer());
    ASSERT_TRUE(term && term->storage() && definition && definition->storage());
    EXPECT_EQ(term->storage()->string(), "Mitosis");
    EXPECT_EQ(definition->storage()->string(), "The meaning of Mitosis");
    EXPECT_EQ(front->titleLabel()->text(), "GLOSSARY TERM");
    EXPECT_EQ(back->titleLabel()->text(), "DEFINITION");
    EXPECT_FALSE(front->flipLabel()->isHidden());
}

}  // namespace
