#pragma once
// What kind of book a path holds, and the identifier a permlink stands for.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class FLAssetUtilities : public OBObject {
public:
    // "contentTypeForPath:": the library's content type (0 unknown, 1 EPUB,
    // 2 text, 3 PDF, 4 interactive textbook, 6 audiobook) from the path's
    // extension; an extension-less folder holding "META-INF/container.xml" is
    // an EPUB. The path need not exist.
    static int16_t contentTypeForPath(const std::string& path);
    // "identifierFromPermlink": one identifier per permlink, the same every
    // time ("permlink-" and the MD5 of the link); "" for an empty link.
    static std::string identifierFromPermlink(const std::string& permlink);

    static void obRegister(OBRegistry&);
};
