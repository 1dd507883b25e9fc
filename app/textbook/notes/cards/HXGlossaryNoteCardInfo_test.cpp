#include "HXGlossaryNoteCardInfo.h"

#include "HXAnnotationNoteCardInfo.h"
#include "HXNoteCardContentLayer.h"
#include "HXNoteCardStorageLayer.h"
#include "HXStudyOptionsTesting.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

namespace {

// A glossary entry as the glossary model answers a card: its term, its context and its definition, loaded
// at once.
class TGlossaryInfo : public OBObject {
public:
    Ref<RVWPStorage> body;
    RVWPStorage* bodyStorage() { return body.get(); }
};

class TGlossaryEntry : public OBObject {
public:
    std::string text;
    Ref<RVPObjectContext> ctx;
    Ref<TGlossaryInfo> info = adopt(new TGlossaryInfo());
    std::string term() { return text; }
    RVPObjectContext* context() { return ctx.get(); }
    void synchronouslyLoadInfoOnComplete(OBBlock* block) {
        if (auto* fn = block ? block->function<void(OBObject*, OBObject*)>() : nullptr) (*fn)(this, info.get());
    }
};

using studyoptionstest::StudyOptionsTest;

class HXGlossaryNoteCardInfoTest : public StudyOptionsTest {
protected:
    void SetUp() override {
        StudyOptionsTest::SetUp();
        static bool once = [] {
            OBRegistry::shared().def<TGlossaryInfo, OBObject>("TGlossaryInfo").exposed("bodyStorage", &TGlossaryInfo::bodyStorage);
            OBRegistry::shared()
                .def<TGlossaryEntry, OBObject>("TGlossaryEntry")
                .exposed("term", &TGlossaryEntry::term)
                .exposed("context", &TGlossaryEntry::context)
                .exposed("synchronouslyLoadInfoOnComplete:", &TGlossaryEntry::synchronouslyLoadInfoOnComplete);
            return true;
        }();
        (void)once;
    }
    Ref<HXGlossaryNoteCardInfo> card(const std::string& term) {
        Ref<TGlossaryEntry> entry = adopt(new TGlossaryEntry());
        entry->text = term;
        entry->ctx = context;
        entry->info->body = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "The meaning of " + term, RVWPStorageKindBody, sheet.get(),
            RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Body", nullptr, false).get());
        Ref<HXGlossaryNoteCardInfo> info = HXGlossaryNoteCardInfo::make();
        info->setGlossaryEntry(entry.get());
        info->setTitle("GLOSSARY TERM");
        info->setBackTitle("DEFINITION");
        return info;
    }
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
};

TEST_F(HXGlossaryNoteCardInfoTest, TermsOrderWithoutCaseTheFirstOnTop) {
    struct Case { const char* a; const char* b; int64_t result; };
    for (Case c : {Case{"apple", "Banana", 1}, Case{"Banana", "apple", -1}, Case{"Cell", "cELL", 0}}) {
        Ref<HXGlossaryNoteCardInfo> a = card(c.a), b = card(c.b);
        EXPECT_EQ(a->compareToNoteCard(b.get()), c.result) << c.a << " " << c.b;
    }
    OBAssertionCapture capture;
    Ref<HXAnnotationNoteCardInfo> other = HXAnnotationNoteCardInfo::make();
    card("x")->compareToNoteCard(other.get());
    EXPECT_TRUE(capture.contains("glossaryCard"));
    EXPECT_TRUE(card("x")->shouldShowWithStudyOptions(options.get()));
    options->setShowVocabulary(false);
    EXPECT_FALSE(card("x")->shouldShowWithStudyOptions(options.get()));
}

TEST_F(HXGlossaryNoteCardInfoTest, TheTermOnTheFrontTheDefinitionOnTheBack) {
    Ref<HXGlossaryNoteCardInfo> info = card("Mitosis");
    Ref<HXNoteCardContentLayer> front = HXNoteCardContentLayer::makeFrontContentLayer();
    Ref<HXNoteCardContentLayer> back = HXNoteCardContentLayer::makeBackContentLayer();
    info->populateNoteCardFront(front.get());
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
