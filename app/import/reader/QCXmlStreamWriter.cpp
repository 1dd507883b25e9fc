/*
 * Wraps libxml2's text writer with a depth count and turns its negative results into false. The
 * typed attribute methods format their value and end in the one string overload, which holds the
 * open-element check. The static functions make a text writer over memory or a zip entry and later
 * finish it; a QCXmlStreamWriter only borrows it in between. Attributes must follow startElement()
 * before any text or child element.
 */
#include "app/import/reader/QCXmlStreamWriter.h"

#include "app/import/reader/QCXmlEnumMap.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream+XML.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <atomic>
#include <cstdio>

OB_REGISTERS(QCXmlStreamWriter);

namespace {

// Shared by all writers in the process, so generated ids run on from one document to the next
// until resetElementIds().
std::atomic<uint64_t> gElementIds{0};

// libxml2 takes null as "no prefix". The pointer belongs to the argument and lasts no longer than
// it.
const xmlChar* orNull(const std::string& text) { return text.empty() ? nullptr : BAD_CAST text.c_str(); }

// Output callback for libxml2: the return value is the number of bytes taken, here the full
// length.
int appendToData(void* context, const char* buffer, int length) {
    static_cast<OBData*>(context)->append(reinterpret_cast<const uint8_t*>(buffer), size_t(length));
    return length;
}

// The data belongs to the caller, so closing the buffer has nothing to release.
int closeNothing(void*) { return 0; }

}  // namespace

Ref<QCXmlStreamWriter> QCXmlStreamWriter::makeWithTextWriter(xmlTextWriterPtr writer) {
    return adopt(new QCXmlStreamWriter(writer));
}

bool QCXmlStreamWriter::startElement(const std::string& name, const std::string& prefix, const char* ns) {
    // State changes only after libxml2 accepts the element, so a failed start needs no matching
    // end.
    if (!_stream || xmlTextWriterStartElementNS(_stream, orNull(prefix), BAD_CAST name.c_str(), BAD_CAST ns) < 0) return false;
    _contentAdded = true;
    ++_depth;
    return true;
}

bool QCXmlStreamWriter::endElement() {
    // Depth rises only on a successful start, so a depth above 0 also means that the stream is not
    // null.
    if (_depth == 0 || xmlTextWriterEndElement(_stream) < 0) return false;
    --_depth;
    return true;
}

bool QCXmlStreamWriter::endElementsToBase() {
    while (_depth > 0)
        if (!endElement()) return false;
    return true;
}

bool QCXmlStreamWriter::writeString(const std::string& text) {
    if (!_stream || xmlTextWriterWriteString(_stream, BAD_CAST text.c_str()) < 0) return false;
    // Empty text succeeds but does not count as content.
    if (!text.empty()) _contentAdded = true;
    return true;
}

bool QCXmlStreamWriter::writeAttribute(const std::string& name, const std::optional<std::string>& content,
                                       const std::string& prefix, const char* ns) {
    // This only checks that some element is open; once its start tag has been closed by content,
    // libxml2 refuses the attribute and the result is false.
    if (_depth == 0) return false;
    const std::string value = content.value_or(std::string());
    return xmlTextWriterWriteAttributeNS(_stream, orNull(prefix), BAD_CAST name.c_str(), BAD_CAST ns,
                                         BAD_CAST value.c_str()) >= 0;
}

bool QCXmlStreamWriter::writeAttribute(const std::string& name, long content, const std::string& prefix, const char* ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", content);
    return writeAttribute(name, std::optional<std::string>(text), prefix, ns);
}

bool QCXmlStreamWriter::writeAttributeBool(const std::string& name, bool content, const std::string& prefix, const char* ns) {
    return writeAttribute(name, std::optional<std::string>(content ? "1" : "0"), prefix, ns);
}

bool QCXmlStreamWriter::writeAttributeEnum(const std::string& name, int content, const QCXmlEnumMap* map,
                                           const std::string& prefix, const char* ns) {
    // Without a map, or for a value it does not hold, the attribute is still written, with an
    // empty value.
    const char* text = map ? map->stringForValue(content) : nullptr;
    return writeAttribute(name, text ? std::optional<std::string>(text) : std::nullopt, prefix, ns);
}

bool QCXmlStreamWriter::writeAttribute(const std::string& name, double content, const std::string& prefix, const char* ns) {
    char text[64];
    // Six significant digits are kept: 2.5 gives "2.5" and 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", content);
    return writeAttribute(name, std::optional<std::string>(text), prefix, ns);
}

bool QCXmlStreamWriter::writeElementId(const std::optional<std::string>& identifier) {
    // The number is taken before the write, so a refused write still uses one up.
    return writeAttribute("id", identifier ? *identifier : "b" + std::to_string(++gElementIds));
}

bool QCXmlStreamWriter::writeNamespace(const std::string& prefix, const std::string& uri) {
    // Declarations go out as ordinary attributes, with an empty prefix giving the default
    // namespace, so they need an open start tag.
    return writeAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, std::optional<std::string>(uri));
}

bool QCXmlStreamWriter::writeDtd(const std::string& name, const char* pubid, const char* sysid, const char* subset) {
    if (!_stream) return false;
    xmlTextWriterSetIndent(_stream, 1);
    const bool written = xmlTextWriterWriteDTD(_stream, BAD_CAST name.c_str(), BAD_CAST pubid, BAD_CAST sysid, BAD_CAST subset) >= 0;
    // Indentation is switched off again so that no whitespace is added between the elements that
    // follow.
    xmlTextWriterSetIndent(_stream, 0);
    return written;
}

bool QCXmlStreamWriter::writeAnchorTarget(const std::string& name) {
    if (!startElement("span")) return false;
    const bool written = writeAttribute("id", std::optional<std::string>(name));
    return endElement() && written;
}

void QCXmlStreamWriter::resetElementIds() { gElementIds = 0; }

xmlTextWriterPtr QCXmlStreamWriter::createXmlTextWriterWithContext(OBData* data) {
    if (!data) return nullptr;
    return createXmlTextWriterWithBuffer(xmlOutputBufferCreateIO(appendToData, closeNothing, data, nullptr));
}

xmlTextWriterPtr QCXmlStreamWriter::createXmlTextWriterAtEntry(const std::string& entry, SFUZipOutputStream* stream,
                                                               bool compressed) {
    // The entry must be begun before the writer exists, because the writer's output goes into the
    // stream's current entry.
    if (!stream || !stream->beginUnknownSizeEntryWithName_isCompressed(entry, compressed)) return nullptr;
    return createXmlTextWriterWithBuffer(
        xmlOutputBufferCreateIO(SFUZipOutputStreamXMLWrite, SFUZipOutputStreamXMLClose, stream, nullptr));
}

xmlTextWriterPtr QCXmlStreamWriter::createXmlTextWriterWithBuffer(xmlOutputBufferPtr buffer) {
    if (!buffer) return nullptr;
    xmlTextWriterPtr writer = xmlNewTextWriter(buffer);  // owns the buffer from here
    if (!writer) {
        // Ownership passes only on success, so here the buffer must be closed by hand; below,
        // freeing the writer closes it too.
        xmlOutputBufferClose(buffer);
        return nullptr;
    }
    if (xmlTextWriterStartDocument(writer, "1.0", "UTF-8", "yes") < 0) {
        xmlFreeTextWriter(writer);
        return nullptr;
    }
    return writer;
}

bool QCXmlStreamWriter::cleanUpXmlTextWriter(xmlTextWriterPtr writer) {
    if (!writer) return false;
    // Ending the document also closes elements still open. Each step runs whatever the one before
    // it returned, so the writer is freed even on failure and must not be used afterwards.
    const bool ended = xmlTextWriterEndDocument(writer) >= 0;
    const bool flushed = xmlTextWriterFlush(writer) >= 0;
    xmlFreeTextWriter(writer);
    return ended && flushed;
}

void QCXmlStreamWriter::obRegister(OBRegistry& r) {
    r.def<QCXmlStreamWriter, OBObject>("QCXmlStreamWriter")
        .ivar("mCurrentDepth", &QCXmlStreamWriter::_depth)
        .ivar("mContentAdded", &QCXmlStreamWriter::_contentAdded)
        .exposed("contentAdded", &QCXmlStreamWriter::contentAdded)
        .factory(nullptr);
}
