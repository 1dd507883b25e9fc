#pragma once
// The bound on the parts one widget reads from markup (gallery items,
// callouts, questions, answers): past kMaximumParts the rest are skipped
// unread, logged once per widget. A widget reader holds one per kind of part.

#include <cstdint>
#include <string>

class PFXHtmlReaderState;
class PFXElementReader;

class PFXWidgetPartBound {
public:
    static constexpr uint32_t kMaximumParts = 1000;

    // One more part named `what`: whether it is read.
    bool admitPart(const char* what, const PFXHtmlReaderState* state);
    uint32_t count() const noexcept { return _parts; }

    // The bound of the nearest widget reader around the current element that holds one for parts named
    // `what` (in textbook content, the reader of the layout being read); none outside such a widget.
    static PFXWidgetPartBound* boundAbove(PFXHtmlReaderState* state, const char* what);

    virtual ~PFXWidgetPartBound() = default;

protected:
    // The bound this reader keeps for parts named `what`, or none.
    virtual PFXWidgetPartBound* boundForParts(const char*) { return this; }

private:
    uint32_t _parts = 0;
};
