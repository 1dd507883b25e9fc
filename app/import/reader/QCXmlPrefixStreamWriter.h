/*
 * Layers prefix handling over the base writer, which keeps the stream and the depth count. Pushing
 * a state changes the names written from then on; elements already open are ended by the base
 * without regard to the state.
 */
#pragma once
// A stream writer that puts the prefixes of its current state on the elements
// and attributes it writes; states stack (one without prefixes at the bottom).

#include "app/import/reader/QCXmlStreamWriter.h"

#include <vector>

class OBRegistry;

// startElement() and writeAttribute() hide the base overloads and are not virtual. Base methods
// such as writeElementId() therefore write without the current prefixes, and the number overloads
// need a qualified call.
class QCXmlPrefixStreamWriter : public QCXmlStreamWriter {
public:
    struct State {
        std::string elementPrefix, attributePrefix;
    };
    static Ref<QCXmlPrefixStreamWriter> makeWithTextWriter(xmlTextWriterPtr writer);

    const State& pushStateWithElementPrefix(const std::string& elementPrefix, const std::string& attributePrefix);
    const State& pushElementPrefix(const std::string& e, const std::string& a) { return pushStateWithElementPrefix(e, a); }
    const State& pushStateWithSharedPrefix(const std::string& prefix) { return pushStateWithElementPrefix(prefix, prefix); }
    // Turns prefixes off until the matching popState(); it does not copy the current state.
    const State& pushState() { return pushStateWithElementPrefix({}, {}); }
    void popState();
    // The reference is into the vector and is invalid once the stack changes.
    const State& currentState() const { return _states.back(); }
    const std::string& currentElementPrefix() const { return currentState().elementPrefix; }
    const std::string& currentAttributePrefix() const { return currentState().attributePrefix; }

    bool startElement(const std::string& name) { return QCXmlStreamWriter::startElement(name, currentElementPrefix()); }
    bool addElement(const std::string& name) { return startElement(name) && endElement(); }
    bool writeAttribute(const std::string& name, const std::optional<std::string>& content) {
        return QCXmlStreamWriter::writeAttribute(name, content, currentAttributePrefix());
    }
    // "writeOneAttributeElementWithName:attributeName:content:": the element is ended even when the attribute fails.
    bool writeOneAttributeElementWithName(const std::string& name, const std::string& attributeName,
                                          const std::optional<std::string>& content);
    // The attribute takes the current prefix as well: under a shared prefix "w", name "v" and
    // content "3" give <w:v w:val="3"/>.
    bool writeValAttributeOnlyElementWithName(const std::string& name, const std::optional<std::string>& content) {
        return writeOneAttributeElementWithName(name, "val", content);
    }

    static void obRegister(OBRegistry&);

private:
    // Adds the bottom state that popState() refuses to remove.
    explicit QCXmlPrefixStreamWriter(xmlTextWriterPtr writer) : QCXmlStreamWriter(writer) { _states.emplace_back(); }
    std::vector<State> _states;
};
