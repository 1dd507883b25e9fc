#pragma once
// Writes a zip file entry by entry: begin an entry, write its bytes, begin the
// next; `close` finishes the file. Entries are kept in the order written.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBError;
struct zip;

class SFUZipOutputStream : public OBObject {
public:
    // A new zip file at the path (replacing one there); null with the error
    // when it cannot be made.
    static Ref<SFUZipOutputStream> makeWithPath(const std::string& path, Ref<OBError>* outError = nullptr);
    ~SFUZipOutputStream() override;

    // "beginEntryWithName:isCompressed:uncompressedSize:": stored or deflated.
    bool beginEntryWithName_isCompressed_uncompressedSize(const std::string& name, bool compressed, uint64_t size);
    // "beginUnknownSizeEntryWithName:isCompressed:"
    bool beginUnknownSizeEntryWithName_isCompressed(const std::string& name, bool compressed);
    // "writeBuffer:size:": bytes of the current entry.
    bool writeBuffer_size(const void* bytes, size_t size);
    // Writes the file; false with the error when it cannot be written.
    bool close(Ref<OBError>* outError = nullptr);

    static void obRegister(OBRegistry&);

private:
    SFUZipOutputStream() = default;
    bool finishEntry();

    std::string _path;
    zip* _zip = nullptr;
    bool _inEntry = false;
    std::string _name;
    bool _compressed = false;
    std::vector<uint8_t> _bytes;
    bool _failed = false;
};
