#include "app/import/reader/PFXElementReaderDictionary.h"

#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXElementInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXReaderTesting.h"
#include "app/import/reader/PFXStopReadingReader.h"

#include <gtest/gtest.h>

using namespace pfxtest;

namespace {

constexpr const char* kXhtml = "http://www.w3.org/1999/xhtml";

class A : public PFXFallthroughReader {
public:
    static Ref<PFXElementReader> make() { return adopt(new A()); }
};

// Picks its reader by "kind": "stop" passes over, "read" reads; no fall-through class.
class ByKind : public PFXClassMapDelegatingReader {
public:
    static Ref<ByKind> make() { return adopt(new ByKind()); }
    const DelegateMap* delegateMap() const override {
        static const DelegateMap map = [] {
            DelegateMap m(&xmlLess);
            m[BAD_CAST "stop"] = &pfxReaderClass<PFXStopReadingReader>;
            m[BAD_CAST "read"] = &pfxReaderClass<RecordingReader>;
            return m;
        }();
        return &map;
    }
    const char* keyXmlAttributeName() const override { return "kind"; }
};

}  // namespace

TEST(PFXElementReaderDictionary, FirstBindingWinsAndNamespacesMatchExactly) {
    auto table = PFXElementReaderDictionary::makeWithFallThroughAllowed(false);
    table->addEntryWithElementName("p", kXhtml, &A::make);
    table->addEntryWithElementName("p", kXhtml, &pfxReaderClass<PFXStopReadingReader>);
    table->addEntryWithElementName("q", &A::make);
    table->addEntryWithElementName("r", kXhtml, nullptr);
    EXPECT_EQ(table->elementInfoForElementName(BAD_CAST "p", BAD_CAST kXhtml)->mappingClass(), &A::make);
    EXPECT_EQ(table->elementInfoForElementName(BAD_CAST "q", BAD_CAST kXhtml), nullptr);
    EXPECT_NE(table->elementInfoForElementName(BAD_CAST "q", nullptr), nullptr);
    EXPECT_EQ(table->elementInfoForElementName(BAD_CAST "q", BAD_CAST ""), nullptr);
    EXPECT_EQ(table->elementInfoForElementName(BAD_CAST "r", BAD_CAST kXhtml), nullptr);
}

TEST(PFXElementReaderDictionary, FallThroughBindsAnUnknownElementOnceWithItsOwnNames) {
    auto table = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
    std::string name = "section", ns = kXhtml;
    PFXElementReaderInfo* first = table->elementInfoForElementName(BAD_CAST name.c_str(), BAD_CAST ns.c_str());
    ASSERT_TRUE(first);
    name.assign("xxxxxxx");
    ns.assign(ns.size(), 'x');
    EXPECT_EQ(table->elementInfoForElementName(BAD_CAST "section", BAD_CAST kXhtml), first);
    EXPECT_TRUE(xmlStrEqual(first->elementName(), BAD_CAST "section"));
    EXPECT_TRUE(xmlStrEqual(first->elementNamespace(), BAD_CAST kXhtml));
}

TEST(PFXElementReaderDictionary, SteeringReadersDecideWhatIsRead) {
    // A read-through element's child results stay in its own entry; delegates answer by attribute.
    journal().clear();
    RecordingDocument document;
    document.bind("root");
    document.elementReaders()->addEntryWithElementName("section", "", &pfxReaderClass<PFXFallthroughReader>);
    document.elementReaders()->addEntryWithElementName("w", "", &pfxReaderClass<ByKind>);
    auto state = NamespaceFreeState::make(
        "<root><section><root/></section><w kind='stop'><root/></w><w kind='read'/><w><root/></w></root>");
    EXPECT_TRUE(document.readWithState(state.get()));
    EXPECT_EQ(journal(), (std::vector<std::string>{"start root []", "start root [2/2]", "end root", "start w [6] kind=read",
                                                   "end w", "end root"}));
}

TEST(PFXElementInfo, AnswersTheTableOfElementFlags) {
    EXPECT_EQ(PFXElementInfo::elementInfoForElement(BAD_CAST "span"), nullptr);
    PFXElementInfo* a = PFXElementInfo::elementInfoForElement(BAD_CAST "a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isBlockLevel() || a->ignoreContainedText() || a->denotesList() || a->denotesListItem() ||
                 a->isItsOwnParagraph() || a->isTableRelated() || a->hasTextAlign());
    PFXElementInfo* table = PFXElementInfo::elementInfoForElement(BAD_CAST "table");
    EXPECT_TRUE(table->isBlockLevel() && table->ignoreContainedText() && table->isItsOwnParagraph() && table->isTableRelated());
    EXPECT_FALSE(table->hasTextAlign());
    EXPECT_TRUE(PFXElementInfo::elementInfoForElement(BAD_CAST "td")->hasTextAlign());
    EXPECT_TRUE(PFXElementInfo::elementInfoForElement(BAD_CAST "li")->denotesListItem());
}
