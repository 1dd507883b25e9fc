/*
 * Drives one element through two subreaders, one for the flow layout and one for the paginated
 * layout. The start makes both subreaders, then for each layout makes it current, runs its
 * subreader and records in the entry whether that layout processes the element. The end visits the
 * layouts in the same order, but leaves out the flow subreader when the flow layout took the
 * element by an override. The flags set at the start are what the end goes by, so both calls must
 * reach the same reader object.
 */
#include "app/import/textbook/PFQWDualReader.h"

#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXClassMapDelegatingReader.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/textbook/PFQWAnchoredDrawable.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDualShapeWithText.h"
#include "app/import/textbook/PFQWNormal.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <string_view>

OB_REGISTERS(PFQWDualReader);

namespace {

// By the C++ class: a generic reader wrapped for both layouts has no runtime class to ask.
template <class Reader>
bool isReaderOf(const PFXElementReader* reader) {
    // A null reader gives false, so callers can pass the result of a missing entry straight in.
    return dynamic_cast<const Reader*>(reader) != nullptr;
}

}  // namespace

// Both subreaders are set together, so a flow subreader alone tells that the work is done. A class
// given directly wins over a class name; with neither, both stay null, and the start then returns
// false and the end does nothing.
void PFQWDualReader::makeSubreaders() {
    if (_flowSubreader) return;
    if (subreaderClass()) {
        _flowSubreader = subreaderClass()();
        _paginatedSubreader = subreaderClass()();
    } else if (subreaderClassName()) {
        _flowSubreader = PFXClassMapDelegatingReader::readerOfClassNamed(subreaderClassName());
        _paginatedSubreader = PFXClassMapDelegatingReader::readerOfClassNamed(subreaderClassName());
        // Until that reader is there the element falls through, in both layouts alike.
        _standIn = !_flowSubreader || !_paginatedSubreader;
        // One missing reader is enough to replace both, so the two layouts never read the same
        // element by different rules.
        if (_standIn) {
            _flowSubreader = PFXFallthroughReader::make();
            _paginatedSubreader = PFXFallthroughReader::make();
        }
    }
}

// Asked for the flow layout alone, once its subreader or the placement has said no. A parent read
// by PFQWNormal takes the element as it is; a grandparent read by it takes only a text box whose
// widget type is "title". Each yes sets _overridden, which keeps the end from running the flow
// subreader.
bool PFQWDualReader::flowTakesRefusedElement(PFQWStackEntry* entry) {
    const PFXXmlStackEntry* parent = entry->parentEntry();
    if (isReaderOf<PFQWNormal>(parent ? parent->reader() : nullptr)) {
        _overridden = true;  // directly in the normal part of an anchored object
        return true;
    }
    const PFXXmlStackEntry* grandparent = parent ? parent->parentEntry() : nullptr;
    if (!isReaderOf<PFQWNormal>(grandparent ? grandparent->reader() : nullptr)) return false;
    // A widget's title text box in the normal part becomes the gutter title in the flow layout.
    const char* type = entry->xmlValueForAttribute("data-widget-object-type");
    // The type is tested for null before the comparison, since a string_view must not be built
    // from a null pointer.
    const bool title = dynamic_cast<PFQWDualShapeWithText*>(entry->reader()) && type && std::string_view(type) == "title";
    _overridden = title;
    _gutterTitleShape = title;
    return title;
}

PFXElementReader* PFQWDualReader::currentSubreaderWithState(const PFQWContentState* state) const {
    if (!state) return nullptr;
    if (state->paginatedIsCurrent()) return _paginatedSubreader.get();
    return state->flowIsCurrent() ? _flowSubreader.get() : nullptr;
}

// The answer is whether a subreader accepted the element, not whether a layout processes it. If
// both accept but the placement refuses both, the two flags are false and the answer is still
// true.
bool PFQWDualReader::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFQWStackEntry* entry = content ? content->currentStackEntry() : nullptr;
    makeSubreaders();
    if (!entry || !_flowSubreader) return false;
    bool answer = false;
    // One layout's start; the element's anchors go to that layout's body.
    auto start = [&](PFXElementReader* subreader, PFQWEntryOrientationState* layout, bool flow) {
        const bool accepted = subreader->mapStartElementWithState(content);
        bool processed = accepted && (_standIn || shouldImportInCurrentLayoutWithState(content));
        if (flow && !processed) processed = flowTakesRefusedElement(entry);
        layout->setProcessOrientation(processed);
        // Runs after the flag is set, and only for a layout that processes the element within the
        // body.
        if (processed && content->inBody()) content->setCfiPathForCurrentStorage();
        answer = answer || accepted;
    };
    // The layout has to be current before its subreader starts, because the placement question and
    // the storage calls refer to the current layout. A layout that can't be made current is passed
    // over and its flag is left as it was.
    if (content->setFlowAsCurrent()) start(_flowSubreader.get(), entry->flowState(), true);
    if (content->setPaginatedAsCurrent()) start(_paginatedSubreader.get(), entry->paginatedState(), false);
    return answer;
}

namespace {

constexpr const char* kPresentationId = "p";

RVWPStorage* currentStorage(PFQWContentState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    return media ? media->storage().get() : nullptr;
}

}  // namespace

// The paginated subreader gets its end whenever its layout can be made current; overrides concern
// the flow layout alone. A gutter title hands over its storage in place of the flow subreader's
// end.
void PFQWDualReader::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    if (!content || !_flowSubreader) return;
    if (content->setFlowAsCurrent()) {
        if (_gutterTitleShape)
            giveGutterTitleStorage(content);
        else if (!_overridden)
            _flowSubreader->mapEndElementWithState(content);
    }
    if (content->setPaginatedAsCurrent()) _paginatedSubreader->mapEndElementWithState(content);
}

// The collector is looked up by the current layout's storage; without a state or a collector no
// hint is added.
void PFQWDualReader::addLineBreakHintWithState(PFQWContentState* state) {
    if (PFQWHintCollector* collector = state ? state->hintCollectorOfStorage(currentStorage(state)) : nullptr)
        collector->addLineBreakHintWithPresentationId(kPresentationId);
}

// Climbs from the parent entry to the nearest one read by an anchored drawable and stops there, so
// with nested anchored objects the innermost gets the title. Without one, or without a media
// state, nothing is handed over. The flow layout must be current, since the storage comes from the
// current media state.
void PFQWDualReader::giveGutterTitleStorage(PFQWContentState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    for (const PFXXmlStackEntry* up = entry ? entry->parentEntry() : nullptr; up && media; up = up->parentEntry()) {
        auto* anchored = dynamic_cast<PFQWAnchoredDrawable*>(up->reader());
        if (!anchored) continue;
        anchored->setGutterTitleStorage(media->storage());
        return;
    }
}

void PFQWDualReader::obRegister(OBRegistry& r) {
    r.protocol("PFQWDualReader");
    r.def<PFQWDualReader, PFXElementReader>("PFQWDualReader").adopts("PFQWDualReader").factory(nullptr);
}
