#include "app/import/reader/PFXFallthroughReader.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXFallthroughReader);

namespace {

void passBreakState(PFXHtmlEntryMediaState* media, bool inward) {
    if (!media) return;
    if (inward)
        media->setCurrentBreakStateSameAsParent();
    else
        media->setParentBreakStateSameAsCurrent();
}

// In an XHTML document the break a paragraph owes the next block passes through the element, so
// "<p>a</p><section><p>b</p></section>" keeps its separator: in every layout when the element is
// this reader's, in the current one when another reader runs it for that layout.
void passBreakState(const PFXElementReader* reader, PFXXmlStreamReaderState* state, bool inward) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    if (!entry) return;
    if (entry->reader() != reader) {
        passBreakState(entry->currentEntryMediaState(), inward);
        return;
    }
    for (unsigned layout = 0; layout < html->orientationCount(); ++layout) {
        html->switchToOrientation(layout);
        passBreakState(entry->currentEntryMediaState(), inward);
    }
}

}  // namespace

bool PFXFallthroughReader::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    passBreakState(this, state, true);
    return true;
}

void PFXFallthroughReader::mapEndElementWithState(PFXXmlStreamReaderState* state) { passBreakState(this, state, false); }

void PFXFallthroughReader::obRegister(OBRegistry& r) {
    r.def<PFXFallthroughReader, PFXElementReader>("PFXFallthroughReader").factory([] { return Ref<OBObject>(make()); });
}
