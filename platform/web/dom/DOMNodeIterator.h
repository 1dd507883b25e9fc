#pragma once
// Walks the nodes under a root in document order, showing those whose type
// is in `whatToShow`; a node filter (a DOMNodeFilter object) may accept (1),
// reject (2) or skip (3) each. The reference node follows removals.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMTreeObserver.h"

class DOMNode;
class OBRegistry;

inline constexpr uint32_t DOM_SHOW_ALL = 0xFFFFFFFF;
inline constexpr uint32_t DOM_SHOW_ELEMENT = 0x1;
inline constexpr uint32_t DOM_SHOW_TEXT = 0x4;
inline constexpr uint32_t DOM_SHOW_COMMENT = 0x80;

enum DOMNodeFilterAnswer : int16_t { DOM_FILTER_ACCEPT = 1, DOM_FILTER_REJECT = 2, DOM_FILTER_SKIP = 3 };

// What a node iterator asks of its filter.
class DOMNodeFilter {
public:
    virtual ~DOMNodeFilter() = default;
    virtual int16_t acceptNode(DOMNode* node) = 0;
};

class DOMNodeIterator : public OBObject, public DOMTreeObserver {
public:
    static Ref<DOMNodeIterator> make(DOMNode* root, uint32_t whatToShow, OBObject* filter);
    ~DOMNodeIterator() override;

    DOMNode* root() const noexcept { return _root.get(); }
    uint32_t whatToShow() const noexcept { return _whatToShow; }
    DOMNode* referenceNode() const noexcept { return _reference.get(); }
    bool pointerBeforeReferenceNode() const noexcept { return _beforeReference; }
    // After detach both raise INVALID_STATE_ERR.
    Ref<DOMNode> nextNode();
    Ref<DOMNode> previousNode();
    void detach();

    void nodeWillBeRemoved(DOMNode* node) override;
    static void obRegister(OBRegistry&);

private:
    DOMNodeIterator(DOMNode* root, uint32_t whatToShow, OBObject* filter);
    bool accepts(DOMNode* node) const;

    Ref<DOMNode> _root;
    uint32_t _whatToShow;
    Ref<OBObject> _filter;
    Ref<DOMNode> _reference;
    bool _beforeReference = true;
    bool _detached = false;
};
