/*
 * Turns a PDF's outline dictionaries into a tree of entries with titles and page numbers.
 * makeWithTocParser fills one entry and then calls readChildren, which calls makeWithTocParser for
 * each child, so the tree is complete when the root is returned. The entries share one parser,
 * which limits how many are admitted and resolves page dictionaries to page numbers. A depth limit
 * and a check for repeated dictionaries end outlines that nest too far or loop.
 */
#include "app/reader/pdf/FLPdfTocEntry.h"

#include "app/reader/pdf/FLPdfTocParser.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPdfTocEntry);

Ref<FLPdfTocEntry> FLPdfTocEntry::makeWithTocParser(FLPdfTocParser* parser, Ref<GFPDFObject> dictionary,
                                                    GFPDFDocument* document, FLPdfTocEntry* parent) {
    // admitEntry is asked last, so arguments that fail the earlier tests do not reach the parser's
    // limit on entries.
    if (!parser || !dictionary || !dictionary->isDictionary() || !parser->admitEntry()) return nullptr;
    Ref<FLPdfTocEntry> entry = adopt(new FLPdfTocEntry());
    entry->_tocParser = parser;
    entry->_document = document;
    entry->_dictionary = std::move(dictionary);
    entry->_parent = parent;
    // An entry without a parent is the root of the outline, for which no title or destination is
    // read.
    if (parent) {
        entry->_depth = parent->_depth + 1;
        if (Ref<GFPDFObject> title = entry->_dictionary->objectForKey("Title"); title && title->isString())
            entry->_title = title->text();
        entry->_pageNumber = entry->_getDestination();
    }
    // Comes after the fields are set, because the children use this entry's depth, document and
    // parent chain.
    entry->readChildren();
    return entry;
}

void FLPdfTocEntry::readChildren() {
    // Keeps depths below the limit: were it 3, an entry at depth 2 would get no children.
    if (_depth + 1 >= GFPDFDocument::maximumOutlineDepth) return;
    // Siblings form a linked list, from "First" along "Next". Stopping early keeps the children
    // read so far.
    for (Ref<GFPDFObject> child = _dictionary->objectForKey("First"); child && child->isDictionary();
         child = child->objectForKey("Next")) {
        if (childDictionaryReferencesParent(child.get())) break;
        Ref<FLPdfTocEntry> entry = makeWithTocParser(_tocParser, child, _document, this);
        if (!entry) break;  // past the bound of items
        // Number 0 marks a direct dictionary and is not recorded. With siblings 5, 6 and a link
        // back to 5, the third step finds 5 in the set and the list ends with two children.
        if (int64_t number = child->objectNumber()) _childObjectNumbers.insert(number);
        _children.push_back(std::move(entry));
    }
}

FLPdfTocEntry* FLPdfTocEntry::childAtIndex(int64_t index) const {
    // A negative index or one past the end gives null.
    return index >= 0 && index < numberOfChildren() ? _children[size_t(index)].get() : nullptr;
}

bool FLPdfTocEntry::childDictionaryReferencesParent(const GFPDFObject* dictionary) const {
    // Children are matched by object number: a long sibling chain stays linear. A direct
    // dictionary cannot be reached twice.
    if (!dictionary) return false;
    if (int64_t number = dictionary->objectNumber(); number && _childObjectNumbers.count(number)) return true;
    // Starts with this entry itself, so a child that links back to its own parent or to a higher
    // ancestor is caught.
    for (const FLPdfTocEntry* up = this; up; up = up->_parent)
        if (up->_dictionary->isEqual(dictionary)) return true;
    return false;
}

int64_t FLPdfTocEntry::_pageDictionaryToPageNumber(const GFPDFObject* page) const {
    return _tocParser ? _tocParser->pageNumberForPageDictionary(page) : kNotFound;
}

// An action dictionary takes precedence over "Dest": if its kind is not "GoTo", the entry has no
// page, even when a "Dest" is present.
int64_t FLPdfTocEntry::_getDestination() const {
    Ref<GFPDFObject> destination;
    if (Ref<GFPDFObject> action = _dictionary->objectForKey("A"); action && action->isDictionary()) {
        Ref<GFPDFObject> kind = action->objectForKey("S");
        if (kind && kind->name() == "GoTo") destination = action->objectForKey("D");
    } else {
        destination = _dictionary->objectForKey("Dest");
        if (!destination) destination = _dictionary->objectForKey("D");
    }
    if (!destination || !_document) return kNotFound;
    // A name or string is looked up in the document; the result may be the destination itself or a
    // dictionary that holds it under "D".
    if (destination->isName() || destination->isString()) {
        destination = _document->lookupNamedDestination(destination.get());
        if (destination && destination->isDictionary()) destination = destination->objectForKey("D");
    }
    if (!destination) return kNotFound;
    // Some writers give a bare page index where an array belongs: read as its first element.
    Ref<GFPDFObject> first = destination->kind() == GFPDFObjectKind::Integer ? destination
                             : destination->isArray() && destination->count() > 0 ? destination->objectAtIndex(0)
                                                                                  : nullptr;
    if (!first) return kNotFound;
    // A page given as a dictionary has to be resolved by the parser; a page given as an integer is
    // handled below.
    if (first->isDictionary()) return _pageDictionaryToPageNumber(first.get());
    if (first->kind() == GFPDFObjectKind::Integer) {
        const int64_t index = first->integerValue();
        // In a document of 10 pages, index 9 becomes page 10 and index 10 is not found.
        if (index < 0 || index >= _document->pageCount()) return kNotFound;
        return index + 1;
    }
    return kNotFound;
}

void FLPdfTocEntry::obRegister(OBRegistry& r) {
    using C = FLPdfTocEntry;
    r.def<C, OBObject>("FLPdfTocEntry")
        .factory(nullptr)
        .exposed("dictionary", &C::dictionary)
        .exposed("parent", &C::parent)
        .exposed("numberOfChildren", &C::numberOfChildren)
        .exposed("title", &C::title)
        .exposed("pageNumber", &C::pageNumber)
        .exposed("childAtIndex:", &C::childAtIndex)
        .exposed("childDictionaryReferencesParent:", &C::childDictionaryReferencesParent)
        .exposed("_getDestination", &C::_getDestination);
}
