/*
 * Each element start takes its number from Counters, is looked up in the element table and, if
 * bound, gets a new reader pushed on the state, which may accept or decline it. An accepted
 * element is closed by the endElement lambda. Unbound, refused and declined ones are consumed
 * whole by skipSubtreeWithStream, so the main loop never meets their end tags. The state's reader
 * stack and the counters must therefore open and close together on each path.
 */
#include "app/import/reader/PFXStreamReader.h"

#include "app/import/reader/PFXCommon.h"
#include "app/import/reader/PFXElementReaderDictionary.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <vector>

OB_REGISTERS(PFXStreamReader);

namespace {

constexpr int kElement = XML_READER_TYPE_ELEMENT;
constexpr int kEndElement = XML_READER_TYPE_END_ELEMENT;

// CDATA sections have a node type of their own that is not listed here, so they neither reach the
// text reader nor use up a number.
bool isText(int type) {
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_WHITESPACE ||
           type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
}

// Counts a text node's bytes: always against the document's limit, and into the
// state's total when it counts text. False once the limit is passed.
bool countText(xmlTextReaderPtr stream, PFXXmlStreamReaderState* state) {
    const int length = xmlStrlen(xmlTextReaderConstValue(stream));
    if (state->shouldCountText()) state->incrementTextReadBy(length);
    return state->addSubstitutedTextBytes(uint64_t(length));
}

// The child counters of the open elements, by depth.
class Counters {
public:
    // An element opening at `depth`: its index among its parent's children.
    uint64_t openElement(int depth) {
        // Cut back to the ancestors' counters, one per open element above this one.
        _counters.resize(size_t(depth));
        uint64_t index = 0;
        if (depth > 0) {
            uint64_t& parent = _counters[size_t(depth) - 1];
            // Elements take the next even number: 2 after a text run at 1, but 4 after an element
            // at 2 with no text between.
            parent = (parent % 2) ? parent + 1 : parent + 2;
            index = parent;
        }
        _counters.push_back(0);
        return index;
    }
    unsigned textRun(int depth) {
        if (depth < 1 || _counters.empty()) return 1;
        uint64_t& counter = _counters.back();
        // Only an even counter moves, so text nodes with no element between them share one odd
        // number.
        if (counter % 2 == 0) ++counter;
        return unsigned(counter);
    }
    void close() {
        if (!_counters.empty()) _counters.pop_back();
    }
    std::string pathTo(int depth) const {
        // The element's own child counter lies past `depth` and stays out: counters 4, 2, 0 at
        // depth 2 give the steps 4 and 2, and the root gets none.
        return PFXCommon::cfiPathToNodeWithDepth(std::min(size_t(depth), _counters.size()), _counters.data());
    }

private:
    std::vector<uint64_t> _counters;
};

}  // namespace

bool PFXStreamReader::skipSubtreeWithStream(xmlTextReaderPtr stream, int endNodeType, PFXXmlStreamReaderState* state) {
    if (!stream) return false;
    const int type = xmlTextReaderNodeType(stream);
    // An empty element has no end tag, and waiting for one would run on into its siblings.
    if (type == endNodeType || (type == kElement && xmlTextReaderIsEmptyElement(stream) == 1)) return true;
    const int depth = xmlTextReaderDepth(stream);
    for (;;) {
        const int result = xmlTextReaderRead(stream);
        if (result != 1) return result == 0;
        const int next = xmlTextReaderNodeType(stream);
        if (state && isText(next) && !countText(stream, state)) return false;
        // The depth must match too, because nested elements send end nodes of the same type.
        if (next == endNodeType && xmlTextReaderDepth(stream) == depth) return true;
    }
}

bool PFXStreamReader::readWithElementReaders(PFXElementReaderDictionary* readers, PFXTextReaderClass textReader,
                                             PFXProcessingInstructionReaderClass piReader, PFXXmlStreamReaderState* state) {
    xmlTextReaderPtr stream = state ? state->streamAPI() : nullptr;
    if (!stream) return false;
    Counters counters;
    auto endElement = [&] {
        // The reader is told before it is popped, so it is still the state's current one during
        // the call.
        if (PFXElementReader* reader = state->currentReader()) reader->mapEndElementWithState(state);
        state->popReader();
        counters.close();
    };
    for (;;) {
        const int result = xmlTextReaderRead(stream);
        if (result == 0) break;
        if (result < 0) return false;
        const int depth = xmlTextReaderDepth(stream);
        const int type = xmlTextReaderNodeType(stream);
        if (type == kElement) {
            counters.openElement(depth);
            const xmlChar* ns = state->namespaceCheck() ? xmlTextReaderConstNamespaceUri(stream) : BAD_CAST "";
            PFXElementReaderInfo* info =
                readers ? readers->elementInfoForElementName(xmlTextReaderConstLocalName(stream), ns) : nullptr;
            PFXElementReaderClass mappingClass = info ? info->mappingClass() : nullptr;
            if (!mappingClass) {
                const bool passed = skipSubtreeWithStream(stream, kEndElement, state);
                counters.close();
                if (!passed) return false;
            } else {
                Ref<PFXElementReader> reader = mappingClass();
                const bool empty = xmlTextReaderIsEmptyElement(stream) == 1;
                // A refused push shows only in the stack depth, and popping after one would remove
                // the parent's reader.
                const size_t depthBefore = state->stackDepth();
                state->pushReader_elementInfo_cfiPath(reader, info, counters.pathTo(depth));
                const bool pushed = state->stackDepth() > depthBefore;
                if (!pushed || !reader->mapStartElementWithState(state)) {
                    if (!skipSubtreeWithStream(stream, kEndElement, state)) return false;
                    if (pushed) state->popReader();
                    counters.close();
                } else if (empty) {
                    // libxml2 sends no end node for an empty element, so it is closed here.
                    endElement();
                }
            }
        } else if (isText(type)) {
            if (textReader) {
                // The reader gets the node before it is counted, so the run that passes the limit
                // is still delivered.
                textReader(stream, counters.textRun(depth), state);
                if (!countText(stream, state)) return false;
            } else if (!state->addSubstitutedTextBytes(uint64_t(xmlStrlen(xmlTextReaderConstValue(stream))))) {
                return false;
            }
        } else if (type == XML_READER_TYPE_ENTITY) {
            if (!skipSubtreeWithStream(stream, XML_READER_TYPE_END_ENTITY, state)) return false;
        } else if (type == XML_READER_TYPE_PROCESSING_INSTRUCTION) {
            if (piReader) piReader(stream, state);
        } else if (type == kEndElement) {
            endElement();
        }
        if (state->isCancelled()) break;
    }
    // A pass that ends early, by error, limit or cancelling, does not unwind the stack, so readers
    // of open elements can still be on it.
    return !state->isCancelled();
}

void PFXStreamReader::obRegister(OBRegistry& r) { r.def<PFXStreamReader, OBObject>("PFXStreamReader").factory(nullptr); }
