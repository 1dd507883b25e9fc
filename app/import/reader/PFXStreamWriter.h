#pragma once
// The package writers' thin layer over libxml2's text writer: elements opened
// through it are counted, so it ends only its own, and it knows whether any
// element or text was written. The same steps as the import writer's, whose
// writer it drives; the text writer belongs to whoever made it.

#include "app/import/reader/QCXmlStreamWriter.h"

#include <libxml/xmlwriter.h>

#include <string>

class OBRegistry;

class PFXStreamWriter : public OBObject {
public:
    // "initWithTextWriter:"
    static Ref<PFXStreamWriter> makeWithTextWriter(xmlTextWriterPtr writer);

    xmlTextWriterPtr textWriter() const noexcept { return _writer->textWriter(); }
    bool contentAdded() const noexcept { return _writer->contentAdded(); }
    uint64_t currentDepth() const noexcept { return _writer->depth(); }

    bool startElement(const std::string& name, const std::string& prefix = {}, const char* ns = nullptr) {
        return _writer->startElement(name, prefix, ns);
    }
    bool endElement() { return _writer->endElement(); }
    bool writeString(const std::string& text) { return _writer->writeString(text); }
    bool endElementsToBase() { return _writer->endElementsToBase(); }
    bool writeAttribute(const std::string& name, const std::string& content, const std::string& prefix = {},
                        const char* ns = nullptr) {
        return _writer->writeAttribute(name, std::optional<std::string>(content), prefix, ns);
    }
    // Written as an attribute wherever the writer is.
    bool writeNamespace(const std::string& prefix, const std::string& uri) {
        return writeNamespaceToStream(textWriter(), prefix, uri);
    }
    bool writeDtd(const std::string& name, const char* pubid, const char* sysid, const char* subset) {
        return _writer->writeDtd(name, pubid, sysid, subset);
    }
    bool writeAnchorTarget(const std::string& identifier) { return _writer->writeAnchorTarget(identifier); }

    // The same steps on a bare text writer.
    static bool startElementInStream(xmlTextWriterPtr stream, const std::string& name, const std::string& prefix = {},
                                     const char* ns = nullptr);
    static bool endElementInStream(xmlTextWriterPtr stream);
    static bool writeStringToStream(xmlTextWriterPtr stream, const std::string& text);
    static bool writeAttributeToStream(xmlTextWriterPtr stream, const std::string& name, const std::string& content,
                                       const std::string& prefix = {}, const char* ns = nullptr);
    static bool writeNamespaceToStream(xmlTextWriterPtr stream, const std::string& prefix, const std::string& uri);
    static bool writeAnchorTargetToStream(xmlTextWriterPtr stream, const std::string& identifier);

    static void obRegister(OBRegistry&);

private:
    explicit PFXStreamWriter(xmlTextWriterPtr writer) : _writer(QCXmlStreamWriter::makeWithTextWriter(writer)) {}
    Ref<QCXmlStreamWriter> _writer;
};
