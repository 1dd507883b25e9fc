// folians-book: shows what the app makes of a book.
//
//   folians-book info PATH
//
// PATH is an unpacked EPUB folder or a zipped EPUB, which is unpacked safely
// into a temporary folder first (names that climb out of it, absolute names,
// links and entries that expand far beyond their size are refused). The book
// is parsed into a temporary book database, as a first open does, and printed
// as JSON: "title", "authors", "language", "documents" (the spine, in reading
// order: "href", "ordinal", "linear") and "toc" ("title", "href", "level"),
// with the record's other facts beside them. Nothing is written outside the
// temporary folder, which is removed at the end. A book that cannot be parsed
// exits 1 with its error's domain, code and message on one line of standard
// error; a usage error exits 2.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/SFUZipArchive.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <cstdlib>
#include <iostream>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kUsage = "usage: folians-book info PATH\n"
                               "PATH is an unpacked EPUB folder or a zipped EPUB.\n";

// The temporary folder of one run, removed when the run ends.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/folians-book-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~Scratch() {
        if (!_path.empty()) OBFileManager::defaultManager()->removeItemAtPath(_path);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int failed(const Ref<OBError>& error) {
    std::cerr << "folians-book: " << error->domain() << " " << error->code() << ": "
              << oneLine(error->localizedDescription()) << "\n";
    return 1;
}

OBValue textOrNull(const std::string& s) { return s.empty() ? OBValue() : OBValue(s); }

OBDictionary describe(DXBookInfo* book) {
    OBArray authors, documents, toc, landmarks;
    for (const auto& name : book->authorNames()) authors.push_back(name);
    for (int64_t i = 0, n = book->readingDocumentCount(); i < n; ++i) {
        Ref<FLDocument> d = book->documentWithOrdinal(i);
        documents.push_back(OBValue::dictionary(
            {{"href", d->href()}, {"ordinal", d->documentOrdinal()}, {"linear", !d->nonlinearElement()}}));
    }
    for (const auto& entry : book->navigationInfos())
        toc.push_back(OBValue::dictionary(
            {{"title", entry->name().stringValue()}, {"href", entry->href()}, {"level", entry->indentationLevel()}}));
    for (const auto& landmark : book->landmarks())
        landmarks.push_back(OBValue::dictionary({{"title", landmark->name().stringValue()}, {"href", landmark->href()}}));

    OBDictionary out;
    out.set("title", book->bookTitle());
    out.set("authors", std::move(authors));
    out.set("language", book->bookLanguage());
    out.set("documents", std::move(documents));
    out.set("toc", std::move(toc));
    out.set("databaseKey", book->databaseKey());
    out.set("sortTitle", textOrNull(book->sortTitle()));
    out.set("sortAuthor", textOrNull(book->sortAuthor()));
    out.set("publisher", textOrNull(book->publisherName()));
    out.set("uniqueIdentifier", textOrNull(book->bookEpubId()));
    out.set("pageProgressionDirection", textOrNull(book->pageProgressionDirection()));
    out.set("fixedLayout", book->isFixedLayout());
    out.set("cover", book->embeddedArtHref());
    out.set("tocPageHref", book->tocPageHref());
    out.set("landmarks", std::move(landmarks));
    out.set("physicalPages", book->physicalPageMap() ? OBValue(*book->physicalPageMap()) : OBValue(OBArray{}));
    out.set("hasMediaOverlays", book->hasMediaOverlayElements());
    return out;
}

int info(const std::string& path) {
    Scratch scratch;
    if (scratch.path().empty()) return failed(OBError::posix(errno, "temporary folder"));
    // Every device path (caches, cached book data) lands in the scratch folder.
    OBDeviceRoot::setPath(scratch.path() + "/device");

    std::string folder = path;
    bool isFolder = false;
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path, &isFolder))
        return failed(OBError::make("folians-book", 1, "No such file or folder: " + path));
    if (!isFolder) {
        Ref<OBError> error;
        auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, true, &error);
        folder = scratch.path() + "/book";
        if (!archive || !archive->extractToPath_error(folder, &error)) return failed(error);
    }

    Ref<OBError> error;
    auto source = DXEpubInfoSource::makeWithStorePath(scratch.path() + "/db/FLBookDatabase.sqlite", &error);
    auto annotations = source ? DXAnnotationProvider::makeWithStorePath(scratch.path() + "/db/annotations.sqlite", &error)
                              : nullptr;
    if (!source || !annotations) return failed(error);
    source->setAnnotationProvider(annotations);
    auto context = source->newManagedObjectContext();
    Ref<DXBookInfo> book =
        source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(folder).get(), context.get(), &error);
    if (!book) return failed(error);
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(
        OBValue(describe(book.get())), OBJSONWritingPrettyPrinted | OBJSONWritingWithoutEscapingSlashes, &error);
    if (!json) return failed(error);
    std::cout << json->toString() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    // The error line says what went wrong; the log's copy would only repeat it.
    OBLog::setStandardErrorLevel(std::nullopt);
    OBLog::setSystemLogEnabled(false);
    if (argc != 3 || std::string(argv[1]) != "info") {
        std::cerr << kUsage;
        return 2;
    }
    return info(argv[2]);
}
