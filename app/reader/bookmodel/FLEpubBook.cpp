/*
 * Reads an EPUB from disk into one FLEpubBook value: folder, package, encryption, display options,
 * then navigation, documents, overlays and the contents page's link map. Each stage uses what
 * earlier ones stored in the book, so the order matters. The first failure ends the read, hands
 * over that stage's error with a result code, and drops the partly filled book. The result code
 * separates a path with no readable package from a book that is protected or otherwise fails.
 */
#include "app/reader/bookmodel/FLEpubBook.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubContentDocument.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {

// "ch1.xhtml#p3" gives "ch1.xhtml" and "#p3" gives "". Without a '#', find returns npos and the
// whole href is kept.
std::string baseOf(std::string_view href) { return std::string(href.substr(0, href.find('#'))); }

// A zip its checks refused (rather than no book at all) is a book that fails.
bool isRefusedArchive(const Ref<OBError>& error) {
    return error && error->domain() == SFUZipArchiveErrorDomain && error->code() != SFUZipArchiveErrorCannotOpen;
}

// Errors of the container and package stage that mean the book has no package to read.
bool meansNoPackage(const Ref<OBError>& error) {
    return error && error->domain() == FLEpubBookParserErrorDomain &&
           (error->code() == FLEpubBookParserErrorMissingFile || error->code() == FLEpubBookParserErrorMalformedXML);
}

// The later stages, sharing the book being filled. Each method returns false to stop the read, and
// the caller's error is the one outError points to.
struct Reader {
    FLEpubBook& book;
    const FLEpubBookFolder& folder;
    Ref<OBError>* outError;

    bool readNavigation() {
        const auto& package = book.package;
        std::optional<FLEpubNavigationDocument> navigation;
        // The EPUB 3 navigation document is preferred and the NCX is read only when none is named.
        // A book with neither gets empty navigation, which is no failure.
        if (!package.navHref.empty()) {
            book.navigationPath = package.navHref;
            navigation = FLEpubNavigationDocument::parseNavigationDocument(folder, package.navHref, outError);
        } else if (!package.ncxHref.empty()) {
            book.navigationPath = package.ncxHref;
            navigation = FLEpubNavigationDocument::parseNCX(folder, package.ncxHref, outError);
        } else {
            navigation = FLEpubNavigationDocument();
        }
        if (!navigation) return false;
        book.navigation = std::move(*navigation);
        // An EPUB 2 guide stands in for the landmarks.
        if (book.navigation.landmarks.empty())
            for (const auto& reference : package.guide)
                book.navigation.landmarks.push_back(
                    {reference.type == "text" ? "bodymatter" : reference.type, reference.title, reference.href});
        // Runs after the guide has been merged in, so a guide entry of type "text" can supply the
        // reading start as "bodymatter". The first match wins in both cases. The contents page
        // loses its fragment because it is later looked up as a document; the reading start keeps
        // its exact position.
        for (const auto& landmark : book.navigation.landmarks) {
            if (landmark.type == "toc" && book.tocPageHref.empty()) book.tocPageHref = baseOf(landmark.href);
            if ((landmark.type == "bodymatter" || landmark.type == "start") && book.readingStartHref.empty())
                book.readingStartHref = landmark.href;
        }
        return true;
    }

    // False when a document of the spine is not in the book: there would be nothing to read there.
    bool readDocuments() {
        const auto& package = book.package;
        std::map<std::string, std::pair<int64_t, bool>> spine;  // href → ordinal, linear
        // Ordinals are spine positions, and an idref with no manifest item still uses up its
        // number. For a document listed twice emplace keeps the first place: a, b, a gives a = 0
        // and b = 1.
        for (size_t i = 0; i < package.spine.size(); ++i)
            if (const auto* item = package.itemWithId(package.spine[i].idref))
                spine.emplace(item->href, std::make_pair(int64_t(i), package.spine[i].linear));
        // Fragments are dropped so that entries pointing inside a document count for that
        // document.
        std::unordered_set<std::string> toc, landmarks, pages;
        for (const auto& e : book.navigation.toc) toc.insert(baseOf(e.href));
        for (const auto& e : book.navigation.landmarks) landmarks.insert(baseOf(e.href));
        for (const auto& e : book.navigation.pageList) pages.insert(baseOf(e.href));
        for (const auto& item : package.manifest) {
            FLEpubDocumentEntry entry;
            entry.href = item.href;
            entry.manifestId = item.id;
            entry.mime = item.mediaType;
            entry.properties = item.properties;
            // A remote item keeps the default ordinal even when the spine names it, so the
            // missing-file check below does not apply to it.
            if (auto it = spine.find(item.href); it != spine.end() && !item.remote) {
                entry.ordinal = it->second.first;
                entry.nonlinear = !it->second.second;
            }
            // Remote items get size 0 without a look in the folder. A local file that is missing
            // fails the book only if it is in the spine; elsewhere it is recorded with size 0.
            const std::optional<uint64_t> size = item.remote ? std::optional<uint64_t>(0) : folder.fileSize(item.href);
            if (!size && entry.ordinal >= 0) {
                obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorMissingFile,
                                                               "The spine document \"" + item.href +
                                                                   "\" is not in the book",
                                                               folder.fullPath(item.href)));
                return false;
            }
            entry.fileSize = size.value_or(0);
            entry.hasTocElements = toc.count(item.href) > 0;
            entry.hasLandmarkElements = landmarks.count(item.href) > 0;
            entry.hasPhysicalElements = pages.count(item.href) > 0;
            book.documents.push_back(std::move(entry));
        }
        return true;
    }

    bool readMediaOverlays() {
        std::map<std::string, FLEpubMediaOverlay> overlays;  // by SMIL path, each read once
        for (auto& entry : book.documents) {
            const auto* item = book.package.itemWithHref(entry.href);
            const auto* smil = item ? book.package.itemWithId(item->mediaOverlay) : nullptr;
            if (!smil || smil->remote) continue;
            // Several documents may name the same SMIL file; the map keeps the parsed overlay so
            // the file is read once.
            auto it = overlays.find(smil->href);
            if (it == overlays.end()) {
                auto overlay = FLEpubMediaOverlay::parse(folder, smil->href, outError);
                if (!overlay) return false;
                it = overlays.emplace(smil->href, std::move(*overlay)).first;
            }
            // A shared overlay holds clips for more than one document, so each entry takes only
            // the clips that name its own href, in their original order.
            for (const auto& clip : it->second.clips)
                if (clip.documentHref == entry.href) entry.mediaOverlay.push_back(clip);
        }
        return true;
    }

    bool readTocCfiIdMap() {
        const FLEpubDocumentEntry* page = book.documentWithHref(book.tocPageHref);
        // A book without a contents page, or with one outside the spine, is still readable: the
        // map stays empty and the read goes on.
        if (!page || page->ordinal < 0) return true;
        Ref<FLEpubXMLDocument> document = folder.readXMLDocument(page->href, outError);
        if (!document) return false;
        // The spine step, ordinal and manifest id locate this document within the package, which
        // the CFIs of its links need besides their place in the page.
        book.tocCfiIdMap = FLEpubContentDocument::linkElementCFIs(*document, book.package.spineStep, page->ordinal,
                                                                  page->manifestId);
        return true;
    }
};

}  // namespace

std::optional<FLEpubBook> FLEpubBook::read(const std::string& path, Ref<OBError>* outError, int64_t* outResult) {
    Ref<OBError> error;
    // Captures error by reference, so a stage must have filled it before fail is called.
    auto fail = [&](int64_t result) -> std::optional<FLEpubBook> {
        if (outResult) *outResult = result;
        obSetError(outError, error);
        return std::nullopt;
    };
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(path, &error);
    // An archive that opens but is refused counts as a failed book; other errors here count as no
    // package.
    if (!folder) return fail(isRefusedArchive(error) ? kResultFailed : kResultNoPackage);
    // A link inside the book could make a later read or serve leave it; a
    // pipe or device could hold or feed a read without end.
    if (!folder->checkHoldsOnlyFilesAndFolders(&error)) return fail(kResultFailed);

    FLEpubBook book;
    book.path = folder->path();
    auto packagePath = FLEpubPackageDocument::packagePathFromContainer(*folder, &error);
    // A missing or malformed container or package means there is nothing to read as a book, while
    // other errors mean the book itself failed.
    if (!packagePath) return fail(meansNoPackage(error) ? kResultNoPackage : kResultFailed);
    auto package = FLEpubPackageDocument::parse(*folder, *packagePath, &error);
    if (!package) return fail(meansNoPackage(error) ? kResultNoPackage : kResultFailed);
    book.package = std::move(*package);

    auto encryption = FLEpubEncryption::parse(*folder, &error);
    if (!encryption) return fail(kResultFailed);
    book.encryption = std::move(*encryption);
    // Checked before any navigation or chapter is read, since those files may themselves be
    // encrypted. The error names only the first protected resource.
    if (!book.encryption.protectedResources.empty()) {
        error = FLEpubBookParserMakeError(FLEpubBookParserErrorProtectedContent,
                                          "The book is protected: \"" + book.encryption.protectedResources.front() +
                                              "\" is encrypted",
                                          folder->fullPath(FLEpubEncryption::kPath));
        return fail(kResultProtectedContent);
    }
    auto options = FLEpubDisplayOptions::parse(*folder, &error);
    if (!options) return fail(kResultFailed);
    book.displayOptions = std::move(*options);

    Reader reader{book, *folder, &error};
    // The || chain runs left to right and stops at the first false: documents need the navigation
    // lists for their flags, and the last two steps need the documents.
    if (!reader.readNavigation() || !reader.readDocuments() || !reader.readMediaOverlays() ||
        !reader.readTocCfiIdMap())
        return fail(kResultFailed);
    if (outResult) *outResult = kResultOK;
    return book;
}

// Accepts an href with a fragment. A bare "#p3" or an empty href finds nothing. The returned
// pointer leads into the documents vector and lasts only until that vector changes.
const FLEpubDocumentEntry* FLEpubBook::documentWithHref(std::string_view href) const {
    const std::string base = baseOf(href);
    if (base.empty()) return nullptr;
    for (const auto& d : documents)
        if (d.href == base) return &d;
    return nullptr;
}

std::vector<const FLEpubDocumentEntry*> FLEpubBook::spineDocuments() const {
    std::vector<const FLEpubDocumentEntry*> spine;
    for (const auto& d : documents)
        if (d.ordinal >= 0) spine.push_back(&d);
    // The documents are stored in manifest order, so reading order has to be restored by ordinal.
    std::sort(spine.begin(), spine.end(), [](auto* a, auto* b) { return a->ordinal < b->ordinal; });
    return spine;
}
