/*
 * Keeps a private clone of the selected range; setRange drops calls that alter nothing, and
 * otherwise stores the clone and has changed post the callback.
 */
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/dom/DOMRange.h"

bool WebFrameSelection::isCaret() const { return _range && _range->collapsed(); }

namespace {

bool sameBoundaries(const DOMRange* a, const DOMRange* b) {
    if (!a || !b) return a == b;
    return a->startContainer() == b->startContainer() && a->startOffset() == b->startOffset() && a->endContainer() == b->endContainer() &&
           a->endOffset() == b->endOffset();
}

}  // namespace

void WebFrameSelection::setRange(const DOMRange* range, WebSelectionAffinity affinity) {
    // With no range the affinity does not count, so a second clear posts nothing.
    if (sameBoundaries(_range.get(), range) && (!range || affinity == _affinity)) return;
    // The clone is made before the old range is let go, so a caller may pass range() itself to
    // change only the affinity.
    _range = range ? range->cloneRange() : nullptr;
    _affinity = affinity;
    changed();
}

bool WebFrameSelection::selectWord() {
    if (!isCaret()) return false;
    Ref<DOMRange> word = _range->cloneRange();
    if (!word->expandToWord() || word->collapsed()) return false;
    setRange(word.get(), _affinity);
    return true;
}

void WebFrameSelection::changed() {
    if (_didChange) obDispatchAsync(obDispatchGetMainQueue(), _didChange);
}
