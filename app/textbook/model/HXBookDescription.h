#pragma once
// What the library and the plug-in ask of a textbook package before it is
// opened: whether a path holds a book at all, the digest that names a book the
// package itself does not identify, and the description that joins the
// package's summary, the library's entry and the book's context folder.
//
// The description sits below the plug-in, so it holds the book's asset
// ("HXAsset", the plug-in's) as an object and asks it by name for its URL,
// identifier and library answers; the importer's summary reader, the library
// entry and the engine delegate's context folder are reached by name too.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>

class OBDispatchQueue;
class OBRegistry;
class RVPData;
class RVPObjectContext;

// A ".folians" or ".epub" file, or a folder whose small regular "mimetype" file names one of
// them. The mimetype is read without following a link and never past the 1,023 bytes allowed.
bool HXIsBookAtPath(const std::string& path);
// 32 upper-case hexadecimal digits: a file's MD5, or for a folder (its "OPS" folder when it has
// one) the MD5 of its top-level entries' names, sizes and modification dates, walked without
// following links. None when nothing is at the path.
std::optional<std::string> HXMD5StringForBookAtPath(const std::string& path);
// The lower-case hexadecimal MD5 of a package folder's package document, streamed; none unless the
// document is a regular file that, every link resolved, lies inside the folder. The path is the one the
// summary gives, from the package's root ("/OPS/content.opf") or relative to it.
std::optional<std::string> HXMD5StringForPackageDocument(const std::string& folder, const std::string& relative);

enum HXOrientationLock : int64_t {
    HXOrientationLockUnread = 0,
    HXOrientationLockPortrait = 1,
    HXOrientationLockLandscape = 2,
    HXOrientationLockAny = 3,
};

class HXBookDescription : public OBObject {
public:
    // "initWithAsset:summary:"
    static Ref<HXBookDescription> makeWithAsset_summary(Ref<OBObject> asset, OBDictionary summary);
    // The importer's "readBookPropertiesFromURL:error:" (a class method it adds); none when
    // nothing is at the URL or the importer reads nothing (reported).
    static std::optional<OBDictionary> summaryWithURL(OBURL* url);
    static Ref<HXBookDescription> descriptionWithURL(OBURL* url);
    static Ref<HXBookDescription> descriptionWithURL_assetID(OBURL* url, const std::string& assetID);
    static Ref<HXBookDescription> descriptionWithAsset(OBObject* asset);
    static std::string displayNameFromFilePath(const std::string& path);
    static bool isSampleAtURL(OBURL* url);
    // The library's entry for a URL ("metadataForAssetAtURL:" of the asset engine's library
    // manager); null without one.
    static OBValue libraryEntryForURL(OBURL* url);

    const Ref<OBObject>& asset() const noexcept { return _asset; }
    const OBDictionary& bookSummary() const noexcept { return _summary; }
    bool isChapterProof() const noexcept { return _isChapterProof; }
    void setIsChapterProof(bool value) noexcept { _isChapterProof = value; }
    bool isPreorderBook() const noexcept { return _isPreorderBook; }
    void setIsPreorderBook(bool value) noexcept { _isPreorderBook = value; }

    std::string bookTitle() const;
    std::string bookSubtitle() const { return summaryString("book-info-subtitle"); }
    std::string bookAuthor() const;
    std::string publisherName() const { return summaryString("book-info-publisher"); }
    std::string genre() const;
    std::string isbn() const { return summaryString("book-info-isbn"); }
    std::string uniquifier() const { return summaryString("book-info-uuid"); }
    std::string authoredVersion() const { return summaryString("book-info-version"); }
    std::string bookVersionString() const { return summaryString("book-info-book-version"); }
    std::string requiredVersion() const { return summaryString("book-info-required-version"); }
    bool containsUnknownContentVersions() const;
    std::string timestamp() const { return summaryString("book-info-timestamp"); }
    std::string language() const { return summaryString("book-info-language"); }
    std::string rawLanguage() const { return summaryString("book-info-raw-language"); }
    bool autoHyphenate() const;
    HXOrientationLock orientationLock();
    bool bookIsPaginatedForPortrait() { return orientationLock() == HXOrientationLockPortrait; }
    bool bookIsPaginatedForLandscape() { return !bookIsPaginatedForPortrait(); }

    std::string storeID() const { return assetString("storeID"); }
    Ref<OBURL> storeURL() const;
    std::string annotationID() const;
    std::string databaseKey() const { return assetString("assetID"); }
    Ref<OBURL> bookBundleUrl() const;
    // The engine application delegate's "contextDirectoryForAsset:"; "" without that class.
    std::string contextDirectoryPath() const;
    std::string vizObjectContextPath() const;
    std::string userDataPath() const;
    OBValue libraryManagerInfo() const { return libraryEntryForURL(bookBundleUrl().get()); }
    bool isSample() const;
    bool isEpub() const;

    // A read-only data object of a package file, shared while anyone holds it (the cache holds it
    // weakly, by absolute path); none for a file that cannot be read, which is not remembered.
    Ref<RVPData> dataForAbsoluteURL_context(OBURL* url, RVPObjectContext* context);
    // The path joined to the package folder; none for an empty path or one that climbs out of it.
    Ref<RVPData> dataForDocRelativePath_context(const std::string& path, RVPObjectContext* context);

    static void obRegister(OBRegistry&);

private:
    HXBookDescription(Ref<OBObject> asset, OBDictionary summary);
    std::string summaryString(std::string_view key) const;
    std::string assetString(const char* selector) const;
    static Ref<HXBookDescription> describe(OBURL* url, const std::string& assetID, const OBDictionary& summary);

    Ref<OBObject> _asset;
    OBDictionary _summary;
    std::atomic<bool> _isChapterProof{false};
    std::atomic<bool> _isPreorderBook{false};
    std::atomic<int64_t> _orientationLock{HXOrientationLockUnread};
    Ref<OBDispatchQueue> _dataQueue;  // "com.orivane.HXBookDescription.data": guards the data cache
    std::map<std::string, Weak<RVPData>> _dataCache;
};
