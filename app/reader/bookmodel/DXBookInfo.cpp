/*
 * Implements the record of one book: its stored schema, the keys and addresses made from its
 * identity, the queries for its documents, navigation and annotations, and the reset for a new
 * download. Related rows are fetched by queries on the database key or on the bookInfo link. Facts
 * about the linear documents and media overlays are kept in memory until forgetCachedDocuments
 * drops them. Annotations live in a separate context, made on first use. PDF questions go through
 * hooks that all books share.
 */
#include "app/reader/bookmodel/DXBookInfo.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPhysicalPage.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBRelationshipDescription.h"

#include <algorithm>
#include <cctype>
#include <mutex>

OB_REGISTERS(DXBookInfo);

namespace {

// Use the returned reference only while holding pdfHooksLock; code that calls the hooks takes a
// copy from currentPdfHooks.
DXBookInfoPdfHooks& pdfHooks() {
    static DXBookInfoPdfHooks hooks;
    return hooks;
}
std::mutex& pdfHooksLock() {
    static std::mutex lock;
    return lock;
}
// Returns a copy so that the hooks run after the lock is released. A hook that called setPdfHooks
// with the lock still held would deadlock, as the mutex is not recursive.
DXBookInfoPdfHooks currentPdfHooks() {
    std::lock_guard<std::mutex> hold(pdfHooksLock());
    return pdfHooks();
}

// Compares the first part of a language tag, ignoring case in the tag; word must be in lower case.
// "ja", "JA-JP" and "ja_JP" match "ja", but "jav" does not, because its next character is no
// separator.
bool startsWithWord(std::string_view language, std::string_view word) {
    if (language.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(language[i])) != word[i]) return false;
    return language.size() == word.size() || language[word.size()] == '-' || language[word.size()] == '_';
}

OBArray pageMap(const std::vector<Ref<FLPhysicalPage>>& pages) {
    OBArray map;
    for (const auto& page : pages)
        map.push_back(OBValue::dictionary({{"name", page->name()}, {"href", page->href()}}));
    return map;
}

}  // namespace

DXBookInfo::DXBookInfo() = default;
DXBookInfo::~DXBookInfo() = default;

// --- The entity ---------------------------------------------------------------

Ref<OBEntityDescription> DXBookInfo::entityDescription() {
    // The entity and the class have different names: rows are stored as FLBookInfo and come back
    // as DXBookInfo objects.
    Ref<OBEntityDescription> e = OBEntityDescription::make("FLBookInfo", "DXBookInfo");
    e->addAttribute("databaseKey", OBStringAttributeType)->setIndexed(true);
    e->addAttribute("bookBundlePath", OBStringAttributeType)->setIndexed(true);
    for (const char* name :
         {"storeId", "bookUniqueId", "bookTitle", "sortTitle", "bookAuthor", "sortAuthor", "dcTermsContributor",
          "bookLanguage", "genre", "bookEpubId", "publisherName", "publisherLocation", "publisherYear",
          "coverWritingModeString", "parserOPFPath", "parserNCXPath", "parserVersion", "persistentCachePath",
          "genericCoverTemplate", "respectImageSizeClass", "pageProgressionDirection", "scrollAxis",
          "mediaActiveClass", "fixedLayoutSpread", "tocPageHref", "tocIdCssRules", "embeddedArtHref",
          "readingStartHref", "assetUrl"})
        e->addAttribute(name, OBStringAttributeType);
    // These numbers and the flags below start at 0 and false, so a blank book has no options set.
    // The attributes added later without a default stay null until written, and code such as
    // spineIndex relies on telling null from 0.
    e->addAttribute("contentType", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("displayOptions", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    for (const char* flag : {"sampleContent", "currentlyDownloading", "isProofingAsset", "isManagedBook",
                             "explicitContent", "respectImageSizeClassIsPrefix", "suppressTOC"})
        e->addAttribute(flag, OBBooleanAttributeType, true, OBValue(false));
    // Three-state numbers: none until known.
    for (const char* flag : {"useGlobalContentStyle", "tocIsVertical", "embeddedArtHrefRejected", "isPasswordRequired"})
        e->addAttribute(flag, OBBooleanAttributeType);
    for (const char* number : {"fileSize", "fixedLayoutWidth", "fixedLayoutHeight", "spineIndex"})
        e->addAttribute(number, OBInteger64AttributeType);
    for (const char* date : {"dateAdded", "dateLastOpened"}) e->addAttribute(date, OBDateAttributeType);
    for (const char* any : {"orthography", "authorNames", "obfuscatedFontHrefs"})
        e->addAttribute(any, OBTransformableAttributeType);
    // Deleting the book deletes these four kinds of row with it. The page-count entities are not
    // among them: they carry only the book's key and are removed by
    // deleteSelfMaintainedRelationships.
    e->addRelationship("documents", "FLDocument", true, "bookInfo", OBCascadeDeleteRule);
    e->addRelationship("chapters", "FLNavigationInfo", true, "bookInfo", OBCascadeDeleteRule);
    e->addRelationship("landmarks", "FLLandmarkInfo", true, "bookInfo", OBCascadeDeleteRule);
    e->addRelationship("physicalPages", "FLPhysicalPage", true, "bookInfo", OBCascadeDeleteRule);
    return e;
}

Ref<DXBookInfo> DXBookInfo::newBlankBook(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<DXBookInfo>(context);
}

// --- Identity ---------------------------------------------------------------------

std::string DXBookInfo::databaseKeyFromStoreId_andUniqueId(const std::string& storeId, const std::string& uniqueId) {
    // A store ID wins over the book's own ID. Without one, "urn:isbn:123" gives "123", while "my
    // book" has a space and gets a derived key. Two empty IDs give an empty key, for which baseURL
    // returns null.
    if (!storeId.empty()) return storeId;
    std::string_view key = uniqueId;
    // "urn:uuid:…", "urn:isbn:…": the namespace says nothing the rest does not.
    if (key.size() > 4 && (key.substr(0, 4) == "urn:" || key.substr(0, 4) == "URN:")) {
        // The search starts after "urn:", so it finds the colon that ends the namespace. With no
        // second colon the ID stays whole and, since a colon is not valid in a key, ends up
        // derived.
        size_t colon = key.find(':', 4);
        if (colon != std::string_view::npos) key = key.substr(colon + 1);
    }
    // Stored records, page counts and book addresses depend on a key once made,
    // so a key that can serve stays as it is; any other is derived.
    if (key.empty() || isValidDatabaseKey(key)) return std::string(key);
    // The digest is taken of the whole ID and not of the shortened key, so IDs that differ only in
    // their namespace get different keys.
    return derivedDatabaseKey(uniqueId);
}

std::string DXBookInfo::derivedDatabaseKey(std::string_view text) {
    // Keeps 32 of the 64 digits of the hash. With the prefix the key is 35 characters long, all of
    // them accepted by isValidDatabaseKey, and the same text gives the same key each time.
    return "id-" + OBDigest::digest(OBDigest::Algorithm::SHA256, text.data(), text.size()).hexadecimalString().substr(0, 32);
}

bool DXBookInfo::isValidDatabaseKey(std::string_view key) {
    // baseURL puts the key into an address without escaping it, so only characters that need no
    // escaping in a URL may pass.
    if (key.empty() || key.size() > 253 || key == "." || key == "..") return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

std::string DXBookInfo::fileNameForDatabaseKey(std::string_view key) {
    // Every byte but a letter, digit, hyphen or underscore becomes a percent sign and two
    // hexadecimal digits: "a.b" gives "a%2Eb". No separator or dot gets into the file name, and
    // because the percent sign is escaped too, different keys give different names.
    static const char* hex = "0123456789ABCDEF";
    std::string name;
    for (unsigned char c : key) {
        if (std::isalnum(c) || c == '-' || c == '_') {
            name.push_back(char(c));
        } else {
            name.push_back('%');
            name.push_back(hex[c >> 4]);
            name.push_back(hex[c & 15]);
        }
    }
    return name;
}

std::string DXBookInfo::assetType() {
    // The PDF test comes first, so a PDF is reported as one whatever isFixedLayout says.
    if (contentType() == DXBookContentTypePdf) return "application/pdf";
    return isFixedLayout() ? "application/ePubPictureBook" : "application/ePub";
}

Ref<OBURL> DXBookInfo::url() {
    std::string path = bookBundlePath();
    return path.empty() ? nullptr : OBURL::fileURLWithPath(path);
}

std::vector<std::string> DXBookInfo::authorNames() {
    std::vector<std::string> names;
    OBValue values = valueForKey("authorNames");
    for (const auto& v : values.array())
        if (v.isString()) names.push_back(v.string());
    // The single author string steps in when the list is missing or holds no strings, so the
    // result is empty only when both are.
    if (names.empty() && !bookAuthor().empty()) names.push_back(bookAuthor());
    return names;
}

std::string DXBookInfo::shortBookTitle() {
    // "Tides: A History" gives "Tides". For a title that starts with a colon nothing is left in
    // front of it, so the whole title is returned.
    std::string title = bookTitle();
    size_t colon = title.find(':');
    if (colon == std::string::npos) return title;
    std::string head = obStringByTrimmingCharactersInSet(title.substr(0, colon),
                                                         *OBCharacterSet::whitespaceAndNewlineCharacterSet());
    return head.empty() ? title : head;
}

void DXBookInfo::resetPersistentCache() {
    std::string path = persistentCachePath();
    if (!path.empty() && OBFileManager::defaultManager()->fileExistsAtPath(path))
        OBFileManager::defaultManager()->removeItemAtPath(path);
    // The path is forgotten whether or not a file was there, so the record does not go on naming a
    // removed cache.
    setPersistentCachePath({});
}

Ref<OBURL> DXBookInfo::baseURL() {
    std::string key = databaseKey();
    // The key takes the host's place in the address, so one that is empty or has characters
    // outside the valid set gives no address, and urlForHref then returns null too.
    if (!isValidDatabaseKey(key)) return nullptr;
    return OBURL::URLWithString(std::string(FLBookURLScheme) + "://" + key + "/");
}

// --- Display options --------------------------------------------------------------

bool DXBookInfo::obeyPageBreaks() { return (displayOptions() & 0x2) || storeId().empty(); }

int64_t DXBookInfo::openToSpread() {
    // Bit 0x20 says that a choice is stored and bit 0x10 which one it is: 0x30 gives 1, 0x20 gives
    // 0, and 0x10 alone still gives FLNotFound.
    int64_t options = displayOptions();
    return (options & 0x20) ? ((options & 0x10) ? 1 : 0) : FLNotFound;
}

int64_t DXBookInfo::scrollModeOrientation() {
    // A stored axis decides first. Otherwise only a Japanese or Chinese book that also runs right
    // to left gets 0, the value for horizontal: "ja" with "rtl" gives 0, while "ja" with "ltr" and
    // "ar" with "rtl" give 1.
    std::string axis = string("scrollAxis");
    if (axis == "horizontal") return 0;
    if (axis == "vertical") return 1;
    std::string language = bookLanguage();
    bool eastAsian = startsWithWord(language, "ja") || startsWithWord(language, "zh");
    return eastAsian && pageProgressionDirection() == "rtl" ? 0 : 1;
}

bool DXBookInfo::shouldDisableOptimizeSpeed() {
    std::string bundle = bookBundlePath();
    // Without a bundle there is no metadata file to ask, and the answer is true. With one, the
    // file is read again at every call.
    if (bundle.empty()) return true;
    OBValue metadata = OBPropertyListSerialization::propertyListWithContentsOfFile(bundle + "/MelodexMetadata.plist", 0,
                                                                                   nullptr, nullptr);
    return metadata["shouldDisableOptimizeSpeed"].boolValue();
}

bool DXBookInfo::shouldAllowRemoteInspection() {
    return OBUserDefaults::standardUserDefaults()->boolForKey("FLAllowRemoteInspection");
}

bool DXBookInfo::hasMediaOverlayElements() {
    // The first answer is kept, so elements added later are not noticed until
    // forgetCachedDocuments is called. An element is matched through the key of its document.
    if (!_hasMediaOverlayElements)
        _hasMediaOverlayElements =
            FLStoreQuery::count(managedObjectContext(), "FLMediaOverlayElement",
                                OBPredicate::predicateWithFormat("document.bookDatabaseKey == %@", databaseKey())) > 0;
    return *_hasMediaOverlayElements;
}

GFSize DXBookInfo::fixedLayoutSize() {
    return GFSize{GFFloat(float(fixedLayoutWidth().doubleValue())), GFFloat(float(fixedLayoutHeight().doubleValue()))};
}

// --- Documents and navigation ---------------------------------------------------------

std::vector<Ref<FLDocument>> DXBookInfo::readingDocuments() {
    // A negative ordinal puts a document outside the reading order. Such documents are left out
    // here but are included in documents().
    return FLStoreQuery::objectsAs<FLDocument>(
        managedObjectContext(), "FLDocument",
        OBPredicate::predicateWithFormat("bookDatabaseKey == %@ AND documentOrdinal >= 0", databaseKey()),
        "documentOrdinal");
}

int64_t DXBookInfo::readingDocumentCount() {
    return int64_t(FLStoreQuery::count(
        managedObjectContext(), "FLDocument",
        OBPredicate::predicateWithFormat("bookDatabaseKey == %@ AND documentOrdinal >= 0", databaseKey())));
}

int64_t DXBookInfo::linearDocumentCount() {
    // Counts in the store without loading the documents, and keeps the number for later calls.
    if (!_linearDocumentCount)
        _linearDocumentCount = int64_t(FLStoreQuery::count(managedObjectContext(), "FLDocument",
                                                           linearDocumentPredicateForDatabaseKey(databaseKey())));
    return *_linearDocumentCount;
}

const std::vector<Ref<FLDocument>>& DXBookInfo::linearDocuments() {
    // The caller gets a reference into the cache, so it must not be held across
    // forgetCachedDocuments or anything that calls it, such as deleteParsedRelationships.
    if (!_linearDocuments)
        _linearDocuments = FLStoreQuery::objectsAs<FLDocument>(
            managedObjectContext(), "FLDocument", linearDocumentPredicateForDatabaseKey(databaseKey()), "documentOrdinal");
    return *_linearDocuments;
}

int64_t DXBookInfo::linearIndexForOrdinal(int64_t ordinal) {
    // Maps a document's ordinal to its position among the linear documents; the table is built
    // once from linearDocuments. If the linear ordinals are 0, 2 and 3, then ordinal 3 gives 2,
    // and ordinal 1, which is not linear, gives FLNotFound.
    if (!_linearIndexes) {
        _linearIndexes.emplace();
        const auto& linear = linearDocuments();
        for (size_t i = 0; i < linear.size(); ++i) _linearIndexes->emplace(linear[i]->documentOrdinal(), int64_t(i));
    }
    auto it = _linearIndexes->find(ordinal);
    return it == _linearIndexes->end() ? FLNotFound : it->second;
}

Ref<FLDocument> DXBookInfo::documentWithOrdinal(int64_t ordinal) {
    // Besides ruling out documents outside the reading order, this protects the unsigned
    // conversion below, which would turn -1 into a huge number.
    if (ordinal < 0) return nullptr;
    // One row, not the whole spine: callers walk the spine by ordinal.
    return FLStoreQuery::first<FLDocument>(
        managedObjectContext(), "FLDocument",
        OBPredicate::predicateWithFormat("bookDatabaseKey == %@ AND documentOrdinal >= 0", databaseKey()),
        "documentOrdinal", true, uint64_t(ordinal));
}

Ref<FLDocument> DXBookInfo::documentAtPath(const std::string& path) {
    if (path.empty()) return nullptr;
    // The path is compared without regard to case, so a link capitalised differently from the
    // stored href still finds its document.
    return FLStoreQuery::first<FLDocument>(
        managedObjectContext(), "FLDocument",
        OBPredicate::predicateWithFormat("bookDatabaseKey == %@ AND href ==[c] %@", databaseKey(), path));
}

std::vector<Ref<FLDocument>> DXBookInfo::documents() {
    return FLStoreQuery::objectsAs<FLDocument>(managedObjectContext(), "FLDocument",
                                               OBPredicate::predicateWithFormat("bookDatabaseKey == %@", databaseKey()),
                                               "documentOrdinal");
}

Ref<OBURL> DXBookInfo::urlForDocument(FLDocument* document) {
    if (!document || document->href().empty()) return nullptr;
    return urlForHref(document->href());
}

Ref<OBURL> DXBookInfo::urlForHref(const std::optional<std::string>& href) {
    if (!href) return nullptr;
    Ref<OBURL> base = baseURL();
    if (!base) return nullptr;
    // Escaping comes before parsing: a space becomes "%20". "#" and "?" are not in the path set,
    // so they are escaped too and count as part of the file name, not as the start of a fragment
    // or query.
    std::string escaped = obStringByAddingPercentEncodingWithAllowedCharacters(*href, *OBCharacterSet::URLPathAllowedCharacterSet());
    return OBURL::URLWithString_relativeToURL(escaped, base);
}

std::vector<Ref<FLNavigationInfo>> DXBookInfo::navigationInfosForDocument(FLDocument* document) {
    if (!document) return {};
    // Entries are tied to a document by the text of its href and not by a link between the rows,
    // so baseHref has to equal it exactly.
    return FLStoreQuery::objectsAs<FLNavigationInfo>(
        managedObjectContext(), "FLNavigationInfo",
        OBPredicate::predicateWithFormat("bookInfo == %@ AND baseHref == %@", OBValue(this), document->href()),
        "absoluteOrder");
}

std::vector<Ref<FLNavigationInfo>> DXBookInfo::navigationInfos() {
    return FLStoreQuery::objectsAs<FLNavigationInfo>(managedObjectContext(), "FLNavigationInfo",
                                                     OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(this)),
                                                     "absoluteOrder");
}

std::vector<Ref<FLLandmarkInfo>> DXBookInfo::landmarks() {
    return FLStoreQuery::objectsAs<FLLandmarkInfo>(managedObjectContext(), "FLLandmarkInfo",
                                                   OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(this)),
                                                   "absoluteOrder");
}

void DXBookInfo::addChaptersObject(FLNavigationInfo* info) {
    if (info) addObject_toRelationship(info, "chapters");
}

Ref<FLLocation> DXBookInfo::firstDocumentLocation() {
    // The book's stated start is used when its document is in the reading order: "ch1.xhtml#p3"
    // gives the anchor "p3", while "ch1.xhtml" and "ch1.xhtml#" give the start of the document.
    // Otherwise the first linear document is used, or ordinal 0 when there is none.
    std::string start = readingStartHref();
    if (!start.empty()) {
        size_t hash = start.find('#');
        // Without a "#" hash is npos, and substr then takes the whole string.
        Ref<FLDocument> document = documentAtPath(start.substr(0, hash));
        if (document && document->documentOrdinal() >= 0) {
            if (hash == std::string::npos || hash + 1 == start.size())
                return FLLocation::makeWithOrdinal(document->documentOrdinal());
            return FLAnchorLocation::makeWithOrdinal_anchor(document->documentOrdinal(), start.substr(hash + 1));
        }
    }
    const auto& linear = linearDocuments();
    return FLLocation::makeWithOrdinal(linear.empty() ? 0 : linear.front()->documentOrdinal());
}

Ref<FLLocation> DXBookInfo::readingLocation() {
    if (OBManagedObjectContext* context = annotationsManagedObjectContext()) {
        // Should several places be stored, the one modified last is taken.
        auto place = FLStoreQuery::first<DXAnnotation>(
            context, "DXAnnotation",
            OBPredicate::predicateWithFormat(
                "annotationAssetID ==[n] %@ AND annotationType == %d AND annotationDeleted == 0", assetID(),
                int32_t(DXAnnotationTypeReadingLocation)),
            "annotationModificationDate", false);
        // The leading :: is needed because the new variable has the same name as the function and
        // hides it in its own initialiser. A place that cannot be read leads to the start of the
        // book and not to an older place.
        if (place)
            if (Ref<FLLocation> location = ::location(place.get())) return location;
    }
    return firstDocumentLocation();
}

bool DXBookInfo::hasPhysicalPages() {
    return FLStoreQuery::count(managedObjectContext(), "FLPhysicalPage",
                               OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(this))) > 0;
}

std::optional<OBArray> DXBookInfo::physicalPageMapForDocument(FLDocument* document) {
    // No value means that the book has no physical pages at all. A document without pages in a
    // book that has some gives an empty array instead.
    if (!document || !hasPhysicalPages()) return std::nullopt;
    return pageMap(FLStoreQuery::objectsAs<FLPhysicalPage>(
        managedObjectContext(), "FLPhysicalPage",
        OBPredicate::predicateWithFormat("bookInfo == %@ AND baseHref == %@", OBValue(this), document->href()),
        "absoluteOrder"));
}

std::optional<OBArray> DXBookInfo::physicalPageMap() {
    if (!hasPhysicalPages()) return std::nullopt;
    return pageMap(FLStoreQuery::objectsAs<FLPhysicalPage>(
        managedObjectContext(), "FLPhysicalPage", OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(this)),
        "absoluteOrder"));
}

// Returns the raw value, so a caller can tell an href that was never set from an empty string.
OBValue DXBookInfo::tocPageHref() { return valueForKey("tocPageHref"); }

std::vector<std::string> DXBookInfo::obfuscatedFontHrefs() {
    std::vector<std::string> hrefs;
    OBValue values = valueForKey("obfuscatedFontHrefs");
    for (const auto& v : values.array())
        if (v.isString()) hrefs.push_back(v.string());
    return hrefs;
}

// --- Covers and annotations ------------------------------------------------------------

Ref<OBURL> DXBookInfo::embeddedArtURL() {
    std::string bundle = bookBundlePath(), href = embeddedArtHref().string();
    if (bundle.empty() || href.empty()) return nullptr;
    return OBURL::fileURLWithPath(bundle + "/" + href);
}

DXAnnotationProvider* DXBookInfo::annotationProvider() {
    return DXEpubInfoSource::annotationProviderForContext(managedObjectContext());
}

OBManagedObjectContext* DXBookInfo::annotationsManagedObjectContext() {
    // The context is made once and kept with the book. While there is no provider it stays null,
    // and the next call tries again.
    if (!_annotationsContext)
        if (DXAnnotationProvider* provider = annotationProvider()) _annotationsContext = provider->newManagedObjectContext();
    return _annotationsContext.get();
}

void DXBookInfo::deleteAnnotation(DXAnnotation* annotation) {
    DXAnnotationProvider* provider = annotationProvider();
    if (!provider || !annotation) return;
    provider->deleteAnnotation(annotation);
    // Saves the context the annotation belongs to, which need not be the book's own, since the
    // caller may have fetched it elsewhere.
    provider->saveManagedObjectContext(annotation->managedObjectContext());
}

Ref<DXAnnotation> DXBookInfo::addAnnotation_location_selectedText_representativeText(
    int32_t type, FLLocation* location, const std::string& selectedText, const std::string& representativeText) {
    OBManagedObjectContext* context = annotationsManagedObjectContext();
    // All checks come before the annotation is created, so a refused call leaves no half-filled
    // object in the context.
    if (!location || location->ordinal() < 0 || !context) return nullptr;
    Ref<DXAnnotation> annotation = DXAnnotation::newAnnotationInContext(context);
    annotation->setAnnotationAssetID(assetID());
    annotation->setAnnotationType(type);
    annotation->setAnnotationSelectedText(selectedText);
    annotation->setAnnotationRepresentativeText(representativeText);
    // This also stores the ordinal as the range start and stamps the modification date. Nothing is
    // saved here; the caller has to save the context.
    setLocation(annotation.get(), location);
    return annotation;
}

Ref<OBPredicate> DXBookInfo::linearDocumentPredicateForDatabaseKey(const std::string& key) {
    // linearDocumentCount and linearDocuments both use this predicate, so the count and the list
    // select the same rows.
    return OBPredicate::predicateWithFormat("bookDatabaseKey == %@ AND documentOrdinal >= 0 AND nonlinearElement == FALSE",
                                            key);
}

void DXBookInfo::deleteSelfMaintainedRelationships() {
    OBManagedObjectContext* context = managedObjectContext();
    const std::string key = databaseKey();
    // With an empty key the deletions below would no longer be limited to this book's rows.
    if (!context || key.empty()) return;
    for (const char* entity : {"FLDocumentPageCount", "FLChapterPageCount", "FLLandmarkPageCount", "FLPhysicalPageCount"})
        FLStoreQuery::batchDelete(context, entity, OBPredicate::predicateWithFormat("bookDatabaseKey ==[n] %@", key));
}

void DXBookInfo::deleteParsedRelationships() {
    OBManagedObjectContext* context = managedObjectContext();
    if (!context) return;
    for (const char* relationship : {"documents", "chapters", "landmarks", "physicalPages"})
        for (const auto& object : objectsForKey(relationship)) context->deleteObject(object.get());
    // The caches may hold documents that were just deleted, and linearDocuments would go on
    // handing them out.
    forgetCachedDocuments();
}

void DXBookInfo::resetAsNewlyDownloaded() {
    // Takes the record back to its state before parsing but keeps identity, title and author. The
    // database key has to stay, because the page counts and the parser's cached data are found by
    // it. Annotations are not touched.
    _isPreorder = OBValue();
    _password.clear();
    deleteParsedRelationships();
    deleteSelfMaintainedRelationships();
    resetPersistentCache();
    FLEpubBookParser::removeCachedDataForBookDatabaseKey(databaseKey());
    // Clears bits 0x1 and 0x100 and keeps the rest: 0x123 becomes 0x22.
    setDisplayOptions(displayOptions() & ~int64_t(0x1 | 0x100));
    setParserVersion({});
    for (const char* key : {"parserOPFPath", "parserNCXPath", "tocPageHref", "tocIdCssRules", "readingStartHref",
                            "fixedLayoutSpread", "mediaActiveClass"})
        setValue_forKey(OBValue(), key);
    // Null is not the same as false or 0 here: only a null isPasswordRequired makes
    // isPasswordDialogNeeded ask about encryption again, and a null spineIndex reads as
    // FLNotFound.
    for (const char* key : {"tocIsVertical", "fixedLayoutWidth", "fixedLayoutHeight", "obfuscatedFontHrefs",
                            "isPasswordRequired", "spineIndex"})
        setValue_forKey(OBValue(), key);
}

// --- PDF password ---------------------------------------------------------------

void DXBookInfo::setPdfHooks(DXBookInfoPdfHooks hooks) {
    std::lock_guard<std::mutex> hold(pdfHooksLock());
    pdfHooks() = std::move(hooks);
}

void DXBookInfo::setPassword(const std::string& password) {
    // The password is stored before the hook runs, because the hook is given only the book and has
    // to find the new password there.
    _password = password;
    if (auto hooks = currentPdfHooks(); hooks.retakeCacheEntry) hooks.retakeCacheEntry(this);
}

bool DXBookInfo::isPasswordDialogNeeded() {
    if (contentType() != DXBookContentTypePdf) return false;
    DXBookInfoPdfHooks hooks = currentPdfHooks();
    // Whether the file is encrypted is asked once and kept in the record. Whether it is locked is
    // asked at each call, since a correct password can change that.
    if (isPasswordRequired().isNull() && hooks.isEncrypted) setIsPasswordRequired(hooks.isEncrypted(this));
    return isPasswordRequired().boolValue() && hooks.isLocked && hooks.isLocked(this);
}

bool DXBookInfo::isCorrectPassword(const std::string& password) {
    // An empty password is refused without asking the hook, and with no unlock hook set every
    // password counts as wrong.
    if (contentType() != DXBookContentTypePdf || password.empty()) return false;
    DXBookInfoPdfHooks hooks = currentPdfHooks();
    return hooks.unlock && hooks.unlock(this, password);
}

int64_t DXBookInfo::spineIndex() {
    OBValue v = valueForKey("spineIndex");
    // Index 0 is a valid position, so an unset value must not be read as 0.
    return v.isNull() ? FLNotFound : v.longLongValue();
}

void DXBookInfo::forgetCachedDocuments() {
    // All four answers come from the same documents and are dropped together, so that count, list
    // and indexes cannot disagree. Code that adds or removes documents has to call this
    // afterwards.
    _linearDocumentCount.reset();
    _linearDocuments.reset();
    _linearIndexes.reset();
    _hasMediaOverlayElements.reset();
}

void DXBookInfo::obRegister(OBRegistry& r) {
    // Callers by name depend on the strings, not on the C++ names. Changing a string breaks them
    // without a compile error, while a C++ method can be renamed freely if its string stays.
    r.def<DXBookInfo, OBManagedObject>("DXBookInfo")
        .adopts("DXAsset")
        .exposed("assetID", &DXBookInfo::assetID)
        .exposed("assetType", &DXBookInfo::assetType)
        .exposed("url", &DXBookInfo::url)
        .exposed("shortBookTitle", &DXBookInfo::shortBookTitle)
        .exposed("isFixedLayout", &DXBookInfo::isFixedLayout)
        .exposed("obeyPageBreaks", &DXBookInfo::obeyPageBreaks)
        .exposed("openToSpread", &DXBookInfo::openToSpread)
        .exposed("showOriginalFontOption", &DXBookInfo::showOriginalFontOption)
        .exposed("hidesSpine", &DXBookInfo::hidesSpine)
        .exposed("isInteractive", &DXBookInfo::isInteractive)
        .exposed("scrollModeOrientation", &DXBookInfo::scrollModeOrientation)
        .exposed("flPageProgressionDirection", &DXBookInfo::flPageProgressionDirection)
        .exposed("hasMediaOverlayElements", &DXBookInfo::hasMediaOverlayElements)
        .exposed("readingDocumentCount", &DXBookInfo::readingDocumentCount)
        .exposed("linearDocumentCount", &DXBookInfo::linearDocumentCount)
        .exposed("hasPhysicalPages", &DXBookInfo::hasPhysicalPages)
        .exposed("baseURL", &DXBookInfo::baseURL)
        .exposed("embeddedArtURL", &DXBookInfo::embeddedArtURL)
        .exposed("wasParsed", &DXBookInfo::wasParsed)
        .exposed("isPreorder", &DXBookInfo::isPreorder)
        .exposed("setIsPreorder:", &DXBookInfo::setIsPreorder)
        .exposed("password", &DXBookInfo::password)
        .exposed("setPassword:", &DXBookInfo::setPassword);
}
