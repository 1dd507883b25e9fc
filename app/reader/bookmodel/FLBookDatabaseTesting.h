#pragma once
// Shared by the book database's tests: a database and an annotation store in a
// temporary device root, the EPUB fixtures, and a stand-in for the outside
// library model that answers "metadataForAssetAtURL:" from entries set here.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <map>
#include <string>

namespace bookdbtest {

inline std::string fixture(const std::string& name) {
    return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name;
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
        source->setLibraryMgr(library);
        context = source->newManagedObjectContext();
    }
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
