#pragma once
// Find over a document's text as a reader sees it: the text nodes in document
// order, across elements, without what has no box (display: none, the head,
// scripts) once the document is laid out; white space collapsed to one space,
// and a block's edges kept as breaks no match crosses. Case-insensitive find
// compares ICU's case folding. The text is read afresh for each finder, so a
// match always names offsets inside its text nodes as they are.
#include "platform/core/OBObject.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DOMDocument;
class DOMNode;

enum WebFindOptions : uint32_t {
    WebFindCaseInsensitive = 1u << 0,
    WebFindWholeWord = 1u << 1,
    WebFindBackwards = 1u << 2,
    WebFindWrapAround = 1u << 3,
};

struct WebTextMatch {
    DOMNode* startNode;
    uint64_t startOffset;
    DOMNode* endNode;
    uint64_t endOffset;
};

class WebTextFinder {
public:
    static constexpr size_t kMaximumMatches = 100000;  // findAll stops there

    // The document (and its nodes) outlive the finder, which lives for one search.
    explicit WebTextFinder(DOMDocument* document);
    // The first match after the boundary (forward) or the last before it (backwards); with no
    // boundary, from the document's start (or its end). Wraps only when asked.
    std::optional<WebTextMatch> find(const std::string& query, uint32_t options, const DOMNode* node = nullptr, uint64_t offset = 0) const;
    std::vector<WebTextMatch> findAll(const std::string& query, uint32_t options) const;
    // The collapsed text, in UTF-16 (block breaks as newlines), for tools and tests.
    const std::u16string& text() const noexcept { return _text; }

private:
    struct Place {
        DOMNode* node;  // null for a block break
        uint64_t offset;
    };
    void collect(DOMDocument* document);
    void append(char16_t unit, DOMNode* node, uint64_t offset);
    void breakBlock();
    // The text as compared (folded when case-insensitive), with each unit's index in _text.
    std::u16string compared(const std::u16string& source, bool fold, std::vector<size_t>* origins) const;
    size_t indexOf(const DOMNode* node, uint64_t offset) const;
    bool isWholeWord(size_t start, size_t end) const;
    WebTextMatch matchAt(size_t start, size_t end) const;

    // The compared text and its units' origins, made once for each way of comparing.
    struct Compared {
        std::u16string text;
        std::vector<size_t> origins;
        bool ready = false;
    };
    const Compared& comparedText(bool fold) const;

    std::u16string _text;
    std::vector<Place> _places;  // one per unit of _text
    mutable Compared _compared[2];  // exact, folded
};
