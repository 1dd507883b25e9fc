/*
 * Checks the tree calls of DOM nodes on a small fixture: a body with two paragraphs, each holding
 * one text. The tests move, copy and remove nodes in it, ask for the exception codes of refused
 * calls, and follow an iterator across a removal. The last test builds its own very deep chain, to
 * run text, markup, copying and freeing at a depth where a recursive walk could exhaust the stack.
 */
#include "platform/web/dom/DOMNode.h"
#include "platform/core/OBException.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeIterator.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/dom/DOMTestSupport.h"
#include <gtest/gtest.h>

namespace {

// The Refs keep each node alive after it leaves the tree, so a test can remove a and append it
// again. Members initialise in declaration order, so doc must stay first: the others are made
// through it.
struct Tree {
    Ref<DOMDocument> doc = DOMDocument::make(nullptr, "application/xhtml+xml", false);
    Ref<DOMElement> root = doc->createElementNS_qualifiedName(std::string(DOMXHTMLNamespace), "body");
    Ref<DOMElement> a = doc->createElementNS_qualifiedName(std::string(DOMXHTMLNamespace), "p");
    Ref<DOMElement> b = doc->createElementNS_qualifiedName(std::string(DOMXHTMLNamespace), "p");
    Ref<DOMText> t1 = doc->createTextNode("Hello ");
    Ref<DOMText> t2 = doc->createTextNode("world");
    Tree() {
        doc->appendChild(root.get());
        root->appendChild(a.get());
        root->appendChild(b.get());
        a->appendChild(t1.get());
        b->appendChild(t2.get());
    }
};

}  // namespace

TEST(DOMNode, TreeCallsKeepParentsSiblingsAndText) {
    Tree t;
    EXPECT_EQ(t.root->textContent(), "Hello world");
    EXPECT_EQ(t.a->nextSibling(), t.b.get());
    EXPECT_EQ(t.b->previousSibling(), t.a.get());
    // b already sits in the tree, so this moves it instead of adding a second one.
    t.root->insertBefore_refChild(t.b.get(), t.a.get());
    EXPECT_EQ(t.root->textContent(), "worldHello ");
    Ref<DOMNode> removed = t.root->removeChild(t.a.get());
    EXPECT_EQ(removed->parentNode(), nullptr);
    EXPECT_EQ(t.root->childCount(), 1u);
    auto frag = t.doc->createDocumentFragment();
    frag->appendChild(t.a.get());
    frag->appendChild(t.doc->createTextNode("!").get());
    // Appending a fragment moves its children and leaves it empty; root then holds b, a and the
    // "!" text, the three children the copy still has at the end.
    t.root->appendChild(frag.get());
    EXPECT_EQ(t.root->textContent(), "worldHello !");
    EXPECT_FALSE(frag->hasChildNodes());
    Ref<DOMNode> copy = t.root->cloneNode(true);
    EXPECT_EQ(copy->textContent(), "worldHello !");
    t.root->setTextContent("plain");
    EXPECT_EQ(t.root->childCount(), 1u);
    EXPECT_EQ(copy->childCount(), 3u);
}

TEST(DOMNode, WrongHierarchiesRaise) {
    Tree t;
    // root is a's parent, so this would close a loop.
    EXPECT_EQ(domExceptionCodeOf([&] { t.a->appendChild(t.root.get()); }), DOM_HIERARCHY_REQUEST_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { t.t1->appendChild(t.b.get()); }), DOM_HIERARCHY_REQUEST_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { t.a->removeChild(t.t2.get()); }), DOM_NOT_FOUND_ERR);
    // t1 lies under a, not directly under root, so it cannot serve as root's reference child.
    EXPECT_EQ(domExceptionCodeOf([&] { t.root->insertBefore_refChild(t.t2.get(), t.t1.get()); }), DOM_NOT_FOUND_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { t.t1->splitText(99); }), DOM_INDEX_SIZE_ERR);
    EXPECT_EQ(domExceptionCodeOf([&] { t.a->setAttribute_value("1bad", "x"); }), DOM_INVALID_CHARACTER_ERR);
}

TEST(DOMNode, DocumentPositionsAndIterators) {
    Tree t;
    EXPECT_EQ(t.a->compareDocumentPosition(t.b.get()), DOM_DOCUMENT_POSITION_FOLLOWING);
    EXPECT_EQ(t.b->compareDocumentPosition(t.t1.get()), DOM_DOCUMENT_POSITION_PRECEDING);
    EXPECT_EQ(t.root->compareDocumentPosition(t.t2.get()), DOM_DOCUMENT_POSITION_CONTAINED_BY | DOM_DOCUMENT_POSITION_FOLLOWING);
    EXPECT_EQ(t.t2->compareDocumentPosition(t.root.get()), DOM_DOCUMENT_POSITION_CONTAINS | DOM_DOCUMENT_POSITION_PRECEDING);
    auto loose = t.doc->createElement("p");
    // Only the one bit is tested, because a disconnected result carries other bits as well.
    EXPECT_TRUE(t.a->compareDocumentPosition(loose.get()) & DOM_DOCUMENT_POSITION_DISCONNECTED);

    auto it = t.doc->createNodeIterator_whatToShow_filter_expandEntityReferences(t.root.get(), DOM_SHOW_TEXT, nullptr, false);
    EXPECT_EQ(it->nextNode().get(), t.t1.get());
    t.a->removeChild(t.t1.get());  // the reference node leaves: the iterator keeps its place
    EXPECT_EQ(it->nextNode().get(), t.t2.get());
    EXPECT_EQ(it->nextNode(), nullptr);
    // Running off the end leaves the iterator after t2, so stepping back gives t2 again.
    EXPECT_EQ(it->previousNode().get(), t.t2.get());
    it->detach();
    EXPECT_EQ(domExceptionCodeOf([&] { it->nextNode(); }), DOM_INVALID_STATE_ERR);
}

TEST(DOMNode, DeepTreesAreWalkedAndFreedWithoutRecursion) {
    auto doc = DOMDocument::make(nullptr, "application/xml", false);
    DOMNode* parent = doc.get();
    for (int i = 0; i < 300000; ++i) {
        auto e = doc->createElementNS_qualifiedName("", "d");
        parent->appendChild(e.get());
        // The raw pointer stays good after e goes out of scope, because the tree now holds the
        // element.
        parent = e.get();
    }
    parent->appendChild(doc->createTextNode("deep").get());
    EXPECT_EQ(doc->documentElement()->textContent(), "deep");
    // Each level writes 3 characters to open and 4 to close, and the text adds 4: 300000 * 7 + 4 =
    // 2100004.
    EXPECT_EQ(doc->documentElement()->outerHTML().size(), 300000u * 7 + 4);
    EXPECT_EQ(doc->documentElement()->cloneNode(true)->textContent(), "deep");
}
