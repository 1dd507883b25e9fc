#pragma once
// Shared by the book database's tests: a database and an annotation store in a
// temporary device root, the EPUB fixtures, and a stand-in for the outside
// library model that answers "metadataForAssetAtURL:" from entries set here.

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <map>
#include <string>

namespace bookdbtest {

inline std::string fixture(const std::string& name) {
    return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name;
}

// A package document of the given metadata (dc: and opf: declared), one
// chapter "ch1.xhtml" in the manifest and spine, and what `manifest` adds.
inline std::string packageDocument(const std::string& metadata, const std::string& manifest = {}) {
    return "<?xml version=\"1.0\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">\n"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">" +
           metadata +
           "</metadata>\n<manifest><item id=\"ch1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>" +
           manifest + "</manifest>\n<spine><itemref idref=\"ch1\"/></spine>\n</package>\n";
}

// A small book written by a test: the container naming "OEBPS/content.opf",
// a chapter "OEBPS/ch1.xhtml", and the files given (paths from the book's
// root), which may replace those two.
inline std::string writeBook(const std::string& folder, const std::map<std::string, std::string>& files) {
    std::map<std::string, std::string> all = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
         "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"},
        {"OEBPS/ch1.xhtml", "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>One"
                            "</title></head><body><p>One.</p></body></html>\n"},
    };
    for (const auto& [name, text] : files) all[name] = text;
    for (const auto& [name, text] : all) {
        const std::string path = folder + "/" + name;
        OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
        OBData::fromString(text).writeToFile_atomically(path, false);
    }
    return folder;
}

// The outside library model: entries by book path.
class TLibrary : public OBObject {
public:
    std::map<std::string, OBDictionary> entries;
    OBDictionary metadataForAssetAtURL(OBURL* url) {
        auto it = entries.find(url ? url->filePath().value_or("") : "");
        return it == entries.end() ? OBDictionary() : it->second;
    }
    static Ref<TLibrary> make() {
        static bool once = [] {
            OBRegistry::shared().def<TLibrary, OBObject>("TLibrary").exposed("metadataForAssetAtURL:",
                                                                              &TLibrary::metadataForAssetAtURL);
            return true;
        }();
        (void)once;
        return adopt(new TLibrary());
    }
};

struct BookDatabase {
    OBTemporaryDeviceRoot root;
    Ref<DXEpubInfoSource> source;
    Ref<DXAnnotationProvider> annotations;
    Ref<TLibrary> library = TLibrary::make();
    Ref<OBManagedObjectContext> context;

    BookDatabase() {
        Ref<OBError> error;
        source = DXEpubInfoSource::makeWithStorePath(root.path() + "/db/FLBookDatabase.sqlite", &error);
        annotations = DXAnnotationProvider::makeWithStorePath(root.path() + "/db/annotations.sqlite", &error);
        source->setAnnotationProvider(annotations);
        DXAssetEngine::setLibraryMgr(library);
        context = source->newManagedObjectContext();
    }
    ~BookDatabase() { DXAssetEngine::setLibraryMgr(nullptr); }
    // A copy of a fixture inside the root, to change or move.
    std::string copy(const std::string& name, const std::string& as) {
        std::string path = root.path() + "/books/" + as;
        OBFileManager::defaultManager()->createDirectoryAtPath(root.path() + "/books", true);
        OBFileManager::defaultManager()->copyItemAtPath(fixture(name), path);
        return path;
    }
    Ref<DXBookInfo> open(const std::string& path, Ref<OBError>* error = nullptr) {
        return source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(), context.get(),
                                                                     error);
    }
    Ref<DXBookInfo> openFixture(const std::string& name, Ref<OBError>* error = nullptr) { return open(fixture(name), error); }
};

}  // namespace bookdbtest
