#pragma once
// A range between two boundary points of one document, kept in place as the
// tree changes. Offsets in text count UTF-16 code units; elsewhere children.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/web/dom/DOMTreeObserver.h"
#include <string>

class DOMDocument;
class DOMDocumentFragment;
class DOMNode;
class OBRegistry;

enum DOMRangeCompareHow : uint16_t {
    DOM_START_TO_START = 0,
    DOM_START_TO_END = 1,
    DOM_END_TO_END = 2,
    DOM_END_TO_START = 3,
};

class DOMRange : public OBObject, public DOMTreeObserver {
public:
    // Collapsed at the start of the document.
    static Ref<DOMRange> make(DOMDocument* document);
    ~DOMRange() override;

    DOMNode* startContainer() const;
    uint64_t startOffset() const;
    DOMNode* endContainer() const;
    uint64_t endOffset() const;
    bool collapsed() const;
    DOMNode* commonAncestorContainer() const;

    // An offset past the node's length raises INDEX_SIZE_ERR; a document type node
    // INVALID_NODE_TYPE_ERR; after detach, INVALID_STATE_ERR.
    void setStart_offset(DOMNode* node, uint64_t offset);
    void setEnd_offset(DOMNode* node, uint64_t offset);
    void setStartBefore(DOMNode* node);
    void setStartAfter(DOMNode* node);
    void setEndBefore(DOMNode* node);
    void setEndAfter(DOMNode* node);
    void selectNode(DOMNode* node);
    void selectNodeContents(DOMNode* node);
    void collapse(bool toStart);

    // -1, 0 or 1 for how 0–3; another document's range raises WRONG_DOCUMENT_ERR.
    int16_t compareBoundaryPoints_sourceRange(uint16_t how, const DOMRange* sourceRange) const;
    bool intersectsNode(DOMNode* node) const;
    Ref<DOMRange> cloneRange() const;
    Ref<DOMDocumentFragment> cloneContents() const;
    // The text of the text nodes inside the range.
    std::string text() const;
    // The union of the range's selection rects in its document's layout; zero without one.
    GFRect boundingBox() const;
    std::string toString() const { return text(); }
    void detach();

    // Moves the end on (direction 0) or the start back (direction 1) by `amount` characters of text.
    void extend_inDirection(uint64_t amount, int32_t direction);
    // The word or the sentence (ICU's rules) around the range's start, to its end's; false when there is none.
    bool expandToWord();
    bool expandToSentence();

    // Where the boundary (node, offset) lies from (otherNode, otherOffset): -1, 0, 1.
    static int16_t compareBoundary(const DOMNode* node, uint64_t offset, const DOMNode* otherNode, uint64_t otherOffset);

    void nodeWillBeRemoved(DOMNode* node) override;
    void nodeInserted(DOMNode* node) override;
    void characterDataReplaced(DOMCharacterData* node, uint64_t offset, uint64_t removed, uint64_t inserted) override;
    void textSplit(DOMText* original, DOMText* created, uint64_t offset) override;

    static void obRegister(OBRegistry&);

private:
    struct Boundary {
        Ref<DOMNode> node;
        uint64_t offset = 0;
    };
    explicit DOMRange(DOMDocument* document);
    void checkLive() const;
    void checkBoundary(DOMNode* node, uint64_t offset) const;
    bool expandTo(int unit);

    Ref<DOMDocument> _document;
    Boundary _start, _end;
    bool _detached = false;
};
