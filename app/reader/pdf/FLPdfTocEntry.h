#pragma once
// One item of a PDF's outline, read from its dictionary: its title, the page
// its destination leads to, and its children ("First", then each "Next"). A
// chain that comes back to an item already read (a sibling, the item itself
// or an ancestor) ends there, and the walk stops at the PDF layer's bounds of
// depth and items, so a hostile outline stays finite and small.

#include "platform/core/OBObject.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFObject.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class FLPdfTocParser;

class FLPdfTocEntry : public OBObject {
public:
    static constexpr int64_t kNotFound = INT64_MAX;

    // "initWithTocParser:pdfDictionary:forDocument:parent:"; the root has no parent.
    static Ref<FLPdfTocEntry> makeWithTocParser(FLPdfTocParser* parser, Ref<GFPDFObject> dictionary,
                                                GFPDFDocument* document, FLPdfTocEntry* parent);

    GFPDFDocument* document() const noexcept { return _document; }
    GFPDFObject* dictionary() const noexcept { return _dictionary.get(); }
    FLPdfTocEntry* parent() const noexcept { return _parent; }
    FLPdfTocParser* tocParser() const noexcept { return _tocParser; }
    int64_t numberOfChildren() const noexcept { return int64_t(_children.size()); }
    FLPdfTocEntry* childAtIndex(int64_t index) const;
    const std::string& title() const noexcept { return _title; }
    // 1-based; kNotFound when the destination gives no page.
    int64_t pageNumber() const noexcept { return _pageNumber; }
    int64_t depth() const noexcept { return _depth; }

    // True when the dictionary is one of this item's children already, the item's own, or an ancestor's.
    bool childDictionaryReferencesParent(const GFPDFObject* dictionary) const;
    int64_t _pageDictionaryToPageNumber(const GFPDFObject* page) const;
    int64_t _getDestination() const;

    static void obRegister(OBRegistry&);

private:
    FLPdfTocEntry() = default;
    void readChildren();

    GFPDFDocument* _document = nullptr;
    Ref<GFPDFObject> _dictionary;
    FLPdfTocEntry* _parent = nullptr;
    FLPdfTocParser* _tocParser = nullptr;
    std::vector<Ref<FLPdfTocEntry>> _children;
    std::unordered_set<int64_t> _childObjectNumbers;
    std::string _title;
    int64_t _pageNumber = kNotFound;
    int64_t _depth = -1;  // the root's; its children are at 0
};
