/*
 * Checks ranges over a small parsed page of two paragraphs, the first with an em in the middle of
 * its text. The tests set boundaries by character offset, then compare them, mutate the tree under
 * them, widen them and copy what they hold. Most expectations are on the range's text, so a
 * boundary off by one shows up as a wrong letter. Each test parses its own page, so mutations do
 * not carry over.
 */
#include "platform/web/dom/DOMRange.h"
#include "platform/core/OBException.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/dom/DOMTestSupport.h"
#include <gtest/gtest.h>

namespace {

// The first paragraph has three texts of 30, 4 and 9 units; the offsets in the tests count into
// the first unless another node is named.
Ref<DOMDocument> book() {
    return DOMDocumentBuilder::documentWithData(
        OBData::fromString(std::string("<html xmlns='http://www.w3.org/1999/xhtml'><body>"
                           "<p id='a'>The quick brown fox. It jumps <em>over</em> the dog.</p><p id='b'>Second.</p></body></html>")),
        "application/xhtml+xml", OBURL::URLWithString("book://b/c.xhtml"), nullptr);
}

// The cast relies on the paragraph beginning with text, as both do here.
DOMText* textOf(DOMDocument* doc, const char* id) { return static_cast<DOMText*>(doc->getElementById(id)->firstChild()); }

}  // namespace

TEST(DOMRange, BoundariesCompareInAllFourWays) {
    auto doc = book();
    DOMText* a = textOf(doc.get(), "a");
    auto first = doc->createRange();
    first->setStart_offset(a, 4);
    first->setEnd_offset(a, 9);
    auto second = doc->createRange();
    second->setStart_offset(a, 9);
    second->setEnd_offset(textOf(doc.get(), "b"), 3);
    EXPECT_EQ(first->text(), "quick");
    // Texts are joined with nothing between them, even across paragraphs, hence "dog.Sec".
    EXPECT_EQ(second->text(), " brown fox. It jumps over the dog.Sec");
    struct Case { uint16_t how; int16_t expected; };
    // DOM_START_TO_END gives 0 because the first range's end and the second's start are the same
    // point, offset 9 of one text.
    for (Case c : {Case{DOM_START_TO_START, -1}, Case{DOM_START_TO_END, 0}, Case{DOM_END_TO_END, -1}, Case{DOM_END_TO_START, -1}})
        EXPECT_EQ(first->compareBoundaryPoints_sourceRange(c.how, second.get()), c.expected) << c.how;
    EXPECT_TRUE(second->intersectsNode(doc->getElementById("b")));
    EXPECT_FALSE(first->intersectsNode(doc->getElementById("b")));
    EXPECT_EQ(domExceptionCodeOf([&] { first->compareBoundaryPoints_sourceRange(4, second.get()); }), DOM_NOT_SUPPORTED_ERR);
    auto other = book();
    // The other page has the same markup but is a separate tree, which is what the comparison
    // refuses.
    EXPECT_EQ(domExceptionCodeOf([&] { first->compareBoundaryPoints_sourceRange(0, other->createRange().get()); }), DOM_WRONG_DOCUMENT_ERR);
    auto clone = first->cloneRange();
    first->detach();
    EXPECT_EQ(domExceptionCodeOf([&] { first->text(); }), DOM_INVALID_STATE_ERR);
    // The clone was made before the detach and is observed and checked on its own, so it still
    // works.
    EXPECT_EQ(clone->cloneContents()->textContent(), "quick");
}

TEST(DOMRange, BadOffsetsRaise) {
    auto doc = book();
    auto range = doc->createRange();
    DOMText* a = textOf(doc.get(), "a");
    EXPECT_EQ(domExceptionCodeOf([&] { range->setStart_offset(a, a->length() + 1); }), DOM_INDEX_SIZE_ERR);
    // The body has two children, so 2 is its last valid offset.
    EXPECT_EQ(domExceptionCodeOf([&] { range->setEnd_offset(doc->body(), 3); }), DOM_INDEX_SIZE_ERR);
    auto type = doc->createDocumentType("html", "", "");
    // Offset 0 would be in range for the length, so it is the node's type that is refused.
    EXPECT_EQ(domExceptionCodeOf([&] { range->setStart_offset(type.get(), 0); }), DOM_INVALID_NODE_TYPE_ERR);
    // A start after the end pulls the end with it.
    range->setEnd_offset(a, 2);
    range->setStart_offset(a, 5);
    EXPECT_TRUE(range->collapsed());
}

TEST(DOMRange, BoundariesFollowMutations) {
    auto doc = book();
    DOMText* a = textOf(doc.get(), "a");
    DOMElement* p = doc->getElementById("a");
    auto range = doc->createRange();
    range->setStart_offset(a, 10);  // "brown"
    range->setEnd_offset(a, 15);
    // Four units put in ahead of the range move it from 10 and 15 to 14 and 19.
    a->insertData_data(0, "Oh, ");
    EXPECT_EQ(range->text(), "brown");
    a->deleteData_length(14, 6);  // takes "brown "
    EXPECT_EQ(range->startOffset(), 14u);
    // The deletion covers 14 to 20, so the end at 19 falls back to 14, where the start already is.
    EXPECT_TRUE(range->collapsed());
    range->setStart_offset(a, 4);
    range->setEnd_offset(a, 13);
    // The split at 8 leaves the start at 4 in the original and takes the end from 13 to offset 5
    // of the tail, so the range now spans two texts.
    Ref<DOMText> tail = a->splitText(8);
    EXPECT_EQ(range->startContainer(), a);
    EXPECT_EQ(range->endContainer(), tail.get());
    EXPECT_EQ(range->text(), "The quick");
    // b is the body's second child, so the range is (body, 1) to (body, 2); removing p before it
    // makes that 0 and 1.
    range->selectNode(doc->getElementById("b"));
    Ref<DOMNode> removed = doc->body()->removeChild(p);  // held so it can go back in
    EXPECT_EQ(range->startOffset(), 0u);
    EXPECT_EQ(range->text(), "Second.");
    doc->body()->insertBefore_refChild(p, doc->getElementById("b"));
    EXPECT_EQ(range->startOffset(), 0u);  // an insertion at the start boundary lands inside the range
    EXPECT_EQ(range->endOffset(), 2u);
}

TEST(DOMRange, ExtendsByCharactersAndWidensToWordsAndSentences) {
    auto doc = book();
    DOMText* a = textOf(doc.get(), "a");
    auto range = doc->createRange();
    // Offset 6 lies before the "i" of "quick", in the middle of the word.
    range->setStart_offset(a, 6);
    range->setEnd_offset(a, 6);
    range->extend_inDirection(1, 0);
    EXPECT_EQ(range->text(), "i");
    ASSERT_TRUE(range->expandToWord());
    EXPECT_EQ(range->text(), "quick");
    // Offset 27 is inside "jumps". The sentence begins at 21 in this text and ends two texts
    // later, so the result shows that the em does not break it.
    range->setStart_offset(a, 27);
    range->setEnd_offset(a, 27);
    ASSERT_TRUE(range->expandToSentence());
    EXPECT_EQ(range->text(), "It jumps over the dog.");
    range->setStart_offset(a, a->length());
    range->setEnd_offset(a, a->length());
    // The first step lands after the "o" of "over", the second after the "v".
    range->extend_inDirection(2, 0);  // on into the next text node
    EXPECT_EQ(range->text(), "ov");
}

TEST(DOMRange, ClonedContentsKeepThePartlySelectedElementsAroundTheCutText) {
    auto doc = book();
    DOMText* a = textOf(doc.get(), "a");
    DOMText* over = static_cast<DOMText*>(doc->getElementsByTagName("em")->item(0)->firstChild());
    DOMText* b = textOf(doc.get(), "b");
    // A fragment has no markup of its own, so its children are joined: elements with their tags,
    // other nodes as bare text.
    auto markupOf = [](DOMDocumentFragment* fragment) {
        std::string out;
        for (DOMNode* n = fragment->firstChild(); n; n = n->nextSibling())
            out += n->nodeType() == DOM_ELEMENT_NODE ? static_cast<DOMElement*>(n)->outerHTML() : n->textContent();
        return out;
    };
    struct Case {
        const char* what;
        DOMNode* startNode;
        uint64_t startOffset;
        DOMNode* endNode;
        uint64_t endOffset;
        const char* markup;
    };
    // In the first case the start text is cut at 21 and the em is copied as a shell around "ov".
    // In the second, both paragraphs are shells that keep their ids, while the text after the em
    // is held whole. In the third, the offsets count children, so only the second paragraph is
    // taken.
    const Case cases[] = {
        {"into an element", a, 21, over, 2, "It jumps <em>ov</em>"},
        {"across paragraphs", over, 1, b, 3, "<p id=\"a\"><em>ver</em> the dog.</p><p id=\"b\">Sec</p>"},
        {"whole children of the body", doc->body(), 1, doc->body(), 2, "<p id=\"b\">Second.</p>"},
        {"one text", a, 4, a, 9, "quick"},
    };
    for (const auto& c : cases) {
        auto range = doc->createRange();
        range->setStart_offset(c.startNode, c.startOffset);
        range->setEnd_offset(c.endNode, c.endOffset);
        EXPECT_EQ(markupOf(range->cloneContents().get()), c.markup) << c.what;
    }
    EXPECT_EQ(a->data(), "The quick brown fox. It jumps ") << "cloning leaves the document as it was";
}
