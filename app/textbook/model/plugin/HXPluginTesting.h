#pragma once
// What the plug-in's tests stand in for: the importer's summary read (a "summary" file of
// "key=value" lines in the package folder, or a "summary" entry of a zipped book), the library's entries by path, the app's main view
// controller that alerts are presented on, and the book view controller, which is not built yet.

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/ui/UXViewController.h"

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace hxplugintest {

// The summary lines of a zipped book: its "summary" entry.
inline std::string zippedSummary(const std::string& path) {
    Ref<SFUZipArchive> archive =
        SFUZipArchive::isZipArchiveAtPath(path) ? SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false) : nullptr;
    Ref<SFUZipEntry> entry = archive ? archive->entryWithName("summary") : nullptr;
    std::optional<OBData> bytes = entry ? entry->data() : std::nullopt;
    return bytes ? bytes->toString() : std::string();
}

inline OBValue readProperties(OBObject*, OBSel, Ref<OBURL> url, Ref<OBError>* error) {
    std::istringstream zipped(zippedSummary(url->path()));
    std::ifstream folder(url->path() + "/summary");
    std::istream& in = zipped.str().empty() ? static_cast<std::istream&>(folder) : zipped;
    if (!in) {
        if (error) *error = OBError::make("com.orivane.Deskora.Compatibility.OrivanePubImport", 3, "no summary");
        return {};
    }
    OBDictionary summary;
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos) summary.set(line.substr(0, eq), line.substr(eq + 1));
    return OBValue(summary);
}

// The importer's cover read: a folder's "cover-summary" lines; its error when the folder holds "cover-fails".
inline OBValue readCoverProperties(OBObject*, OBSel, Ref<OBURL> url, Ref<OBError>* error) {
    if (std::ifstream(url->path() + "/cover-fails")) {
        if (error) *error = OBError::make("com.orivane.Folians.Compatibility.FoliansImport", 0, "cover read raised");
        return {};
    }
    OBDictionary summary;
    std::ifstream in(url->path() + "/cover-summary");
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos) summary.set(line.substr(0, eq), line.substr(eq + 1));
    return OBValue(summary);
}

// A package folder with a mimetype and the summary lines given.
inline std::string makeBook(const std::string& path, const std::string& summary) {
    OBFileManager::defaultManager()->createDirectoryAtPath(path, true);
    std::ofstream(path + "/mimetype") << "application/folians+zip";
    std::ofstream(path + "/summary") << summary;
    return path;
}

class TLibrary : public OBObject {
public:
    std::map<std::string, OBDictionary> entries;
    OBDictionary metadataForAssetAtURL(OBURL* url) {
        auto it = entries.find(url ? url->path() : "");
        return it == entries.end() ? OBDictionary() : it->second;
    }
};

// The app's services as the shell gives them: the main view controller alerts land on.
class TAppInfo : public OBObject {
public:
    Ref<UXViewController> main = UXViewController::make();
    Ref<OBObject> mainViewController() { return main; }
};

// The book view controller ("Textbook book view 1").
class TBookViewController : public OBObject {
public:
    Ref<OBObject> description, proof;
    void initWithBookDescription(OBObject* d) { description = d; }
    Ref<OBObject> bookDescription() { return description; }
    Ref<OBObject> proofingHelper() { return proof; }
    void setProofingHelper(OBObject* p) { proof = p; }
    // What the test driver reaches through it.
    Ref<OBObject> documentView, chapterBrowser;
    int closeCalls = 0;
    OBObject* documentViewController() const { return documentView.get(); }
    OBObject* chapterBrowserController() const { return chapterBrowser.get(); }
    void closeDocument() { ++closeCalls; }
};

inline void installDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.extend("HXBookDescription").classFunction("readBookPropertiesFromURL:error:", &readProperties);
        r.extend("HXBookCoverDescription").classFunction("readEmbeddedArtPropertiesFromURL:error:", &readCoverProperties);
        r.def<TLibrary, OBObject>("TPluginLibrary").exposed("metadataForAssetAtURL:", &TLibrary::metadataForAssetAtURL);
        r.def<TAppInfo, OBObject>("TPluginAppInfo").exposed("mainViewController", &TAppInfo::mainViewController);
        r.def<TBookViewController, OBObject>("HXBookViewController")
            .factory([] { return Ref<OBObject>(adopt(new TBookViewController())); })
            .exposed("initWithBookDescription:", &TBookViewController::initWithBookDescription)
            .exposed("bookDescription", &TBookViewController::bookDescription)
            .exposed("proofingHelper", &TBookViewController::proofingHelper)
            .exposed("setProofingHelper:", &TBookViewController::setProofingHelper)
            .exposed("documentViewController", &TBookViewController::documentViewController)
            .exposed("chapterBrowserController", &TBookViewController::chapterBrowserController)
            .exposed("closeDocument", &TBookViewController::closeDocument);
        return true;
    }();
    (void)once;
}

}  // namespace hxplugintest
