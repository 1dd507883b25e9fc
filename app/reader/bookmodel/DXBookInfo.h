#pragma once
// The stored record of one book (entity "FLBookInfo"): who the book is, how it
// wants to be shown, and, once parsed, its documents, table of contents,
// landmarks and printed pages. Readers take it as their asset. Every stored
// attribute is also readable by key ("bookLanguage", "suppressTOC", …).
//
// The database key (the store identifier, else the book's own unique
// identifier) is the host of the book's "folians" URLs and names its cached
// data, so only keys that are plain host names are accepted (see
// isValidDatabaseKey).

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/persist/OBManagedObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DXAnnotation;
class DXAnnotationProvider;
class DXBookInfo;
class FLDocument;
class FLLandmarkInfo;
class FLLocation;
class FLNavigationInfo;
class FLPhysicalPage;
class OBEntityDescription;
class OBManagedObjectContext;
class OBPredicate;
class OBURL;

inline constexpr std::string_view FLBookURLScheme = "folians";

// The content types a record may have.
enum DXBookContentType : int64_t {
    DXBookContentTypeEpub = 0,
    DXBookContentTypePdf = 2,
    DXBookContentTypeOther = 3,
};

// What the PDF reader supplies for a PDF record's password operations, so that
// the book model never links it.
struct DXBookInfoPdfHooks {
    std::function<bool(DXBookInfo*)> isEncrypted;   // the cached document needs a password
    std::function<bool(DXBookInfo*)> isLocked;      // the cached document is still locked
    std::function<bool(DXBookInfo*, const std::string&)> unlock;  // tries the UTF-8 password
    std::function<void(DXBookInfo*)> retakeCacheEntry;            // after a password is set
};

class DXBookInfo : public OBManagedObject {
public:
    DXBookInfo();
    ~DXBookInfo() override;

    static Ref<OBEntityDescription> entityDescription();
    // "newBlankBook:": a new empty record in the context, owned by the caller.
    static Ref<DXBookInfo> newBlankBook(OBManagedObjectContext* context);

    // --- Identity -----------------------------------------------------------
    // "databaseKeyFromStoreId:andUniqueId:": the store identifier when it is
    // not empty, else the unique identifier without a leading "urn:<name>:"
    // (so "urn:uuid:…" keys by its UUID) when that is a valid key, else the
    // key derived from the whole unique identifier. Empty when there is neither.
    static std::string databaseKeyFromStoreId_andUniqueId(const std::string& storeId, const std::string& uniqueId);
    // A valid key made from any text, the same for the same text on every run:
    // "id-" and the first 32 hexadecimal digits of the text's SHA-256.
    static std::string derivedDatabaseKey(std::string_view text);
    // Whether a key can be a URL host and a file name: 1 to 253 of the letters,
    // digits, "-", ".", "_" and "~", and not "." or "..".
    static bool isValidDatabaseKey(std::string_view key);
    // The key as a file name: everything but letters, digits, "-" and "_" percent-escaped.
    static std::string fileNameForDatabaseKey(std::string_view key);

    std::string databaseKey() { return string("databaseKey"); }
    void setDatabaseKey(const std::string& v) { setString(v, "databaseKey"); }
    std::string assetID() { return databaseKey(); }
    // "application/pdf", "application/ePubPictureBook" (fixed layout) or "application/ePub".
    std::string assetType();
    // The book's file URL (its bundle path); null without one.
    Ref<OBURL> url();
    std::string storeId() { return string("storeId"); }
    void setStoreId(const std::string& v) { setString(v, "storeId"); }
    std::string bookUniqueId() { return string("bookUniqueId"); }
    void setBookUniqueId(const std::string& v) { setString(v, "bookUniqueId"); }
    // The unpacked book's folder; empty when absent.
    std::string bookBundlePath() { return string("bookBundlePath"); }
    void setBookBundlePath(const std::string& v) { setString(v, "bookBundlePath"); }
    std::string bookTitle() { return string("bookTitle"); }
    void setBookTitle(const std::string& v) { setString(v, "bookTitle"); }
    std::string sortTitle() { return string("sortTitle"); }
    void setSortTitle(const std::string& v) { setString(v, "sortTitle"); }
    std::string bookAuthor() { return string("bookAuthor"); }
    void setBookAuthor(const std::string& v) { setString(v, "bookAuthor"); }
    std::string sortAuthor() { return string("sortAuthor"); }
    void setSortAuthor(const std::string& v) { setString(v, "sortAuthor"); }
    // The package's authors in their order (the record's author is them joined).
    std::vector<std::string> authorNames();
    // The title before a ":" that starts a subtitle; the whole title otherwise.
    std::string shortBookTitle();
    std::string dcTermsContributor() { return string("dcTermsContributor"); }
    std::string bookLanguage() { return string("bookLanguage"); }
    void setBookLanguage(const std::string& v) { setString(v, "bookLanguage"); }
    std::string genre() { return string("genre"); }
    void setGenre(const std::string& v) { setString(v, "genre"); }
    std::string bookEpubId() { return string("bookEpubId"); }
    std::string publisherName() { return string("publisherName"); }
    std::string publisherLocation() { return string("publisherLocation"); }
    std::string publisherYear() { return string("publisherYear"); }
    std::string coverWritingModeString() { return string("coverWritingModeString"); }
    void setCoverWritingModeString(const std::string& v) { setString(v, "coverWritingModeString"); }
    int64_t contentType() { return valueForKeyAs<int64_t>("contentType"); }
    void setContentType(int64_t v) { setValue_forKey(v, "contentType"); }
    // A number holding a flag: the book is a sample.
    OBValue sampleContent() { return valueForKey("sampleContent"); }
    void setSampleContent(bool v) { setValue_forKey(v, "sampleContent"); }
    // Transient: not stored.
    OBValue isPreorder() const { return _isPreorder; }
    void setIsPreorder(const OBValue& v) { _isPreorder = v; }
    bool currentlyDownloading() { return valueForKeyAs<bool>("currentlyDownloading"); }
    void setCurrentlyDownloading(bool v) { setValue_forKey(v, "currentlyDownloading"); }
    bool isProofingAsset() { return valueForKeyAs<bool>("isProofingAsset"); }
    void setIsProofingAsset(bool v) { setValue_forKey(v, "isProofingAsset"); }
    bool isManagedBook() { return valueForKeyAs<bool>("isManagedBook"); }
    void setIsManagedBook(bool v) { setValue_forKey(v, "isManagedBook"); }
    OBValue fileSize() { return valueForKey("fileSize"); }
    void setFileSize(const OBValue& v) { setValue_forKey(v, "fileSize"); }
    std::string parserOPFPath() { return string("parserOPFPath"); }
    std::string parserNCXPath() { return string("parserNCXPath"); }
    std::string parserVersion() { return string("parserVersion"); }
    void setParserVersion(const std::string& v) { setString(v, "parserVersion"); }
    bool wasParsed() { return !parserVersion().empty(); }
    std::string persistentCachePath() { return string("persistentCachePath"); }
    void setPersistentCachePath(const std::string& v) { setString(v, "persistentCachePath"); }
    // Deletes the file at the stored path and forgets the path.
    void resetPersistentCache();
    std::string genericCoverTemplate() { return string("genericCoverTemplate"); }
    bool suppressTOC() { return valueForKeyAs<bool>("suppressTOC"); }
    // "folians://<database key>/"; null without a valid key.
    Ref<OBURL> baseURL();

    // --- Display options ------------------------------------------------------
    int64_t displayOptions() { return valueForKeyAs<int64_t>("displayOptions"); }
    void setDisplayOptions(int64_t v) { setValue_forKey(v, "displayOptions"); }
    bool isFixedLayout() { return displayOptions() & 0x1; }
    // Bit 0x2, or true for a book that is not a store book.
    bool obeyPageBreaks();
    // The value of bit 0x10 when bit 0x20 says it was given; else FLNotFound.
    int64_t openToSpread();
    bool showOriginalFontOption() { return displayOptions() & 0x40; }
    bool hidesSpine() { return displayOptions() & 0x80; }
    bool isInteractive() { return displayOptions() & 0x100; }
    std::string respectImageSizeClass() { return string("respectImageSizeClass"); }
    bool respectImageSizeClassIsPrefix() { return valueForKeyAs<bool>("respectImageSizeClassIsPrefix"); }
    OBValue useGlobalContentStyle() { return valueForKey("useGlobalContentStyle"); }
    void setUseGlobalContentStyle(const OBValue& v) { setValue_forKey(v, "useGlobalContentStyle"); }
    bool isScrollModeDisabled() { return false; }
    // 0 (horizontal) when the package asks for horizontal scrolling, or asks
    // for the default and the book is Japanese or Chinese with right-to-left
    // page progression; else 1 (vertical).
    int64_t scrollModeOrientation();
    std::string pageProgressionDirection() { return string("pageProgressionDirection"); }
    void setPageProgressionDirection(const std::string& v) { setString(v, "pageProgressionDirection"); }
    int64_t flPageProgressionDirection() { return pageProgressionDirection() == "rtl" ? 1 : 0; }
    // From the book's "MelodexMetadata.plist"; true without a bundle path.
    bool shouldDisableOptimizeSpeed();
    // Only when the user default "FLAllowRemoteInspection" says so.
    bool shouldAllowRemoteInspection();
    std::string mediaActiveClass() { return string("mediaActiveClass"); }
    // Counted once in the record's context and kept.
    bool hasMediaOverlayElements();
    OBValue orthography() { return valueForKey("orthography"); }
    void setOrthography(const OBValue& v) { setValue_forKey(v, "orthography"); }
    // Reflowable EPUB keeps a jump-back history; pictures and PDF pages do not.
    bool wantsJumpBackHistory() { return contentType() == DXBookContentTypeEpub && !isFixedLayout(); }

    OBValue fixedLayoutWidth() { return valueForKey("fixedLayoutWidth"); }
    void setFixedLayoutWidth(const OBValue& v) { setValue_forKey(v, "fixedLayoutWidth"); }
    OBValue fixedLayoutHeight() { return valueForKey("fixedLayoutHeight"); }
    void setFixedLayoutHeight(const OBValue& v) { setValue_forKey(v, "fixedLayoutHeight"); }
    GFSize fixedLayoutSize();
    std::string fixedLayoutSpread() { return string("fixedLayoutSpread"); }

    // --- Documents and navigation ------------------------------------------------
    // Documents with ordinal ≥ 0.
    int64_t readingDocumentCount();
    // The same documents by ordinal, in one fetch.
    std::vector<Ref<FLDocument>> readingDocuments();
    // Counted once and kept.
    int64_t linearDocumentCount();
    // The linear documents by ordinal, fetched once and kept.
    const std::vector<Ref<FLDocument>>& linearDocuments();
    // The index in linearDocuments, or FLNotFound for an ordinal that is not linear.
    int64_t linearIndexForOrdinal(int64_t ordinal);
    // The document at that index of the documents with ordinal ≥ 0, sorted; none beyond the last.
    Ref<FLDocument> documentWithOrdinal(int64_t ordinal);
    // The document whose href equals the path, ignoring case.
    Ref<FLDocument> documentAtPath(const std::string& path);
    // Every document, in ordinal order (-1 first).
    std::vector<Ref<FLDocument>> documents();
    // "folians://<key>/<escaped href>"; none without a base URL or for an empty href.
    Ref<OBURL> urlForDocument(FLDocument* document);
    // None for none; else the escaped href as a URL relative to the base URL.
    Ref<OBURL> urlForHref(const std::optional<std::string>& href);
    std::vector<Ref<FLNavigationInfo>> navigationInfosForDocument(FLDocument* document);
    // The whole table of contents in reading order.
    std::vector<Ref<FLNavigationInfo>> navigationInfos();
    std::vector<Ref<FLLandmarkInfo>> landmarks();
    void addChaptersObject(FLNavigationInfo* info);
    // The reading start's document (with its fragment as anchor), else the first linear document.
    Ref<FLLocation> firstDocumentLocation();
    // The location of the book's reading-location annotation, else firstDocumentLocation.
    Ref<FLLocation> readingLocation();
    bool hasPhysicalPages();
    // The printed pages of a document as {"name", "href"} by absolute order;
    // null without physical pages or without a document.
    std::optional<OBArray> physicalPageMapForDocument(FLDocument* document);
    std::optional<OBArray> physicalPageMap();
    OBValue tocPageHref();
    // Null until pagination parsed it; observable by key.
    OBValue tocIsVertical() { return valueForKey("tocIsVertical"); }
    void setTocIsVertical(const OBValue& v) { setValue_forKey(v, "tocIsVertical"); }
    OBValue tocIdCssRules() { return valueForKey("tocIdCssRules"); }
    void setTocIdCssRules(const OBValue& v) { setValue_forKey(v, "tocIdCssRules"); }
    // The resources obfuscated with the EPUB font algorithm, from the book's root.
    std::vector<std::string> obfuscatedFontHrefs();

    // --- Covers and annotations --------------------------------------------------
    OBValue embeddedArtHref() { return valueForKey("embeddedArtHref"); }
    void setEmbeddedArtHref(const OBValue& v) { setValue_forKey(v, "embeddedArtHref"); }
    Ref<OBURL> embeddedArtURL();
    // Null when never judged, else the verdict.
    OBValue embeddedArtHrefRejected() { return valueForKey("embeddedArtHrefRejected"); }
    void setEmbeddedArtHrefRejected(const OBValue& v) { setValue_forKey(v, "embeddedArtHrefRejected"); }
    // The cover check, isUndesirableImageData, decodes images: it is covers/DXBookInfo+CoverImages.h.

    DXAnnotationProvider* annotationProvider();
    // The book's context on its annotation provider, made once; may be none.
    OBManagedObjectContext* annotationsManagedObjectContext();
    void deleteAnnotation(DXAnnotation* annotation);
    // A new annotation of the book's asset with a new UUID; none for no location or a negative ordinal.
    Ref<DXAnnotation> addAnnotation_location_selectedText_representativeText(int32_t type, FLLocation* location,
                                                                          const std::string& selectedText,
                                                                          const std::string& representativeText);
    static Ref<OBPredicate> linearDocumentPredicateForDatabaseKey(const std::string& key);

    // Batch-deletes the pagination's records of the book's key.
    void deleteSelfMaintainedRelationships();
    // Deletes what parsing made: documents, table of contents, landmarks, printed pages.
    void deleteParsedRelationships();
    // Forgets everything parsed and cached, so that the next open parses again.
    void resetAsNewlyDownloaded();

    // --- PDF password ---------------------------------------------------------------
    OBValue isPasswordRequired() { return valueForKey("isPasswordRequired"); }
    void setIsPasswordRequired(const OBValue& v) { setValue_forKey(v, "isPasswordRequired"); }
    const std::string& password() const noexcept { return _password; }
    void setPassword(const std::string& password);
    bool isPasswordDialogNeeded();
    bool isCorrectPassword(const std::string& password);
    static void setPdfHooks(DXBookInfoPdfHooks hooks);

    // --- What the parser keeps for the reader -------------------------------------
    std::string readingStartHref() { return string("readingStartHref"); }
    // The spine element's CFI step in the package; FLNotFound when unknown.
    int64_t spineIndex();

    // Drops what was counted and fetched once, after the record's documents changed.
    void forgetCachedDocuments();

    static void obRegister(OBRegistry&);

private:
    std::string string(std::string_view key) { return valueForKey(key).string(); }
    // An empty string is stored as none.
    void setString(const std::string& v, std::string_view key) { setValue_forKey(v.empty() ? OBValue() : OBValue(v), key); }

    OBValue _isPreorder;
    std::string _password;
    std::optional<int64_t> _linearDocumentCount;
    std::optional<std::vector<Ref<FLDocument>>> _linearDocuments;
    std::optional<std::unordered_map<int64_t, int64_t>> _linearIndexes;
    std::optional<bool> _hasMediaOverlayElements;
    Ref<OBManagedObjectContext> _annotationsContext;
};
