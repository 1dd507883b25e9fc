/*
 * Limits how many parts a widget takes from its markup. boundAbove climbs the open elements from
 * the current one to a reader that keeps a bound, and admitPart on that bound counts a part and
 * says whether to read it. The count lives in the bound object, so parts that find the same bound
 * share it.
 */
#include "app/import/widgets/PFXWidgetPartBound.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "platform/core/OBLog.h"

bool PFXWidgetPartBound::admitPart(const char* what, const PFXHtmlReaderState* state) {
    // Refused parts count too: part 1000 is read, part 1001 is logged and refused, and later ones
    // are refused silently. count() can therefore exceed kMaximumParts.
    if (++_parts <= kMaximumParts) return true;
    if (_parts == kMaximumParts + 1)
        PFXDrawable::importLog()->error("%s past the first %u of a widget in '%s' not read", what, kMaximumParts,
                                        state ? state->entryURI() : std::string());
    return false;
}

PFXWidgetPartBound* PFXWidgetPartBound::boundAbove(PFXHtmlReaderState* state, const char* what) {
    PFXXmlStackEntry* current = state ? state->currentXmlStackEntry() : nullptr;
    auto* content = dynamic_cast<PFQWContentState*>(state);
    // The climb starts at the parent, so the current element's own reader is not asked.
    for (const PFXXmlStackEntry* up = current ? current->parentEntry() : nullptr; up; up = up->parentEntry()) {
        PFXElementReader* reader = up->reader();
        if (auto* dual = dynamic_cast<PFQWDualReader*>(reader)) reader = dual->currentSubreaderWithState(content);
        // A holder that keeps no bound for this kind of part does not end the search; the climb
        // goes on towards the widget's element.
        if (auto* holder = dynamic_cast<PFXWidgetPartBound*>(reader))
            if (PFXWidgetPartBound* bound = holder->boundForParts(what)) return bound;
        if (state->isWidgetEntry(up)) return nullptr;  // the widget's own element: its reader holds none
    }
    return nullptr;
}
