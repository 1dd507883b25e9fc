#include "app/reader/bookmodel/FLEpubBookParser.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBook.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubContentDocument.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPhysicalPage.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <cctype>
#include <map>
#include <mutex>
#include <unordered_set>

OB_REGISTERS(FLEpubBookParser);

namespace {

const Ref<OBLog>& parserLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "FLEpubBookParser");
    return log;
}

void setIfEmpty(DXBookInfo* book, std::string (DXBookInfo::*get)(), void (DXBookInfo::*set)(const std::string&),
                const std::string& value) {
    if ((book->*get)().empty() && !value.empty()) (book->*set)(value);
}

OBValue textOrNull(const std::string& s) { return s.empty() ? OBValue() : OBValue(s); }

std::string yearOf(const std::string& date) {
    if (date.size() < 4) return {};
    for (size_t i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(date[i]))) return {};
    return date.substr(0, 4);
}

OBArray strings(const std::vector<std::string>& values) {
    OBArray array;
    for (const auto& v : values) array.push_back(v);
    return array;
}

}  // namespace

Ref<FLEpubBookParser> FLEpubBookParser::makeWithBook(DXBookInfo* book) { return adopt(new FLEpubBookParser(book)); }

int64_t FLEpubBookParser::impl_parse(bool force) {
    DXBookInfo* record = book();
    if (!record) return FLEpubBook::kResultFailed;
    if (!force && record->parserVersion() == kParserVersion) return FLEpubBook::kResultOK;
    const std::string bundle = record->bookBundlePath();
    if (bundle.empty()) {
        setLastError(FLEpubBookParserMakeError(FLEpubBookParserErrorMissingFile, "The book has no folder"));
        return FLEpubBook::kResultNoPackage;
    }
    Ref<OBError> error;
    int64_t result = FLEpubBook::kResultFailed;
    auto contents = FLEpubBook::read(bundle, &error, &result);
    if (!contents) {
        parserLog()->error("Cannot parse the book at %@: %@", bundle, error);
        setLastError(error);
        return result;
    }
    store(*contents);
    writeCachedData(*contents);
    recomputeFixedLayoutDimensionsForBook(record);
    record->setParserVersion(std::string(kParserVersion));
    setLastError(nullptr);
    return FLEpubBook::kResultOK;
}

void FLEpubBookParser::store(const FLEpubBook& contents) {
    DXBookInfo* record = book();
    OBManagedObjectContext* context = record->managedObjectContext();
    const auto& package = contents.package;
    const std::string key = record->databaseKey();
    record->deleteParsedRelationships();

    // What the library already said of the book stays; the package fills the rest.
    const std::vector<std::string> authors = package.authors();
    const std::string author = obComponentsJoinedByString(authors, ", ");
    std::string sortAuthor;
    for (const auto& c : package.creators)
        if ((c.role.empty() || c.role == "aut") && !c.fileAs.empty()) {
            sortAuthor = c.fileAs;
            break;
        }
    setIfEmpty(record, &DXBookInfo::bookTitle, &DXBookInfo::setBookTitle, package.title);
    setIfEmpty(record, &DXBookInfo::sortTitle, &DXBookInfo::setSortTitle, package.sortTitle);
    setIfEmpty(record, &DXBookInfo::bookAuthor, &DXBookInfo::setBookAuthor, author);
    setIfEmpty(record, &DXBookInfo::sortAuthor, &DXBookInfo::setSortAuthor, sortAuthor.empty() ? author : sortAuthor);
    setIfEmpty(record, &DXBookInfo::bookLanguage, &DXBookInfo::setBookLanguage, package.language);
    setIfEmpty(record, &DXBookInfo::genre, &DXBookInfo::setGenre, package.subjects.empty() ? "" : package.subjects.front());
    setIfEmpty(record, &DXBookInfo::bookUniqueId, &DXBookInfo::setBookUniqueId, package.uniqueIdentifier);
    setIfEmpty(record, &DXBookInfo::pageProgressionDirection, &DXBookInfo::setPageProgressionDirection,
               package.pageProgressionDirection);
    record->setValue_forKey(strings(authors), "authorNames");
    record->setValue_forKey(textOrNull(package.contributors.empty() ? "" : package.contributors.front()),
                            "dcTermsContributor");
    record->setValue_forKey(textOrNull(package.uniqueIdentifier), "bookEpubId");
    record->setValue_forKey(textOrNull(package.publisher), "publisherName");
    record->setValue_forKey(textOrNull(yearOf(package.date)), "publisherYear");
    record->setValue_forKey(textOrNull(contents.path + "/" + package.path), "parserOPFPath");
    record->setValue_forKey(textOrNull(contents.navigationPath.empty() ? "" : contents.path + "/" + contents.navigationPath),
                            "parserNCXPath");
    record->setValue_forKey(textOrNull(package.mediaActiveClass), "mediaActiveClass");
    record->setValue_forKey(textOrNull(package.scrollAxis), "scrollAxis");
    record->setValue_forKey(textOrNull(package.renditionSpread), "fixedLayoutSpread");
    record->setValue_forKey(textOrNull(contents.tocPageHref), "tocPageHref");
    record->setValue_forKey(textOrNull(contents.readingStartHref), "readingStartHref");
    record->setValue_forKey(package.spineStep, "spineIndex");
    record->setValue_forKey(strings(contents.encryption.obfuscatedFonts), "obfuscatedFontHrefs");
    if (!record->embeddedArtHrefRejected().boolValue()) record->setEmbeddedArtHref(textOrNull(package.coverHref));

    int64_t options = contents.displayOptions.mask;
    if (package.renditionLayout == "pre-paginated") options |= FLEpubDisplayOptionFixedLayout;
    record->setDisplayOptions(options);
    record->setValue_forKey(textOrNull(contents.displayOptions.respectImageSizeClass), "respectImageSizeClass");
    record->setValue_forKey(contents.displayOptions.respectImageSizeClassIsPrefix, "respectImageSizeClassIsPrefix");

    std::unordered_set<std::string> documentHrefs;
    for (const auto& entry : contents.documents) {
        Ref<FLDocument> document = FLDocument::newEmptyDocument(context);
        document->setHref(entry.href);
        document->setBookDatabaseKey(key);
        document->setDocumentOrdinal(entry.ordinal);
        document->setNonlinearElement(entry.nonlinear);
        document->setManifestId(entry.manifestId);
        document->setMime(entry.mime);
        document->setManifestProperties(entry.properties);
        document->setFileSize(int64_t(entry.fileSize));
        document->setHasTocElements(entry.hasTocElements);
        document->setHasLandmarkElements(entry.hasLandmarkElements);
        document->setHasPhysicalElements(entry.hasPhysicalElements);
        record->addObject_toRelationship(document.get(), "documents");
        int64_t order = 0;
        for (const auto& clip : entry.mediaOverlay) {
            Ref<FLMediaOverlayElement> element = FLMediaOverlayElement::newEmptyMediaOverlayElement(context);
            element->setElementId(clip.elementId);
            element->setAudioHref(clip.audioHref);
            element->setClipBegin(clip.clipBegin);
            element->setClipEnd(clip.clipEnd);
            element->setElementOrder(order++);
            document->addObject_toRelationship(element.get(), "mediaOverlayElements");
        }
        documentHrefs.insert(entry.href);
    }

    // A sample lacks the documents of the chapters it leaves out.
    const bool sample = record->sampleContent().boolValue();
    int64_t order = 0;
    for (const auto& point : contents.navigation.toc) {
        Ref<FLNavigationInfo> info = FLNavigationInfo::newEmptyNavigationInfo(context);
        info->setHrefAndBaseHref(point.href);
        info->setName(point.title);
        info->setHtmlName(point.htmlTitle);
        info->setIndentationLevel(point.level);
        info->setAbsoluteOrder(order++);
        info->setIsExcludedFromSample(sample && !documentHrefs.count(info->baseHref()));
        record->addChaptersObject(info.get());
    }
    order = 0;
    for (const auto& landmark : contents.navigation.landmarks) {
        Ref<FLLandmarkInfo> info = FLLandmarkInfo::newEmptyLandmarkInfo(context);
        info->setHrefAndBaseHref(landmark.href);
        info->setName(landmark.title);
        info->setAbsoluteOrder(order++);
        record->addObject_toRelationship(info.get(), "landmarks");
    }
    order = 0;
    for (const auto& target : contents.navigation.pageList) {
        Ref<FLPhysicalPage> page = FLPhysicalPage::newEmptyPhysicalPage(context);
        page->setHrefAndBaseHref(target.href);
        page->setName(target.name);
        page->setAbsoluteOrder(order++);
        record->addObject_toRelationship(page.get(), "physicalPages");
    }
    record->forgetCachedDocuments();
}

namespace {

// The cached data of a run that keeps it in memory, by database key.
struct MemoryCache {
    std::mutex lock;
    bool enabled = false;
    std::map<std::string, OBValue, std::less<>> data;
};

MemoryCache& memoryCache() {
    static MemoryCache* cache = new MemoryCache;
    return *cache;
}

}  // namespace

void FLEpubBookParser::setKeepsCachedDataInMemory(bool inMemory) {
    std::lock_guard hold(memoryCache().lock);
    memoryCache().enabled = inMemory;
    if (!inMemory) memoryCache().data.clear();
}

std::string FLEpubBookParser::cachedDataPathForBookDatabaseKey(const std::string& databaseKey) {
    if (!DXBookInfo::isValidDatabaseKey(databaseKey)) return {};
    return OBProcessInfo::processInfo()->cachesDirectory() + "/FLEpubBookParser/" +
           DXBookInfo::fileNameForDatabaseKey(databaseKey) + ".plist";
}

void FLEpubBookParser::writeCachedData(const FLEpubBook& contents) {
    const std::string path = cachedDataPathForBookDatabaseKey(book()->databaseKey());
    if (path.empty()) return;
    OBDictionary map;
    for (const auto& [cfi, id] : contents.tocCfiIdMap) map.set(cfi, id);
    OBDictionary data;
    data.set(std::string(FLEpubBookParserTocCfiIdMapKey), std::move(map));
    {
        std::lock_guard hold(memoryCache().lock);
        if (memoryCache().enabled) {
            memoryCache().data[book()->databaseKey()] = OBValue(std::move(data));
            return;
        }
    }
    Ref<OBError> error;
    OBFileManager::defaultManager()->createDirectoryAtPath(obStringByDeletingLastPathComponent(path), true);
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(data)), path,
                                                                            OBPropertyListBinaryFormat_v1_0, &error))
        parserLog()->error("Cannot write the cached data %@: %@", path, error);
}

OBValue FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(const std::string& databaseKey,
                                                               const std::string& cacheKey) {
    const std::string path = cachedDataPathForBookDatabaseKey(databaseKey);
    if (path.empty() || cacheKey.empty()) return {};
    {
        std::lock_guard hold(memoryCache().lock);
        if (memoryCache().enabled) {
            auto found = memoryCache().data.find(databaseKey);
            return found == memoryCache().data.end() ? OBValue() : found->second[cacheKey];
        }
    }
    OBValue data = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return data[cacheKey];
}

void FLEpubBookParser::removeCachedDataForBookDatabaseKey(const std::string& databaseKey) {
    const std::string path = cachedDataPathForBookDatabaseKey(databaseKey);
    {
        std::lock_guard hold(memoryCache().lock);
        if (memoryCache().enabled) {
            memoryCache().data.erase(databaseKey);
            return;
        }
    }
    if (!path.empty() && OBFileManager::defaultManager()->fileExistsAtPath(path))
        OBFileManager::defaultManager()->removeItemAtPath(path);
}

void FLEpubBookParser::recomputeFixedLayoutDimensionsForBook(DXBookInfo* book) {
    if (!book || !book->isFixedLayout()) return;
    int64_t width = book->fixedLayoutWidth().longLongValue(), height = book->fixedLayoutHeight().longLongValue();
    if (width != 0 && height != 0) return;
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(book->bookBundlePath(), nullptr);
    for (int64_t ordinal = 0; folder && (width == 0 || height == 0); ++ordinal) {
        Ref<FLDocument> document = book->documentWithOrdinal(ordinal);
        if (!document) break;
        Ref<FLEpubXMLDocument> xml = folder->readXMLDocument(document->href(), nullptr);
        auto size = xml ? FLEpubContentDocument::viewportSize(*xml) : std::nullopt;
        if (!size) continue;
        if (width == 0) width = size->width;
        if (height == 0) height = size->height;
    }
    if (width == 0) width = kDefaultFixedLayoutWidth;
    if (height == 0) height = kDefaultFixedLayoutHeight;
    book->setFixedLayoutWidth(width);
    book->setFixedLayoutHeight(height);
}

void FLEpubBookParser::obRegister(OBRegistry& r) {
    r.def<FLEpubBookParser, FLBookParser>("FLEpubBookParser")
        .factory(nullptr)
        .dispatched("parse:", &FLEpubBookParser::impl_parse)
        .dispatched("parserVersion", &FLEpubBookParser::impl_parserVersion)
        .classMethod("cachedDataForBookDatabaseKey:cacheKey:", &FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey)
        .classMethod("recomputeFixedLayoutDimensionsForBook:", &FLEpubBookParser::recomputeFixedLayoutDimensionsForBook);
}
