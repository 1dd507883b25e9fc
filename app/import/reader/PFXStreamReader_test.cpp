/*
 * Runs the reader over small documents held in strings and compares the journal its recording
 * readers write, one line per start, text or end call. Most tests go through readAll, which binds
 * a fixed list of element names, so a name outside that list stands for an element nobody reads.
 * The hostile documents are read directly and judged only by the answer. The last test covers path
 * resolution in the reader state and reads no document.
 */
#include "app/import/reader/PFXStreamReader.h"

#include "app/import/reader/PFXReaderTesting.h"

#include <gtest/gtest.h>

using namespace pfxtest;

namespace {

std::vector<std::string> readAll(const std::string& xml, bool* answer = nullptr, bool countText = false,
                                 uint64_t* textRead = nullptr) {
    // The journal is shared by all runs, so lines of an earlier document must go first.
    journal().clear();
    RecordingDocument document;
    for (const char* name : {"html", "head", "body", "p", "b", "i", "a", "root", "x"}) document.bind(name);
    auto state = NamespaceFreeState::make(xml, countText);
    const bool read = document.readWithState(state.get());
    if (answer) *answer = read;
    if (textRead) *textRead = state->totalTextRead();
    // The stack is checked only after a full read, since a failed one returns with elements still
    // open.
    if (read) {
        EXPECT_EQ(state->stackDepth(), 0u);
    }
    return journal();
}

}  // namespace

TEST(PFXStreamReader, NumbersElementsEvenAndTextRunsOddAsCFISteps) {
    struct Case {
        const char* xml;
        std::vector<std::string> expected;
    };
    // The brackets hold the path, empty for the root. In the first case html's counter goes 0, 2,
    // 4 for head and body, and p's goes 1, 2, 3 for a, b and c, which puts the inner b at 4/2/2.
    // In the third, a is 1, the unread element takes 2, b is 3 and x is 4.
    const Case cases[] = {
        {"<html><head/><body><p>a<b>b</b>c</p></body></html>",
         {"start html []", "start head [2]", "end head", "start body [4]", "start p [4/2]", "text 1 a", "start b [4/2/2]",
          "text 1 b", "end b", "text 3 c", "end p", "end body", "end html"}},
        // A comment splits no run and moves no counter.
        {"<root>a<!-- c -->b<x/><!-- c --><x/></root>",
         {"start root []", "text 1 a", "text 1 b", "start x [2]", "end x", "start x [4]", "end x", "end root"}},
        // An element nobody reads is still numbered; a CDATA section reaches nobody and moves nothing.
        {"<root>a<skipme>zz</skipme><![CDATA[q]]>b<x/></root>",
         {"start root []", "text 1 a", "text 3 b", "start x [4]", "end x", "end root"}},
        // A declined element gets no end call and its content reaches no reader.
        {"<root><x answer='no'><x/>t</x><x/></root>",
         {"start root []", "start x [2] answer=no", "start x [4]", "end x", "end root"}},
        // An unread root passes the whole document over.
        {"<skipme><x/>t</skipme>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Starts as the opposite of what is expected, so a true can only come from the read.
        bool answer = false;
        EXPECT_EQ(readAll(c.xml, &answer), c.expected);
        EXPECT_TRUE(answer);
    }
}

TEST(PFXStreamReader, KeepsIdApartNormalizesValuesAndDropsPrefixes) {
    const auto lines = readAll("<root xmlns:epub='urn:e' id='r1' title='  a \n b  ' raw='  a  ' epub:type='t'/>");
    ASSERT_FALSE(lines.empty());
    // The id comes first and the other names in alphabetical order. The title's blanks and line
    // break collapse to "a b" while raw keeps its spaces, and epub:type is listed as plain type.
    EXPECT_EQ(lines[0], "start root [] id=r1 epub=urn:e raw=  a   title=a b type=t");
    EXPECT_EQ(lines[1], "end root");
}

TEST(PFXStreamReader, CountsTextOfDeclinedElementsOnlyWhenAsked) {
    uint64_t counted = 0;
    readAll("<root>ab<x answer='no'>cde</x></root>", nullptr, true, &counted);
    // The 2 bytes of "ab" and the 3 of "cde": skipping the declined x counts its text as well.
    EXPECT_EQ(counted, 5u);
    readAll("<root>ab<x answer='no'>cde</x></root>", nullptr, false, &counted);
    EXPECT_EQ(counted, 0u);
}

TEST(PFXStreamReader, StopsAtAParseErrorKeepingWhatWasRead) {
    bool answer = true;
    const auto lines = readAll("<root><x/><x></root>", &answer);
    EXPECT_FALSE(answer);
    // The text reader refuses a document that is not well-formed before the first node.
    EXPECT_TRUE(lines.empty() || lines[0] == "start root []");
}

TEST(PFXStreamReader, HostileDocumentsEndWithoutCrashingOrGrowing) {
    struct Case {
        const char* name;
        std::string xml;
    };
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<x>";
    for (int i = 0; i < 10000; ++i) deep += "</x>";
    // The entity holds 1,024 bytes and is used 100,000 times, so about 300 KB of references stand
    // for some 102 MB of text.
    std::string bomb = "<!DOCTYPE root [<!ENTITY e \"" + std::string(1024, 'a') + "\">]><root>";
    for (int i = 0; i < 100000; ++i) bomb += "&e;";
    bomb += "</root>";
    const Case cases[] = {
        {"10,000 nested elements", "<root>" + deep + "</root>"},
        {"an entity used 100,000 times (100 MB of text)", bomb},
        {"an external entity", "<!DOCTYPE root [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><root>&e;</root>"},
        {"an entity of entities", "<!DOCTYPE root [<!ENTITY a \"aa\"><!ENTITY b \"&a;&a;\">]><root>&b;</root>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answer = true;
        journal().clear();
        RecordingDocument document(false);
        document.bind("root");
        auto state = NamespaceFreeState::make(c.xml);
        answer = document.readWithState(state.get());
        // Nesting past the reader's bound is skipped and the rest reads; the entities fail the document.
        EXPECT_EQ(answer, c.xml.starts_with("<root>"));
    }
}

TEST(PFXStreamReader, EmptyElementsGetTheirEndRightAfterTheStart) {
    // The text is run 3, not 1, because x has already taken 2.
    EXPECT_EQ(readAll("<root><x/>t</root>"),
              (std::vector<std::string>{"start root []", "start x [2]", "end x", "text 3 t", "end root"}));
}

TEST(PFXXmlStreamReaderState, ResolvesReferencesAgainstTheEntry) {
    // The archive is empty, so the results come from the names alone, with OPS/text as the base
    // folder.
    auto state = PFXXmlStreamReaderState::makeWithEntry_inArchive("OPS/text/c1.xhtml", MemoryArchive::make({}));
    EXPECT_EQ(state->entryURI(), "/OPS/text/c1.xhtml");
    // No document has been opened, so there is no text reader yet.
    EXPECT_EQ(state->streamAPI(), nullptr);
    EXPECT_EQ(state->documentRelativeEntryForRelativeUri("../images/a.png#x"), "OPS/images/a.png#x");
    EXPECT_EQ(state->absoluteEntryForRelativeUri("images/a b.png"), "OPS/text/images/a b.png");
    EXPECT_EQ(state->absoluteEntryForRelativeUri("../x.css"), "OPS/x.css");
    EXPECT_EQ(state->absoluteEntryForRelativeUri("%20.css"), "OPS/text/%20.css");  // "%" is encoded again
}
