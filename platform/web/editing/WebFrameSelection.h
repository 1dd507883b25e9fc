#pragma once
// A frame's selection: none, a caret (a collapsed range) or a range, with its
// affinity. It keeps its own live range, so it follows the document's
// mutations and its offsets stay inside their nodes. Every change (a new
// range, a new affinity, a clear) posts one did-change notice to the main
// queue; setting what is already there is no change.
#include "platform/core/OBObject.h"
#include <functional>

class DOMDocument;
class DOMRange;

enum class WebSelectionAffinity : int32_t { Upstream = 0, Downstream = 1 };

class WebFrameSelection {
public:
    // `didChange` runs on the main queue, once for each change.
    explicit WebFrameSelection(std::function<void()> didChange) : _didChange(std::move(didChange)) {}
    WebFrameSelection(const WebFrameSelection&) = delete;
    WebFrameSelection& operator=(const WebFrameSelection&) = delete;

    // The selection's own range (callers copy it before changing it); none when nothing is selected.
    DOMRange* range() const noexcept { return _range.get(); }
    WebSelectionAffinity affinity() const noexcept { return _affinity; }
    bool isNone() const noexcept { return !_range; }
    bool isCaret() const;
    bool isRange() const { return _range && !isCaret(); }

    // A copy of the range becomes the selection; none clears it.
    void setRange(const DOMRange* range, WebSelectionAffinity affinity = WebSelectionAffinity::Downstream);
    void clear() { setRange(nullptr); }
    // At a caret, the word around it (ICU's word rules); false when there is none.
    bool selectWord();
    // Another document came: the old one's selection ends, without a notice.
    void reset() { _range = nullptr; }

private:
    void changed();
    Ref<DOMRange> _range;
    WebSelectionAffinity _affinity = WebSelectionAffinity::Downstream;
    std::function<void()> _didChange;
};
