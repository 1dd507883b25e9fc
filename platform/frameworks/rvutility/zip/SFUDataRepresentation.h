#pragma once
// Bytes from somewhere (a file, memory, a zip entry) as the importers read them:
// their length, all of them appended to a data, or parsed by libxml2.
//
// The XML forms are hardened as the platform's other readers: no network, no
// DTD loading, no entity substitution, libxml2's default size limits, and a
// document that declares an external entity or an entity built of other
// entities is refused whole.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>

class OBError;
class OBRegistry;
struct _xmlDoc;
struct _xmlTextReader;

class SFUDataRepresentation : public OBObject {
public:
    // "dataLength": the byte count; 0 when the bytes cannot be reached.
    virtual uint64_t dataLength() const = 0;
    // All the bytes, or none with the error.
    virtual std::optional<OBData> bytes(Ref<OBError>* outError = nullptr) const = 0;
    // The bytes when they are already in memory, so reads need no copy.
    virtual const OBData* residentBytes() const { return nullptr; }

    // "readIntoData:": appends every byte; false (the data untouched) on failure.
    bool readIntoData(OBData* data, Ref<OBError>* outError = nullptr) const;
    // "xmlReader": a new libxml2 text reader before the first node, which the
    // caller frees (xmlFreeTextReader); null when unreadable or refused.
    _xmlTextReader* xmlReader() const;
    // The same over bytes the caller has (an entry it has reworked), which the reader takes.
    static _xmlTextReader* xmlReaderWithBytes(OBData bytes);
    // "xmlDocument": a parsed document the caller frees (xmlFreeDoc); null when
    // unreadable, not well-formed or refused.
    _xmlDoc* xmlDocument() const;

    static void obRegister(OBRegistry&);

protected:
    SFUDataRepresentation() = default;
};
