#pragma once
// Walks the text of a document range one text run at a time, as the screen
// reader reads it: each step answers the range of one text node's part inside
// the range (scripts, styles and the head are skipped). Also converts between
// markers and character positions: a position counts the UTF-16 units of the
// read text before it, from the start of the document.
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"
#include "platform/web/dom/DOMRange.h"

#include <cstdint>
#include <string>

class DOMDocument;
class DOMNode;
class DOMRange;
class OBRegistry;
class WebAccessibilityTextMarker;

class WebTextIterator : public OBObject {
public:
    // Text runs are walked at most this many nodes far, so a huge document costs a bounded amount.
    static constexpr size_t kMaximumNodes = 1u << 20;

    // Over a copy of the range; none without one.
    static Ref<WebTextIterator> makeWithRange(DOMRange* range);
    // Over the text laid out inside the rectangle (document coordinates): only runs whose boxes meet it.
    static Ref<WebTextIterator> makeForRect(DOMDocument* document, GFRect rect);

    bool atEnd() const noexcept { return !_current; }
    // The current run's range; none at the end.
    Ref<DOMRange> currentRange() const { return _current; }
    std::string currentText() const;
    void advance();

    // The position of a marker; the not-found value once its node is gone.
    static int64_t positionForMarker(WebAccessibilityTextMarker* marker);
    // The range of the characters (location, length) in the document's read text; none past its end.
    static Ref<DOMRange> rangeForCharacters(DOMDocument* document, OBRange characters);

    static void obRegister(OBRegistry&);

private:
    WebTextIterator() = default;
    // The first run at or after the node that holds text inside the range (and the rectangle).
    void settle(DOMNode* from);

    Ref<DOMRange> _range;
    Ref<DOMRange> _current;
    Weak<DOMNode> _at;
    GFRect _rect{};
    bool _inRect = false;
    size_t _walked = 0;
};
