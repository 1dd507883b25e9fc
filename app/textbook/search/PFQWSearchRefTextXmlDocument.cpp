/*
 * Walks the reference-text document forward while the state names the id to wait for. Each match
 * is stored through the state, which answers with the next id, and the walk ends when no id is
 * left, the load is cancelled or the reader stops.
 */
#include "app/textbook/search/PFQWSearchRefTextXmlDocument.h"

#include "app/textbook/search/PFQWSearchRefTextState.h"
#include "app/textbook/search/PFQWSearchXmlReading.h"
#include "platform/core/OBString.h"

namespace {

class RefTextReading {
public:
    explicit RefTextReading(PFQWSearchRefTextState* state) : _state(state), _reader(state->streamAPI()) {}

    bool read() {
        // With no ids requested nothing is awaited, so the loop never steps the reader.
        _awaited = PFQWSearchRefTextXmlDocument::getString(_state->currentRID());
        while (_awaited && !_state->isCancelled() && step()) {
            if (pfqwIsElement(_reader, 0, "reftext")) {
                if (!pfqwVersionIsAccepted(_reader)) _state->cancelLoad();
            } else if (pfqwIsElement(_reader, 1, "rs") && !pfqwEndsElement(_reader, 1)) {
                readSection();
            }
        }
        // Reaching the end of the document with ids still unfound is no failure; their texts are
        // simply absent.
        return !_failed && !_state->isCancelled();
    }

private:
    bool step() {
        const int rc = xmlTextReaderRead(_reader);
        // The reader returns 1 for a node, 0 at the end and a negative value on error, so only the
        // last marks failure.
        if (rc < 0) _failed = true;
        return rc == 1;
    }

    void readSection() {
        std::optional<std::string> ri;
        while (_awaited && !_state->isCancelled() && step() && !pfqwEndsElement(_reader, 1)) {
            if (!pfqwIsElement(_reader, 2, "r")) continue;
            pfqwScanAttributes(_reader, {{"ri", &ri}});
            // Waiting for "b7", the read passes over "a3", stores "b7" and then waits for the next
            // id.
            if (ri && *ri == *_awaited) readText(*ri);
        }
    }

    // The awaited reference's text: empty for an empty element, else its text node (one that is not UTF-8 is passed
    // over for the next); anything else stores nothing and the read keeps waiting for the id.
    void readText(const std::string& id) {
        // Must be tested before stepping, because an empty element has no end node and the step
        // would leave it.
        if (xmlTextReaderIsEmptyElement(_reader) == 1) return store(id, {});
        while (step()) {
            const int type = xmlTextReaderNodeType(_reader);
            // Text sits at depth 3, below "reftext" at 0, "rs" at 1 and "r" at 2.
            if (xmlTextReaderDepth(_reader) != 3 || (type != XML_READER_TYPE_TEXT && type != XML_READER_TYPE_SIGNIFICANT_WHITESPACE))
                return;
            const xmlChar* value = xmlTextReaderConstValue(_reader);
            // Copied because the reader owns the value and may release it on the next read.
            std::string text = value ? reinterpret_cast<const char*>(value) : "";
            if (obIsValidUTF8(text)) return store(id, std::move(text));
        }
    }

    void store(const std::string& id, std::string text) {
        // After the last id this becomes none, which ends both reading loops.
        _awaited = PFQWSearchRefTextXmlDocument::getString(_state->addRefText_forRID(std::move(text), id));
    }

    PFQWSearchRefTextState* _state;
    xmlTextReaderPtr _reader;
    std::optional<std::string> _awaited;
    bool _failed = false;
};

}  // namespace

std::optional<std::string> PFQWSearchRefTextXmlDocument::getString(const std::string* id) {
    return id ? pfqwASCIIString(*id) : std::nullopt;
}

bool PFQWSearchRefTextXmlDocument::readWithState(PFQWSearchRefTextState* state) {
    if (!state || !state->streamAPI()) return false;
    return RefTextReading(state).read();
}
