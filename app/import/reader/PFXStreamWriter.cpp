/*
 * Wraps libxml2's text writer calls so that each answers true or false, with a null stream giving
 * false. These static steps act on the stream directly and bypass the counting writer behind the
 * instance methods, so an element opened here is missing from currentDepth and is not closed by
 * endElementsToBase.
 */
#include "app/import/reader/PFXStreamWriter.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXStreamWriter);

namespace {

// libxml2 takes a null prefix as none, but would put a colon before the name for an empty one. The
// pointer borrows from `text` and is good only while that string lives.
const xmlChar* orNull(const std::string& text) { return text.empty() ? nullptr : BAD_CAST text.c_str(); }

}  // namespace

Ref<PFXStreamWriter> PFXStreamWriter::makeWithTextWriter(xmlTextWriterPtr writer) {
    return adopt(new PFXStreamWriter(writer));
}

bool PFXStreamWriter::startElementInStream(xmlTextWriterPtr stream, const std::string& name, const std::string& prefix,
                                           const char* ns) {
    // libxml2 answers with a byte count or -1, so zero is still a success.
    return stream && xmlTextWriterStartElementNS(stream, orNull(prefix), BAD_CAST name.c_str(), BAD_CAST ns) >= 0;
}

bool PFXStreamWriter::endElementInStream(xmlTextWriterPtr stream) {
    return stream && xmlTextWriterEndElement(stream) >= 0;
}

bool PFXStreamWriter::writeStringToStream(xmlTextWriterPtr stream, const std::string& text) {
    // libxml2 escapes markup characters such as "<" and "&" here.
    return stream && xmlTextWriterWriteString(stream, BAD_CAST text.c_str()) >= 0;
}

bool PFXStreamWriter::writeAttributeToStream(xmlTextWriterPtr stream, const std::string& name,
                                             const std::string& content, const std::string& prefix, const char* ns) {
    return stream && xmlTextWriterWriteAttributeNS(stream, orNull(prefix), BAD_CAST name.c_str(), BAD_CAST ns,
                                                   BAD_CAST content.c_str()) >= 0;
}

bool PFXStreamWriter::writeNamespaceToStream(xmlTextWriterPtr stream, const std::string& prefix, const std::string& uri) {
    // The declaration goes out as an ordinary attribute: the prefix "epub" gives the name
    // "xmlns:epub", an empty one the default "xmlns".
    return writeAttributeToStream(stream, prefix.empty() ? "xmlns" : "xmlns:" + prefix, uri);
}

bool PFXStreamWriter::writeAnchorTargetToStream(xmlTextWriterPtr stream, const std::string& identifier) {
    return startElementInStream(stream, "span") && writeAttributeToStream(stream, "id", identifier) &&
           endElementInStream(stream);
}

void PFXStreamWriter::obRegister(OBRegistry& r) {
    r.def<PFXStreamWriter, OBObject>("PFXStreamWriter")
        .exposed("contentAdded", &PFXStreamWriter::contentAdded)
        .exposed("endElement", &PFXStreamWriter::endElement)
        .exposed("endElementsToBase", &PFXStreamWriter::endElementsToBase)
        .factory(nullptr);
}
