#pragma once
// The opener's thin entry into the package importer.

#include "platform/core/OBError.h"

#include <string>

class HXDocumentRoot;
class OBRegistry;

inline constexpr std::string_view HXOrivanePubImportErrorDomain = "com.orivane.Deskora.Compatibility.OrivanePubImport";

class HXOrivanePubController {
public:
    // "readAppPubFileToDocumentRoot:url:error:": records the package on the root and has the
    // importer ("readStructureFromURL:error:" on the root, installed by the importer) read its
    // structure. Without the importer the read fails with an error of the importer's domain.
    static bool readAppPubFileToDocumentRoot_url_error(HXDocumentRoot* root, const std::string& packagePath,
                                                      Ref<OBError>* error);
};
