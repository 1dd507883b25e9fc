#pragma once
// Runs the structure read of one package in order: package document, the
// version rule, navigation document.

#include "platform/core/OBObject.h"

#include <string>

class HXDocumentRoot;
class OBRegistry;
class PFQWPackageState;
class PFXArchive;

class PFQWDocument : public OBObject {
public:
    // The newest package format this reader understands is below this.
    static constexpr int64_t kUnsupportedRequiredVersion = 3;

    // "mapArchive:toDocumentRoot:withUrl:isUpdate:". Exceptions pass to the caller. `limit`
    // receives the limit of the package that ended the read, if one did.
    static bool mapArchive_toDocumentRoot_withUrl_isUpdate(PFXArchive* archive, HXDocumentRoot* root,
                                                           const std::string& url, bool update, std::string* limit = nullptr);
    static bool readDocumentRoot_orivanePubURL_fromArchive(HXDocumentRoot* root, const std::string& url, PFXArchive* archive,
                                                           std::string* limit = nullptr) {
        return mapArchive_toDocumentRoot_withUrl_isUpdate(archive, root, url, false, limit);
    }
    static bool updateDocumentRoot_orivanePubURL_fromArchive(HXDocumentRoot* root, const std::string& url,
                                                             PFXArchive* archive, std::string* limit = nullptr) {
        return mapArchive_toDocumentRoot_withUrl_isUpdate(archive, root, url, true, limit);
    }

    static void obRegister(OBRegistry&);

private:
    PFQWDocument() = default;
};
