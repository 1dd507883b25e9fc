/*
 * Imports one book file in stages: the file is held to the kind its name gives, the readers and an
 * importing data source are set up, and a staged copy is handed to the library. The import's
 * completion fills a local outcome while the pump runs, so the function returns only once the
 * import has ended or its wait has run out. The problem functions share one convention: an empty
 * string means go on, and other text is the clause that refuse puts into its sentence. The user's
 * file is only read until the last step, where a move may remove it.
 */
#include "FoliansLibraryImport.h"

#include "app/library/datasources/FLAssetMetadataCache.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/pdf/GFPDFDocument.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void registerReaders() {
    // The static is initialised on the first call only, so later calls register no reader a second
    // time.
    static const bool registered = [] {
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(DXEpubPlugin::make().get());
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(DXPDFPlugin::make().get());
        DXAudiobookPlugin::registerWithSharedRegistry();
        // The textbook reader last, as the app registers it.
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(HXOrivanePubAssetPlugin::sharedPlugin());
        return true;
    }();
    (void)registered;
}

namespace fs = std::filesystem;

// Why an EPUB is no book, or "" when its container reads and names a package document it holds.
std::string epubProblem(const std::string& path) {
    // With an error code the file checks answer false instead of throwing, so a path that cannot
    // be examined falls through to the archive check and is refused there.
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return fs::is_regular_file(fs::path(path) / "META-INF" / "container.xml", ec)
                   ? std::string()
                   : "the folder has no META-INF/container.xml, so it is not an EPUB book";
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
    if (!archive) return "it is not a zip archive that reads, so it may be cut short or damaged";
    Ref<SFUZipEntry> entry = archive->entryWithName("META-INF/container.xml");
    std::optional<OBData> container = entry ? entry->data() : std::nullopt;
    if (!container) return "it has no readable META-INF/container.xml, so it is not an EPUB book";
    const std::string text(reinterpret_cast<const char*>(container->bytes()), container->length());
    // The XML is searched as text, not parsed, so both quote styles are tried, and for each only
    // the first match. With full-path="OEBPS/content.opf" the key is 11 characters long, the name
    // starts at at + 11 and runs to the closing quote, and the archive must hold an entry
    // OEBPS/content.opf.
    for (const char quote : {'"', '\''}) {
        const std::string key = std::string("full-path=") + quote;
        const size_t at = text.find(key);
        if (at == std::string::npos) continue;
        const size_t end = text.find(quote, at + key.size());
        if (end != std::string::npos && archive->entryWithName(text.substr(at + key.size(), end - at - key.size())))
            return {};
    }
    return "its META-INF/container.xml names no package document the archive holds";
}

std::string pdfProblem(const std::string& path) {
    Ref<GFPDFDocument> document = GFPDFDocument::makeWithPath(path);
    if (!document) return "it is not a PDF file that opens";
    std::lock_guard hold(document->lock());
    // A locked document passes before its pages are counted, so a PDF that asks for a password is
    // not refused as empty. The guard above is held until this result is built.
    return document->isLocked() || document->pageCount() > 0 ? std::string() : "the PDF has no pages";
}

// Why the file cannot be a book of the kind its name says, or "" when it can.
std::string kindProblem(const std::string& path) {
    std::error_code ec;
    // The link itself is examined, not its target, so a link that points nowhere is not reported
    // as missing here but goes on to the check for its kind.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return "there is no such file";
    switch (FLAssetUtilities::contentTypeForPath(path)) {
    case FLAssetContentTypeEPUB: return epubProblem(path);
    case FLAssetContentTypePDF: return pdfProblem(path);
    case FLAssetContentTypeTXB:
        return fs::is_directory(path, ec) || SFUZipArchive::isZipArchiveAtPath(path)
                   ? std::string()
                   : "it is not a zip archive that reads, so it may be cut short or damaged";
    default: return "only EPUB books, PDF files and textbook packages (.folians) can be imported";
    }
}

// A copy of the file's bytes: shared blocks where the file system clones, else written out.
bool copyFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the open fail if the name is already taken, so an existing file is never
    // written over by the clone.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // FICLONE works only within one file system that supports shared blocks. Elsewhere it fails
    // and the bytes are written out below.
    const bool cloned = out >= 0 && ::ioctl(out, FICLONE, in) == 0;
    ::close(in);
    if (out >= 0) ::close(out);
    if (out < 0) return false;
    if (cloned) return true;
    std::error_code ec;
    // The open above has already created the target as an empty file, so without
    // overwrite_existing this copy would fail because the file exists.
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

// The library takes the file it is handed into its own folders and deletes it whatever the outcome (as it does
// with the app's inbox), so it is handed a copy in a folder of its own: the user's file is never the library's.
class StagedCopy {
public:
    // The constructor reports failure by leaving the path empty, which the caller must test. The
    // folder is recorded before copying starts, so the destructor also clears a copy that stopped
    // halfway.
    explicit StagedCopy(const fs::path& original) {
        std::error_code ec;
        fs::create_directories(OBProcessInfo::processInfo()->temporaryDirectory(), ec);
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and afterwards holds the real folder name.
        std::string pattern = OBProcessInfo::processInfo()->temporaryDirectory() + "/import-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        _folder = pattern;
        // The copy keeps the file's own name; the unique folder keeps two imports of the same name
        // apart.
        const fs::path copy = _folder / original.filename();
        if (fs::is_directory(original, ec))
            fs::copy(original, copy, fs::copy_options::recursive, ec);
        else
            ec = copyFile(original, copy) ? std::error_code() : std::make_error_code(std::errc::io_error);
        if (!ec) _path = copy.string();
    }
    ~StagedCopy() {
        std::error_code ec;
        if (!_folder.empty()) fs::remove_all(_folder, ec);
    }
    // A second object with the same folder would remove it while the first still needs it.
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;
    const std::string& path() const { return _path; }

private:
    fs::path _folder;
    std::string _path;
};

// Returns the exit status so that callers can refuse in a single return statement; the reason is a
// clause without its full stop, which is added here.
int refuse(const std::string& file, const std::string& why) {
    std::cerr << "folians-library: " << file << " cannot be imported: " << why << ".\n";
    return 1;
}

}  // namespace

int foliansLibraryImport(FLLibrary* library, const std::string& file, bool move) {
    if (const std::string problem = kindProblem(file); !problem.empty()) return refuse(file, problem);
    registerReaders();
    Ref<FLLibraryDataSourcePlist> untethered =
        obCast<FLLibraryDataSourcePlist>(library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier)));
    if (!untethered) return 1;
    // The book database keeps what the book's reader says of it, as the app's launch sets it up.
    Ref<FLAssetMetadataCache> metadata = FLAssetMetadataCache::make();
    Ref<FLLibraryDataSourcePlistImporting> importing =
        FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(metadata.get(), untethered.get());
    importing->setRank(kFLLibraryDataSourcePlistImportingRank);
    importing->setPlistWriter(untethered.get());
    // The handler holds the plist weakly: it does not keep the plist alive, and does nothing once
    // it is gone.
    Weak<FLLibraryDataSourcePlist> weak(untethered.get());
    importing->setReloadCounterpartHandler([weak] {
        if (Ref<FLLibraryDataSourcePlist> plist = weak.lock()) plist->reload();
    });
    // The library's present sources are kept and the importing one joins them. Its rank, writer
    // and handler are set first, since this call sorts and initialises the whole list.
    std::vector<Ref<OBObject>> sources = library->dataSources();
    sources.push_back(importing);
    library->sortAndInitializeDataSources(sources);

    std::error_code ec;
    const fs::path original = fs::absolute(file, ec).lexically_normal();
    // Declared in the function's own scope so that the staged folder outlives both waits below and
    // is removed on every return after this.
    StagedCopy staged(original);
    if (staged.path().empty()) return refuse(file, "it could not be copied into the device's folders");
    Ref<OBURL> url = OBURL::fileURLWithPath(staged.path());
    // An empty outcome means the completion has not run, while a filled one with a null record
    // means the import ended without a book.
    std::optional<std::pair<Ref<OBObject>, Ref<OBError>>> outcome;
    if (!library->importURL_options_completion(url.get(), {}, [&](Ref<OBObject> record, Ref<OBError> error) {
            outcome = std::pair(record, error);
        }))
        return refuse(file, "no library source takes files of its kind");
    const bool ended = OBTestPump::runUntil([&] { return outcome.has_value(); }, 120);
    // The completion alone does not show that the plist is on disk, so this also waits for the
    // library to be idle and for the pending writes to reach zero.
    OBTestPump::runUntil([&] { return !library->isProcessing() && untethered->pendingWrites() == 0; }, 60);
    FLAsset* record = outcome ? dynamic_cast<FLAsset*>(outcome->first.get()) : nullptr;
    // Checked before the record, which is null after a timeout too; the other order would report a
    // slow import as an unreadable book.
    if (!ended) return refuse(file, "the import did not end in time");
    if (!record) return refuse(file, "the library could not read it as a book");
    // Reached only with a record in hand. remove_all takes a book that is a folder as well as a
    // plain file, and for a link it removes the link, not what it points to.
    if (move) fs::remove_all(original, ec);
    OBValue row = OBValue::dictionary({{"assetID", record->assetID()}, {"title", record->title()}, {"author", record->author()}});
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    if (data) std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    return 0;
}
