#include "app/import/reader/PFXSvgTitleReader.h"

#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlTesting.h"

#include <gtest/gtest.h>

namespace {

// An svg element whose reader keeps its entry's description as its result.
class SvgReader : public PFXFallthroughReader {
public:
    static Ref<SvgReader> make() { return adopt(new SvgReader()); }
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override {
        auto* entry = dynamic_cast<PFXHtmlReaderState*>(state)->currentHtmlStackEntry();
        // The title ends before the svg around it, so its description is already set by now.
        descriptions().push_back(entry->currentEntryMediaState()->altDesc());
    }
    static std::vector<std::string>& descriptions() {
        // Kept for the whole process, so the test clears it before reading.
        static std::vector<std::string> seen;
        return seen;
    }
};

class SvgDocument : public PFXXmlDocument {
public:
    SvgDocument() {
        // Fall-through lets the content of unbound elements, here doc and g, still be read.
        _readers = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        _readers->addEntryWithElementName("svg", "urn:t", &pfxReaderClass<SvgReader>);
        _readers->addEntryWithElementName("title", "urn:t", &pfxReaderClass<PFXSvgTitleReader>);
        _readers->addEntryWithElementName("p", "urn:t", &pfxReaderClass<PFXBlock>);
    }
    PFXElementReaderDictionary* elementReaders() const override { return _readers.get(); }
    PFXTextReaderClass textReaderClass() const override { return &PFXCharacterRun::readTextFromStream; }

private:
    Ref<PFXElementReaderDictionary> _readers;
};

TEST(PFXSvgTitleReader, TheTitleDescribesItsSvgAndNeverReachesTheBody) {
    SvgReader::descriptions().clear();
    // The first title is a direct child of its svg; the second has a g between.
    pfxtest::HtmlRead read("<doc xmlns=\"urn:t\"><p>before</p><svg><title>A  red circle</title></svg><svg><g><title>inner</title></g></svg>"
                           "<p>after</p></doc>");
    SvgDocument document;
    ASSERT_TRUE(document.readWithState(read.state.get()));
    EXPECT_EQ(read.text(), "before¶after");
    // The double space in the source has become one, and the second svg keeps an empty
    // description.
    EXPECT_EQ(SvgReader::descriptions(), (std::vector<std::string>{"A red circle", ""}));
    // Both titles passed through the scratch storage, and each emptied it at its end.
    EXPECT_EQ(read.state->media->temporaryTableCellStorage()->length(), 0u);
}

}  // namespace
