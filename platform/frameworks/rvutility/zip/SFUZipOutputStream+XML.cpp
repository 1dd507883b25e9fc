/*
 * Adapts libxml2's C callbacks to the zip stream, turning its bool result into a byte count or -1.
 */
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream+XML.h"

#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

int SFUZipOutputStreamXMLWrite(void* stream, const char* buffer, int length) {
    auto* out = static_cast<SFUZipOutputStream*>(stream);
    // A negative length would turn into a huge size_t below.
    if (!out || length < 0 || (length > 0 && !buffer)) return -1;
    return out->writeBuffer_size(buffer, size_t(length)) ? length : -1;
}

int SFUZipOutputStreamXMLClose(void* stream) { return stream ? 0 : -1; }
