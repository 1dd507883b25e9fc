/*
 * Keeps a sorted list of wanted ids and a position in it that moves forward as the reader delivers
 * texts. Storing a text and advancing are one call, whose result tells the reader what to wait for
 * next.
 */
#include "app/textbook/search/PFQWSearchRefTextState.h"

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/OBString+UnicharAdditions.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(PFQWSearchRefTextState);

Ref<PFQWSearchRefTextState> PFQWSearchRefTextState::makeWithEntry_searchArray_inArchive_documentRoot(
    std::string_view entry, std::vector<std::string> ids, Ref<PFXEntryArchive> archive, HXDocumentRoot* root) {
    Ref<PFQWSearchRefTextState> state = adopt(new PFQWSearchRefTextState());
    state->openEntry(entry, std::move(archive));
    state->_link.setDocumentRoot(root);
    // The reader goes through the document once, so the ids must follow its order: "b7", "a3"
    // becomes "a3", "b7".
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return obCaseInsensitiveLess(a, b); });
    state->_texts.reserve(ids.size());
    state->_ids = std::move(ids);
    return state;
}

const std::string* PFQWSearchRefTextState::incrementFromRID(const std::string& id) {
    // The match is exact, case included, and an id other than the current one leaves the position
    // alone.
    if (const std::string* current = currentRID(); current && *current == id) ++_current;
    return currentRID();
}

const std::string* PFQWSearchRefTextState::addRefText_forRID(std::string text, const std::string& id) {
    // The text is stored even if the id is not the current one, and replaces an earlier text for
    // it.
    _texts[id] = std::move(text);
    return incrementFromRID(id);
}

HXDocumentRoot* PFQWSearchRefTextState::hxDocumentRoot() const {
    return static_cast<HXDocumentRoot*>(_link.documentRoot().get());
}

void PFQWSearchRefTextState::switchReadToGetCfi() {
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    // Without a root or properties the entry stays as it was, yet the position still returns to
    // the first id.
    if (properties) switchEntryTo(properties->searchIndexEntry());
    _current = 0;
}

void PFQWSearchRefTextState::obRegister(OBRegistry& r) {
    using C = PFQWSearchRefTextState;
    r.def<C, PFXXmlStreamReaderState>("PFQWSearchRefTextState")
        .exposed("isCancelled", &C::isCancelled)
        .exposed("hxDocumentRoot", &C::hxDocumentRoot)
        .property("loadDelegate", &C::loadDelegate, &C::setLoadDelegate)
        .exposed("switchReadToGetCfi", &C::switchReadToGetCfi);
}
