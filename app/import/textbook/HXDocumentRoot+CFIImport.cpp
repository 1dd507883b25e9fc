/*
 * Adds package reading and CFI resolution to the document root, both as C++ functions and as
 * methods called by name. A full read first chooses the presentation types, then opens the archive
 * and lets PFQWDocument fill the root; exceptions and passed limits come back as one import error.
 * Resolving a CFI goes from the package document's spine item to its manifest href, then to a
 * content node or, failing that, a glossary entry. The parsed package document is kept on the
 * root, and a mutex guards its lookup and storing.
 */
#include "app/import/textbook/HXDocumentRoot+CFIImport.h"

#include "app/import/reader/CXNamespace.h"
#include "app/import/reader/HXCFIReader.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/reader/QCCommonMessages.h"
#include "app/import/reader/QCMessageException.h"
#include "app/import/textbook/PFQWDocument.h"
#include "app/import/textbook/PFQXPackage.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"

#include <libxml/tree.h>

#include <mutex>

OB_REGISTERS_FN(hx_registerCFIImport);

namespace {

constexpr GFSize kLandscapePage{1024, 748};
constexpr GFSize kPortraitPage{768, 1004};

// The parsed package document and its path, kept on the root for every later CFI resolution.
class ParsedPackageDocument : public OBObject {
public:
    // Takes over the document: from here on the destructor frees it, and nobody else may.
    ParsedPackageDocument(xmlDocPtr doc, std::string packagePath) : document(doc), path(std::move(packagePath)) {}
    // Every node pointer taken from the document becomes invalid here, so callers may use such
    // pointers only while the root still holds this object.
    ~ParsedPackageDocument() override { xmlFreeDoc(document); }
    xmlDocPtr document;
    std::string path;
};

// Only the address matters, as the key of the association; the value is never read.
const char kParsedPackageKey = 0;
// One lock for all roots. It is held for the lookup and for the store but not during the parse, so
// a slow package does not block other roots.
std::mutex gParsedPackageLock;

// Errors of reading a package carry this domain; those of resolving a CFI carry the one used by
// cfiError, so a caller can tell them apart.
Ref<OBError> importError(const std::string& message) {
    return OBError::make(std::string(HXOrivanePubImportErrorDomain), 0, message);
}

Ref<OBError> cfiError(const char* message) { return OBError::make(std::string(HXCFIImportDomain), 0, message); }

// Returns a plain pointer that is good only as long as the caller's hold lives. It is null when
// the root has no description or one of another class.
HXBookDescription* bookDescriptionOf(HXDocumentRoot* root, Ref<OBObject>& hold) {
    hold = root->bookDescription();
    return dynamic_cast<HXBookDescription*>(hold.get());
}

void choosePresentationTypes(HXDocumentRoot* root) {
    Ref<HXDocumentProperties> properties = root->properties();
    if (!properties) return;
    Ref<OBObject> hold;
    HXBookDescription* book = bookDescriptionOf(root, hold);
    RVPObjectContext* context = root->context();
    // An EPUB gets both types with a zero page size and no chapter browser type; the orientation
    // lock is not looked at.
    if (book && book->isEpub()) {
        properties->setFlowPresentationType(HXPresentationType::flowPresentationTypeInContext_pageSize(context, {0, 0}));
        properties->setPaginatedPresentationType(HXPresentationType::paginatedPresentationTypeInContext_pageSize(context, {0, 0}));
        return;
    }
    // Without a description the book counts as unlocked, which gives landscape pages of 1024 by
    // 748 plus a flow type.
    const int64_t lock = book ? book->orientationLock() : HXOrientationLockAny;
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext_pageSize(
        context, lock == HXOrientationLockPortrait ? kPortraitPage : kLandscapePage);
    properties->setPaginatedPresentationType(paginated);
    properties->setChapterBrowserPagePresentationType(paginated);
    // A book locked to one orientation gets no flow type. An unlocked one gets it at the portrait
    // size, 768 by 1004, beside its landscape pages.
    if (lock != HXOrientationLockPortrait && lock != HXOrientationLockLandscape)
        properties->setFlowPresentationType(HXPresentationType::flowPresentationTypeInContext_pageSize(context, kPortraitPage));
}

// The package document of the root's package, parsed once (later resolutions read nothing of
// the package); none with the CFI error.
xmlDocPtr packageDocument(HXDocumentRoot* root, std::string* opfPath, Ref<OBError>* error) {
    {
        // The pointer returned from here is borrowed: the object associated with the root goes on
        // owning the document.
        std::lock_guard hold(gParsedPackageLock);
        if (auto parsed = obGetAssociatedObject(root, &kParsedPackageKey).objectAs<ParsedPackageDocument>()) {
            *opfPath = parsed->path;
            return parsed->document;
        }
    }
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(root->zipPackage());
    std::string path = PFQXPackage::opfXmlUriFromPackage(archive.get()).value_or(std::string());
    // Archive entries are asked for by a path from the package's top, so OPS/content.opf becomes
    // /OPS/content.opf. A package that names no document ends up asking for "/".
    if (!path.starts_with('/')) path.insert(path.begin(), '/');
    *opfPath = path;
    Ref<SFUDataRepresentation> entry = archive->entryWithName(path);
    if (!entry) {
        if (error) *error = cfiError("invalid archive.");
        return nullptr;
    }
    // The size is compared before the parse, so an entry above the limit is never handed to the
    // XML parser. It then fails with the same message as malformed XML.
    xmlDocPtr doc = entry->dataLength() <= PFXXmlStreamReaderState::kMaximumEntryBytes ? entry->xmlDocument() : nullptr;
    if (!doc) {
        if (error) *error = cfiError("invalid XML in OPF.");
        return nullptr;
    }
    auto parsed = adopt(new ParsedPackageDocument(doc, path));
    std::lock_guard hold(gParsedPackageLock);
    // Another thread may have stored one meanwhile: keep that one, and ours goes with `parsed`.
    if (auto stored = obGetAssociatedObject(root, &kParsedPackageKey).objectAs<ParsedPackageDocument>()) {
        *opfPath = stored->path;
        return stored->document;
    }
    // From here the root keeps the document, which is why the plain pointer can outlive `parsed`.
    obSetAssociatedObject(root, &kParsedPackageKey, OBValue(Ref<OBObject>(parsed)));
    return doc;
}

}  // namespace

bool hx_readStructureFromURL_updateOnly(HXDocumentRoot* root, const std::string& url, bool updateOnly, Ref<OBError>* error,
                                        bool allowArchive) {
    if (!root) return false;
    RVUPerformanceTest::sharedInstance()->startTimer("RarozAro:Structure");
    // An archive object comes back even for an unusable path; isValid below tells whether there is
    // anything to read.
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(url, allowArchive);
    bool read = false;
    Ref<OBError> caught;
    std::string limit;
    if (archive->isValid()) {
        Ref<OBObject> hold;
        // The asset is handed over before the read starts, so that the archive has it for every
        // entry read by PFQWDocument.
        if (HXBookDescription* book = bookDescriptionOf(root, hold)) archive->setAsset(book->asset());
        try {
            read = updateOnly ? PFQWDocument::updateDocumentRoot_orivanePubURL_fromArchive(root, url, archive.get(), &limit)
                              : PFQWDocument::readDocumentRoot_orivanePubURL_fromArchive(root, url, archive.get(), &limit);
        } catch (const OBException&) {
            // Kept aside instead of being returned at once, because a passed limit takes
            // precedence over it below and the timer still has to be ended.
            caught = QCMessageException::nsError_domain(std::current_exception(), HXOrivanePubImportErrorDomain);
            read = false;
        }
    }
    // The reader's own limit comes first, then the archive's. Either one replaces the general
    // error, so that the message names what was exceeded.
    if (limit.empty()) limit = archive->limitExceeded();
    if (error && !read) {
        if (!limit.empty()) *error = importError("The book passes a limit of its package: " + limit + ".");
        else *error = caught ? caught : importError(QCCommonMessages::unknownError().text);
    }
    RVUPerformanceTest::sharedInstance()->endTimer("RarozAro:Structure");
    return read;
}

// The types are set before the package is opened, so they are on the root even when the read then
// fails. The update form goes straight to the shared function and leaves them alone.
bool hx_readStructureFromURL(HXDocumentRoot* root, const std::string& url, Ref<OBError>* error, bool allowArchive) {
    if (!root) return false;
    choosePresentationTypes(root);
    return hx_readStructureFromURL_updateOnly(root, url, false, error, allowArchive);
}

Ref<HXModelLink> hx_modelLinkWithItemPath(HXDocumentRoot* root, const std::string& itemPath, const std::string& dirPath,
                                          const std::string* fragment) {
    if (!root) return nullptr;
    // The item path is relative to the folder of dirPath, which itself names a file. With
    // /OPS/content.opf and genes.xhtml the link becomes the document id followed by
    // /OPS/genes.xhtml.
    std::string path = obStringByAppendingPathComponent("/" + root->orivanePubDocId(), obStringByDeletingLastPathComponent(dirPath));
    path = obStringByAppendingPathComponent(path, itemPath);
    return HXModelLink::makeWithPath_fragment_context(path, fragment, root->context());
}

// Null has two meanings here: with the error set, the CFI or the package document could not be
// read; without it, the CFI is readable but leads to nothing in this book.
Ref<HXModelStorageAnchor> hx_modelStorageAnchorForCfi(HXDocumentRoot* root, const std::string& cfi, bool shallow,
                                                      Ref<OBError>* error) {
    if (!root) return nullptr;
    Ref<OBObject> hold;
    HXBookDescription* book = bookDescriptionOf(root, hold);
    // For an EPUB nothing is resolved until the root has its reflowable pagination controller, and
    // no error is set for that.
    if (book && book->isEpub() && !root->reflowablePaginationController()) return nullptr;
    Ref<HXCFIReader> reader = HXCFIReader::makeWithCFI_error(cfi, error);
    if (!reader->inner()) return nullptr;
    std::string opfPath;
    xmlDocPtr doc = packageDocument(root, &opfPath, error);
    if (!doc) return nullptr;
    xmlNodePtr manifest = nullptr;
    // In /6/4[c2ref] the even steps count elements: the third child of the package is the spine
    // and its second child the item wanted. The search also hands back the manifest, needed to
    // turn that item's reference into an href.
    xmlNodePtr node = HXCFIReader::findRefNodeFromRoot(xmlDocGetRootElement(doc), reader.get(), PFXConstants::kOpfNamespace, &manifest);
    if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
    const std::string href =
        HXCFIReader::getHrefFromNode(HXCFIReader::lookupIDFrom_inManifest(node, manifest, PFXConstants::kOpfNamespace));
    if (href.empty()) return nullptr;
    Ref<HXModelLink> link = hx_modelLinkWithItemPath(root, href, opfPath, nullptr);
    Ref<HXModelContentNode> content = HXDocumentLinkResolver::makeWithDocumentRoot(root)->contentNodeFromLink(link.get());
    if (content) {
        // A shallow anchor stands for the whole node with an empty range. Otherwise the same
        // reader goes on to the content node, which resolves the steps inside the document.
        if (shallow) return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(content.get(), "", {0, 0});
        return content->storageAnchorForCfiReader(reader.get());
    }
    static const OBSel entrySel = obSel("entryForPath:");
    Ref<OBObject> glossary = root->glossary();
    // An item that belongs to no content node may still be a glossary entry. The glossary is asked
    // by name, so one without that method simply gives no anchor.
    if (!glossary || !obRespondsToSelector(glossary.get(), entrySel)) return nullptr;
    // Glossary entries are looked up by path within the package, without the document id that the
    // link carries.
    const std::string glossaryPath = obStringByAppendingPathComponent(obStringByDeletingLastPathComponent(opfPath), href);
    Ref<OBObject> entry = obSendBoxed(glossary.get(), entrySel, {OBValue(glossaryPath)}).object();
    return entry ? HXModelStorageAnchor::storageAnchorWithGlossaryEntry_storageUID_range(entry, "", {0, 0}) : nullptr;
}

void hx_registerCFIImport(OBRegistry& r) {
    r.def<ParsedPackageDocument, OBObject>("PFQWParsedPackageDocument").factory(nullptr);
    // Each function casts self without a check, which holds because the methods are added to
    // HXDocumentRoot alone.
    r.extend("HXDocumentRoot")
        .function("readStructureFromURL:error:", +[](OBObject* self, OBSel, std::string url, Ref<OBError>* error) {
            // The archive argument is left at its default, so a call by name opens folders and not
            // zips.
            return hx_readStructureFromURL(static_cast<HXDocumentRoot*>(self), url, error);
        })
        .function("readStructureFromURL:updateOnly:error:",
                  +[](OBObject* self, OBSel, std::string url, bool update, Ref<OBError>* error) {
                      return hx_readStructureFromURL_updateOnly(static_cast<HXDocumentRoot*>(self), url, update, error);
                  })
        .function("updateStructureFromURL:error:", +[](OBObject* self, OBSel, std::string url, Ref<OBError>* error) {
            return hx_readStructureFromURL_updateOnly(static_cast<HXDocumentRoot*>(self), url, true, error);
        })
        .function("modelLinkWithItemPath:dirPath:fragment:",
                  +[](OBObject* self, OBSel, std::string item, std::string dir, std::string fragment) {
                      // By name an empty fragment stands for none.
                      return hx_modelLinkWithItemPath(static_cast<HXDocumentRoot*>(self), item, dir,
                                                      fragment.empty() ? nullptr : &fragment);
                  })
        .function("modelStorageAnchorForCfi:shallow:error:",
                  +[](OBObject* self, OBSel, std::string cfi, bool shallow, Ref<OBError>* error) {
                      return hx_modelStorageAnchorForCfi(static_cast<HXDocumentRoot*>(self), cfi, shallow, error);
                  });
}
