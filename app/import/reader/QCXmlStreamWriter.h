#pragma once
// XML written through libxml2's text writer (not owned), counting the elements it
// opened so attributes and ends outside them are refused; the writers made here
// begin with the standalone UTF-8 declaration.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <libxml/xmlwriter.h>

#include <optional>
#include <string>

class OBRegistry;
class QCXmlEnumMap;
class SFUZipOutputStream;

class QCXmlStreamWriter : public OBObject {
public:
    static Ref<QCXmlStreamWriter> makeWithTextWriter(xmlTextWriterPtr writer);

    xmlTextWriterPtr textWriter() const noexcept { return _stream; }
    bool contentAdded() const noexcept { return _contentAdded; }
    unsigned depth() const noexcept { return _depth; }

    bool startElement(const std::string& name, const std::string& prefix = {}, const char* ns = nullptr);
    bool startPlainElement(const std::string& name) { return startElement(name); }
    bool endElement();
    bool endElementsToBase();
    bool writeString(const std::string& text);
    // A missing content is written as an empty value; none without an open element.
    bool writeAttribute(const std::string& name, const std::optional<std::string>& content, const std::string& prefix = {},
                        const char* ns = nullptr);
    bool writeAttribute(const std::string& name, long content, const std::string& prefix = {}, const char* ns = nullptr);
    bool writeAttributeBool(const std::string& name, bool content, const std::string& prefix = {}, const char* ns = nullptr);
    bool writeAttributeEnum(const std::string& name, int content, const QCXmlEnumMap* map, const std::string& prefix = {},
                            const char* ns = nullptr);
    bool writeAttribute(const std::string& name, double content, const std::string& prefix = {}, const char* ns = nullptr);
    bool writePlainAttribute(const std::string& name, const std::optional<std::string>& content) {
        return writeAttribute(name, content);
    }
    // "writeElementId:": without a value "b" and the next number ("b1" first after `resetElementIds`).
    bool writeElementId(const std::optional<std::string>& identifier);
    bool writeNamespace(const std::string& prefix, const std::string& uri);
    bool writeDtd(const std::string& name, const char* pubid, const char* sysid, const char* subset);
    bool writeAnchorTarget(const std::string& name);

    static void resetElementIds();
    // "createXmlTextWriterWithContext:": appends to the data, which must outlive the writer.
    static xmlTextWriterPtr createXmlTextWriterWithContext(OBData* data);
    static xmlTextWriterPtr createXmlTextWriterAtEntry(const std::string& entry, SFUZipOutputStream* stream, bool compressed);
    static xmlTextWriterPtr createXmlTextWriterWithBuffer(xmlOutputBufferPtr buffer);
    static bool cleanUpXmlTextWriter(xmlTextWriterPtr writer);

    static void obRegister(OBRegistry&);

protected:
    explicit QCXmlStreamWriter(xmlTextWriterPtr writer) : _stream(writer) {}

private:
    xmlTextWriterPtr _stream;
    unsigned _depth = 0;
    bool _contentAdded = false;
};
