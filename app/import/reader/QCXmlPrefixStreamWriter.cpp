/*
 * Manages the stack of prefix pairs and writes elements that carry a single attribute.
 */
#include "app/import/reader/QCXmlPrefixStreamWriter.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(QCXmlPrefixStreamWriter);

Ref<QCXmlPrefixStreamWriter> QCXmlPrefixStreamWriter::makeWithTextWriter(xmlTextWriterPtr writer) {
    return adopt(new QCXmlPrefixStreamWriter(writer));
}

const QCXmlPrefixStreamWriter::State& QCXmlPrefixStreamWriter::pushStateWithElementPrefix(const std::string& elementPrefix,
                                                                                          const std::string& attributePrefix) {
    // The strings are copied into a State before the vector grows, so the arguments may come from
    // the current state. The returned reference holds until the next push or pop.
    _states.push_back({elementPrefix, attributePrefix});
    return _states.back();
}

void QCXmlPrefixStreamWriter::popState() {
    // The bottom state stays, so currentState() has an element to return.
    if (_states.size() > 1) _states.pop_back();
}

bool QCXmlPrefixStreamWriter::writeOneAttributeElementWithName(const std::string& name, const std::string& attributeName,
                                                               const std::optional<std::string>& content) {
    if (!startElement(name)) return false;
    // Missing content counts as success and leaves the attribute out, whereas writeAttribute()
    // would write an empty value.
    const bool written = !content || writeAttribute(attributeName, content);
    return endElement() && written;
}

void QCXmlPrefixStreamWriter::obRegister(OBRegistry& r) {
    r.def<QCXmlPrefixStreamWriter, QCXmlStreamWriter>("QCXmlPrefixStreamWriter").factory(nullptr);
}
