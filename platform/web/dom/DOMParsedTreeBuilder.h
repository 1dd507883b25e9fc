#pragma once
// Builds a new document's tree from a parser's events, in document order: an element
// opened takes the nodes that follow until it is closed. Each open node's children are
// gathered on one stack and moved in once, at its close (one allocation, no renumbering,
// no checks or notices: the tree is new and nobody observes it yet). Bounded in nodes and
// nesting; past a bound nothing more is added and the error says which.
#include "platform/core/OBObject.h"
#include <cstddef>
#include <vector>

class DOMDocument;
class DOMElement;
class DOMNode;
class OBError;

class DOMParsedTreeBuilder {
public:
    explicit DOMParsedTreeBuilder(DOMDocument* document);
    ~DOMParsedTreeBuilder();
    DOMParsedTreeBuilder(const DOMParsedTreeBuilder&) = delete;
    DOMParsedTreeBuilder& operator=(const DOMParsedTreeBuilder&) = delete;

    // A node under the innermost open element (or the document); false past a bound.
    bool append(Ref<DOMNode> node);
    // An element that takes what follows until closeElement.
    bool openElement(Ref<DOMElement> element);
    void closeElement();
    // Closes every open element: the tree is whole.
    void finish();

    size_t openElementCount() const noexcept { return _open.size() - 1; }
    const Ref<OBError>& error() const noexcept { return _error; }
    bool failed() const noexcept { return bool(_error); }
    // Stops the build with an error of the builder's domain.
    void fail(int64_t code, const char* message);

private:
    struct Open {
        DOMNode* node;
        size_t firstChild;  // where its children start in _pending
    };
    void close();

    std::vector<Open> _open;
    std::vector<Ref<DOMNode>> _pending;
    size_t _nodes = 0;
    Ref<OBError> _error;
};
