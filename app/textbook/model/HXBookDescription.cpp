/*
 * Recognises a book on disk, works out an ID for it, and answers questions about it from two
 * sources: a summary dictionary read from the book and an asset object. The factories that take a
 * URL read the summary first and then make the asset by class name; failure of either gives null.
 * Optional methods are checked by selector before they are sent, so a missing one turns into an
 * empty or false answer. The accessors combine the sources, with an order of preference that
 * differs between fields. File data goes through a cache of weak references that is touched only
 * on _dataQueue.
 */
#include "HXBookDescription.h"

#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/model/HXBookFileReading.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>

OB_REGISTERS(HXBookDescription);

namespace {

constexpr size_t kMimetypeLimit = 1023;
// Seconds from 1970 to the reference date, 1 January 2001 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

// Owns a descriptor held on the heap. A failed open is stored as -1, which is freed without being
// closed.
struct FileCloser {
    void operator()(int* fd) const {
        if (fd && *fd >= 0) ::close(*fd);
        delete fd;
    }
};
using File = std::unique_ptr<int, FileCloser>;

// The returned pointer is set even when the open fails, so callers must test the descriptor, *file
// < 0, and not the pointer.
File openFile(const std::string& path, int flags) { return File(new int(::open(path.c_str(), flags | O_CLOEXEC))); }

std::string lowercased(std::string text) {
    // Taking each character as unsigned char matters: std::tolower is undefined for negative
    // values, which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The extension without its dot: "a/book.epub" gives "epub". A dot in a folder name does not
// count, so "a.b/book" gives an empty string.
std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
}

// The text of a mimetype file: UTF-16 with a byte-order mark is narrowed to its ASCII letters.
std::string decodedText(const std::string& bytes) {
    // The mark FF FE means the low byte comes first, FE FF the high byte first. Without a mark the
    // bytes are returned unchanged.
    const bool little = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
    const bool big = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
    if (!little && !big) return bytes;
    std::string text;
    // Starts after the two-byte mark and takes whole pairs, so an odd last byte is ignored. The
    // bytes FF FE 65 00 become "e"; a pair with a high byte other than zero is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char high = little ? bytes[i + 1] : bytes[i], low = little ? bytes[i] : bytes[i + 1];
        if (high == 0) text += low;
    }
    return text;
}

bool folderHasBookMimetype(const std::string& folder) {
    // O_NOFOLLOW makes a link in place of the mimetype file fail to open, and O_NONBLOCK keeps the
    // open from waiting if the name is a pipe. The regular-file check that follows then turns the
    // pipe away.
    File file = openFile(folder + "/mimetype", O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (*file < 0 || ::fstat(*file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > off_t(kMimetypeLimit))
        return false;
    // One byte more than the limit, so that a file which has grown shows up as 1024 bytes read
    // instead of being cut off unnoticed.
    std::string bytes(kMimetypeLimit + 1, '\0');
    size_t length = 0;
    // A read may return fewer bytes than asked for, so it repeats until the end of the file or a
    // full buffer.
    while (length < bytes.size()) {
        const ssize_t n = ::read(*file, bytes.data() + length, bytes.size() - length);
        if (n < 0) return false;
        if (n == 0) break;
        length += size_t(n);
    }
    if (length > kMimetypeLimit) return false;  // it grew past the limit since it was measured
    bytes.resize(length);
    const std::string text = lowercased(decodedText(bytes));
    // Searches within the text instead of comparing it whole, so "application/epub+zip" matches,
    // with or without a line break after it.
    return text.find("folians") != std::string::npos || text.find("epub") != std::string::npos;
}

// Feeds the lowest bytes of the value first, whatever the machine's own byte order: 0x0102 in 4
// bytes is 02 01 00 00. At most 8 bytes fit the buffer.
void appendLittleEndian(OBDigest& digest, uint64_t value, size_t bytes) {
    std::array<uint8_t, 8> out{};
    for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
    digest.update(out.data(), bytes);
}

// Writes two digits for each byte, high half first, from a table of 16 characters. The table sets
// the letter case: AF or af for the byte 175.
std::string hexOf(const OBData& digest, const char* digits) {
    std::string text;
    for (size_t i = 0; i < digest.length(); ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(digest.bytes())[i];
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string upperHex(const OBData& digest) { return hexOf(digest, "0123456789ABCDEF"); }

// Hashes the contents in pieces of 64 KB, so memory use does not grow with the file. An open or
// read error gives no digest at all, not one of the part already read.
std::optional<OBData> md5OfFile(const std::string& path) {
    File file = openFile(path, O_RDONLY);
    if (*file < 0) return {};
    OBDigest digest(OBDigest::Algorithm::MD5);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(*file, buffer.data(), buffer.size());
        if (n < 0) return {};
        if (n == 0) break;
        digest.update(buffer.data(), size_t(n));
    }
    return digest.finish();
}

std::optional<std::string> digestOfFile(const std::string& path) {
    std::optional<OBData> digest = md5OfFile(path);
    return digest ? std::optional(upperHex(*digest)) : std::nullopt;
}

// Uses lstat, so a link to a folder does not count as a folder here.
bool isFolderNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sums up a folder from its directory entries without reading file contents. Only one level is
// walked: "OPS" when that is a real folder, otherwise the folder itself. Each name goes in,
// followed for regular files by size and modification time, so touching a file changes the digest
// even when its bytes stay the same.
std::string digestOfFolder(const std::string& folder) {
    const std::string walked = isFolderNoFollow(folder + "/OPS") ? folder + "/OPS" : folder;
    OBDigest digest(OBDigest::Algorithm::MD5);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(walked.c_str()), ::closedir);
    // If the folder can't be opened the loop is skipped and the digest is that of no input.
    while (dir) {
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Added before the type check below, which is how links and sub-folders still contribute
        // their names.
        digest.update(name);
        struct stat info {};
        // The entry itself, never what a link points at; sub-folders add only their names.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Only the low 32 bits of the size are hashed: a file of 4 GiB plus 5 bytes adds the same
        // four bytes as one of 5.
        appendLittleEndian(digest, uint32_t(uint64_t(info.st_size)), 4);
        // The time is hashed as seconds since the reference date in a double: a file changed at
        // 978307201.5 adds the value 1.5. Changing the arithmetic or the type would change the
        // digests of existing folders.
        const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9 - kReferenceDateOffset;
        uint64_t bits = 0;
        // Copies the bit pattern of the double; a cast to an integer would lose the fraction.
        std::memcpy(&bits, &seconds, sizeof bits);
        appendLittleEndian(digest, bits, 8);
    }
    return upperHex(digest.finish());
}

}  // namespace

// A file is judged by its extension alone, in either letter case, and a folder by its mimetype
// file alone. stat follows links, so a link to a book counts as what it points at.
bool HXIsBookAtPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        const std::string extension = lowercased(extensionOf(path));
        return extension == "folians" || extension == "epub";
    }
    return folderHasBookMimetype(path);
}

// Gives upper-case hex for both kinds of book: a file is hashed by its contents, a folder by its
// entries. An empty or missing path, or an unreadable file, gives nothing.
std::optional<std::string> HXMD5StringForBookAtPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
    return S_ISDIR(info.st_mode) ? digestOfFolder(path) : digestOfFile(path);
}

// Hashes one document inside a book folder and gives lower-case hex, unlike the digest of a whole
// book. The two are used as IDs, so the letter case has to stay as it is.
std::optional<std::string> HXMD5StringForPackageDocument(const std::string& folder, const std::string& relative) {
    // The importer writes the path from the package's root; read from the folder, it is the same name.
    const size_t named = relative.find_first_not_of('/');
    const std::optional<std::string> file =
        named == std::string::npos ? std::nullopt : HXResolvedBookFolderFile(folder, relative.substr(named));
    struct stat info {};
    // The regular-file check keeps folders and pipes from reaching the read below.
    if (!file || ::stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::optional<OBData> digest = md5OfFile(*file);
    return digest ? std::optional(hexOf(*digest, "0123456789abcdef")) : std::nullopt;
}

namespace {

// Follows links, unlike isFolderNoFollow, so a book folder reached through a link is still a
// folder.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string pathOf(OBURL* url) { return url ? url->path() : std::string(); }

std::string joinedPath(const std::string& folder, const std::string& name) {
    // An empty folder must stay empty: joining it anyway would turn "database" into "/database", a
    // path at the root of the disk.
    if (folder.empty()) return {};
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The engine's asset record, made by class name (the plug-in's "HXAsset").
Ref<OBObject> makeAsset(OBURL* url, const std::string& assetID) {
    static const OBSel makeSel = obSel("assetWithURL:assetID:");
    OBClass* cls = obClassNamed("HXAsset");
    // Without the class or its maker method there is no asset, and describe then returns null.
    if (!cls || !obRespondsToSelector(cls, makeSel)) return {};
    return obSendBoxed(cls, makeSel, {OBValue(Ref<OBURL>(url)), OBValue(assetID)}).object();
}

}  // namespace

HXBookDescription::HXBookDescription(Ref<OBObject> asset, OBDictionary summary)
    : _asset(std::move(asset)), _summary(std::move(summary)),
      _dataQueue(obDispatchQueueCreate("com.orivane.HXBookDescription.data")) {}

// Gives the same RVPData to those who ask for a path while someone still holds it. The cache has
// only weak references, so the caller's reference keeps the data alive, and a path asked for after
// the last release is read again. A null URL or an unreadable file gives null.
Ref<RVPData> HXBookDescription::dataForAbsoluteURL_context(OBURL* url, RVPObjectContext* context) {
    if (!url) return nullptr;
    const std::string path = url->path();
    Ref<RVPData> found;
    // The weak reference is turned into a strong one inside the queue, so the data can't go away
    // between finding it and returning it.
    obDispatchSync(_dataQueue.get(), [&] {
        if (auto it = _dataCache.find(path); it != _dataCache.end()) found = it->second.lock();
    });
    if (found) return found;
    // Read outside the queue: two readers of one file may both read it; the first to store wins.
    std::optional<OBData> bytes = OBData::dataWithContentsOfFile_options_error(path, OBDataReadingMappedIfSafe, nullptr);
    if (!bytes) return nullptr;
    Ref<RVPData> made = RVPData::makeWithData_filename_context(std::move(*bytes), url->lastPathComponent(), context);
    obDispatchSync(_dataQueue.get(), [&] {
        Weak<RVPData>& slot = _dataCache[path];
        // Looks again, since another reader may have stored its data while this one was reading.
        // The return leaves only the block, and the data just made is then dropped in favour of
        // the stored one.
        if (Ref<RVPData> stored = slot.lock()) {
            found = stored;
            return;
        }
        slot = made;
        // Each store also clears out the paths whose data is gone, so dead entries don't pile up.
        // The new entry survives because made still holds its data.
        std::erase_if(_dataCache, [](const auto& entry) { return !entry.second.lock(); });
    });
    return found ? found : made;
}

// The path is checked before it is joined to the package, so a name that HXNamesFileInsideFolder
// turns down gives null without touching the disk.
Ref<RVPData> HXBookDescription::dataForDocRelativePath_context(const std::string& path, RVPObjectContext* context) {
    Ref<OBURL> package = bookBundleUrl();
    if (path.empty() || !package || !HXNamesFileInsideFolder(path)) return nullptr;
    return dataForAbsoluteURL_context(OBURL::fileURLWithPath_isDirectory(joinedPath(package->path(), path), false).get(),
                                      context);
}

Ref<HXBookDescription> HXBookDescription::makeWithAsset_summary(Ref<OBObject> asset, OBDictionary summary) {
    return adopt(new HXBookDescription(std::move(asset), std::move(summary)));
}

// Has three outcomes: no value when the path is missing or reading fails, an empty dictionary when
// the class has no reader method, and otherwise the properties read. Callers must tell no value
// from an empty dictionary, as only the first stops a description from being made.
std::optional<OBDictionary> HXBookDescription::summaryWithURL(OBURL* url) {
    const std::string path = pathOf(url);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
    static const OBSel readSel = obSel("readBookPropertiesFromURL:error:");
    OBClass* cls = obClassOf<HXBookDescription>();
    Ref<OBError> error;
    OBValue summary;
    // Until the importer reads summaries a book has an empty one: its title falls back to the file's name.
    if (!obRespondsToSelector(cls, readSel)) return OBDictionary();
    summary = obSend<OBValue>(cls, readSel, Ref<OBURL>(url), &error);
    // Anything but a dictionary counts as a failure. It is reported with the error's text if there
    // is one, and both reports end in no value.
    if (summary.isDictionary()) return summary.dictionary();
    if (error)
        RVU_ASSERT_FAILURE("+[HXBookDescription summaryWithURL:]", "Error reading properties from Folian: %@",
                           error->localizedDescription());
    else
        RVU_ASSERT_FAILURE("+[HXBookDescription summaryWithURL:]", "Error reading properties from Folian.");
    return {};
}

// An empty dictionary is turned into a null value, so callers need only one test for a book the
// library doesn't know.
OBValue HXBookDescription::libraryEntryForURL(OBURL* url) {
    static const OBSel entrySel = obSel("metadataForAssetAtURL:");
    Ref<OBObject> library = DXAssetEngine::libraryMgr();
    if (!url || !library || !obRespondsToSelector(library.get(), entrySel)) return {};
    OBValue entry = obSendBoxed(library.get(), entrySel, {OBValue(Ref<OBURL>(url))});
    return entry.isDictionary() && !entry.dictionary().empty() ? entry : OBValue();
}

Ref<HXBookDescription> HXBookDescription::describe(OBURL* url, const std::string& assetID, const OBDictionary& summary) {
    Ref<OBObject> asset = makeAsset(url, assetID);
    return asset ? makeWithAsset_summary(std::move(asset), summary) : nullptr;
}

// Tries four sources for the asset ID and stops at the first that isn't empty: the library's store
// ID, the summary's "book-info-uuid", the MD5 of the package document, and the MD5 of the whole
// book. Reordering them would give the same book another ID.
Ref<HXBookDescription> HXBookDescription::descriptionWithURL(OBURL* url) {
    std::optional<OBDictionary> summary = summaryWithURL(url);
    if (!summary) return nullptr;
    std::string assetID = VXLibraryPlist::storeIdFromPlistEntry(libraryEntryForURL(url));
    if (assetID.empty()) assetID = (*summary)["book-info-uuid"].string();
    const std::string path = pathOf(url);
    const std::string& opf = (*summary)["book-info-opf"].string();
    // The package document can be read directly only when the book is a folder; a book in a single
    // file goes on to the digest below.
    if (assetID.empty() && !opf.empty() && isFolder(path))
        assetID = HXMD5StringForPackageDocument(path, opf).value_or(std::string());
    // If this digest fails as well, the ID stays empty and the asset is still asked for.
    if (assetID.empty()) assetID = HXMD5StringForBookAtPath(path).value_or(std::string());
    return describe(url, assetID, *summary);
}

// Uses the caller's ID as it is, even when empty, and tries none of the fallbacks of
// descriptionWithURL.
Ref<HXBookDescription> HXBookDescription::descriptionWithURL_assetID(OBURL* url, const std::string& assetID) {
    std::optional<OBDictionary> summary = summaryWithURL(url);
    return summary ? describe(url, assetID, *summary) : nullptr;
}

// Keeps the asset passed in instead of making a new one; only its URL is used to read the summary.
// An asset without a "url" method gives null.
Ref<HXBookDescription> HXBookDescription::descriptionWithAsset(OBObject* asset) {
    static const OBSel urlSel = obSel("url");
    if (!asset || !obRespondsToSelector(asset, urlSel)) return nullptr;
    std::optional<OBDictionary> summary = summaryWithURL(obSend<Ref<OBURL>>(asset, urlSel).get());
    return summary ? makeWithAsset_summary(Ref<OBObject>(asset), std::move(*summary)) : nullptr;
}

// Turns "/books/My: Tale.epub" into "My Tale": the folder goes first, then the last extension,
// then the colons.
std::string HXBookDescription::displayNameFromFilePath(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".epub" stays ".epub" and does not become an
    // empty title.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::erase_if(name, [](char c) { return c == ':' || c == '/'; });
    return name;
}

bool HXBookDescription::isSampleAtURL(OBURL* url) {
    const OBValue entry = libraryEntryForURL(url);
    return !entry.isNull() && VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

// A missing key and a value that isn't a string both read as empty, which is what lets the
// accessors below fall through to their next source.
std::string HXBookDescription::summaryString(std::string_view key) const {
    const OBValue* value = _summary.find(key);
    return value && value->isString() ? value->string() : std::string();
}

// The selector must name a method that returns a string, since the reply is taken as one without a
// check.
std::string HXBookDescription::assetString(const char* selector) const {
    const OBSel sel = obSel(selector);
    return _asset && obRespondsToSelector(_asset.get(), sel) ? obSend<std::string>(_asset.get(), sel) : std::string();
}

// Prefers the asset's title to the summary's, and falls back on the file name last.
std::string HXBookDescription::bookTitle() const {
    std::string title = assetString("title");
    if (title.empty()) title = summaryString("book-info-title");
    if (title.empty()) title = displayNameFromFilePath(pathOf(bookBundleUrl().get()));
    return title;
}

// The other way round from title and genre: the summary's author wins and the asset's is the
// fallback.
std::string HXBookDescription::bookAuthor() const {
    std::string author = summaryString("book-info-author");
    return author.empty() ? assetString("author") : author;
}

std::string HXBookDescription::genre() const {
    std::string genre = assetString("genre");
    return genre.empty() ? summaryString("book-info-genre") : genre;
}

// Only a number counts here; a string is taken as false, whereas autoHyphenate below accepts both.
bool HXBookDescription::containsUnknownContentVersions() const {
    const OBValue* value = _summary.find("book-info-content-versions");
    return value && value->isNumber() && value->boolValue();
}

bool HXBookDescription::autoHyphenate() const {
    const OBValue* value = _summary.find("book-info-auto-hyphenate");
    return value && (value->isNumber() || value->isString()) && value->boolValue();
}

// Read from the summary on the first call and kept from then on. Two threads arriving together may
// both do the work, each storing its own result. A missing or unfamiliar text means no lock.
HXOrientationLock HXBookDescription::orientationLock() {
    int64_t lock = _orientationLock.load();
    if (lock != HXOrientationLockUnread) return HXOrientationLock(lock);
    const std::string text = summaryString("book-info-orientation-lock");
    lock = text == "landscape-only" ? HXOrientationLockLandscape
           : text == "portrait-only" ? HXOrientationLockPortrait
                                     : HXOrientationLockAny;
    _orientationLock.store(lock);
    return HXOrientationLock(lock);
}

Ref<OBURL> HXBookDescription::storeURL() const {
    static const OBSel sel = obSel("storeUrl");
    return _asset && obRespondsToSelector(_asset.get(), sel) ? obSend<Ref<OBURL>>(_asset.get(), sel) : nullptr;
}

// A book with a store ID keeps its annotations under that; any other uses its database key.
std::string HXBookDescription::annotationID() const {
    std::string id = storeID();
    return id.empty() ? databaseKey() : id;
}

Ref<OBURL> HXBookDescription::bookBundleUrl() const {
    static const OBSel sel = obSel("url");
    return _asset && obRespondsToSelector(_asset.get(), sel) ? obSend<Ref<OBURL>>(_asset.get(), sel) : nullptr;
}

// Asks the "HXApplicationDelegate" class itself, not an instance. Without an asset, the class or
// the method the result is empty, and the paths built on it below come out empty too.
std::string HXBookDescription::contextDirectoryPath() const {
    static const OBSel sel = obSel("contextDirectoryForAsset:");
    OBClass* delegate = obClassNamed("HXApplicationDelegate");
    if (!_asset || !delegate || !obRespondsToSelector(delegate, sel)) return {};
    return obSend<std::string>(delegate, sel, _asset.get());
}

std::string HXBookDescription::vizObjectContextPath() const { return joinedPath(contextDirectoryPath(), "database"); }

std::string HXBookDescription::userDataPath() const {
    // The version is fixed at 0, so a context directory "/ctx" gives "/ctx/userdata_v0.sqlite".
    return joinedPath(contextDirectoryPath(), obStringWithFormat("userdata_v%ld.sqlite", 0L));
}

bool HXBookDescription::isSample() const {
    static const OBSel sel = obSel("isSample");
    return _asset && obRespondsToSelector(_asset.get(), sel) && obSend<bool>(_asset.get(), sel);
}

bool HXBookDescription::isEpub() const {
    static const OBSel sel = obSel("isEpub");
    return _asset && obRespondsToSelector(_asset.get(), sel) && obSend<bool>(_asset.get(), sel);
}

// Makes the methods reachable by name. The registered "summaryWithURL:" turns no value into an
// empty dictionary, so callers by name can't tell a failed read from an empty summary, while C++
// callers can.
void HXBookDescription::obRegister(OBRegistry& r) {
    using C = HXBookDescription;
    r.def<C, OBObject>("HXBookDescription")
        .factory(nullptr)
        .classMethod("summaryWithURL:", +[](OBURL* url) { return OBValue(C::summaryWithURL(url).value_or(OBDictionary())); })
        .classMethod("descriptionWithURL:", &C::descriptionWithURL)
        .classMethod("descriptionWithURL:assetID:", &C::descriptionWithURL_assetID)
        .classMethod("descriptionWithAsset:", &C::descriptionWithAsset)
        .classMethod("displayNameFromFilePath:", &C::displayNameFromFilePath)
        .classMethod("isSampleAtURL:", &C::isSampleAtURL)
        .exposed("asset", &C::asset)
        .exposed("bookSummary", &C::bookSummary)
        .property("isChapterProof", &C::isChapterProof, &C::setIsChapterProof)
        .property("isPreorderBook", &C::isPreorderBook, &C::setIsPreorderBook)
        .exposed("bookTitle", &C::bookTitle)
        .exposed("bookSubtitle", &C::bookSubtitle)
        .exposed("bookAuthor", &C::bookAuthor)
        .exposed("publisherName", &C::publisherName)
        .exposed("genre", &C::genre)
        .exposed("isbn", &C::isbn)
        .exposed("uniquifier", &C::uniquifier)
        .exposed("authoredVersion", &C::authoredVersion)
        .exposed("bookVersionString", &C::bookVersionString)
        .exposed("requiredVersion", &C::requiredVersion)
        .exposed("containsUnknownContentVersions", &C::containsUnknownContentVersions)
        .exposed("timestamp", &C::timestamp)
        .exposed("language", &C::language)
        .exposed("rawLanguage", &C::rawLanguage)
        .exposed("autoHyphenate", &C::autoHyphenate)
        .exposed("bookIsPaginatedForPortrait", &C::bookIsPaginatedForPortrait)
        .exposed("bookIsPaginatedForLandscape", &C::bookIsPaginatedForLandscape)
        .exposed("storeID", &C::storeID)
        .exposed("storeURL", &C::storeURL)
        .exposed("annotationID", &C::annotationID)
        .exposed("databaseKey", &C::databaseKey)
        .exposed("bookBundleUrl", &C::bookBundleUrl)
        .exposed("contextDirectoryPath", &C::contextDirectoryPath)
        .exposed("vizObjectContextPath", &C::vizObjectContextPath)
        .exposed("userDataPath", &C::userDataPath)
        .exposed("libraryManagerInfo", &C::libraryManagerInfo)
        .exposed("isSample", &C::isSample)
        .exposed("isEpub", &C::isEpub)
        .exposed("dataForAbsoluteURL:context:", &C::dataForAbsoluteURL_context)
        .exposed("dataForDocRelativePath:context:", &C::dataForDocRelativePath_context);
}
