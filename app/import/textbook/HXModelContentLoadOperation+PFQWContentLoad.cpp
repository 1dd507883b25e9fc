/*
 * Reads the document of one content node into bodies and anchor tables and hands them back in an
 * HXContentLoadResult. Registration installs hx_readContentDocument as the operation's reading
 * step, which picks a path by document form: the installed EPUB load, the navigation page read or
 * hx_loadContentNode. The last goes through hx_readContentState, which builds a flow and a
 * paginated body, runs the reader, adds pages when the paginated layout got none, and only then
 * processes the line hints. On the navigation and content node paths the result is touched only
 * after the read has succeeded.
 */
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"

#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWHead.h"
#include "app/import/textbook/PFQWTocConfig.h"
#include "app/import/textbook/PFQWTocConfigState.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/import/textbook/RVWPLineHintCollection+OrivanePubAdditions.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVTTableStyleNetwork.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

#include <algorithm>
#include <exception>

OB_REGISTERS_FN(hx_registerContentLoad);

namespace {

constexpr const char* kMethod = "-[HXModelContentLoadOperation loadContentNode]";

// An empty map still becomes a dictionary, just one without entries.
OBValue anchorTable(const PFXHtmlReaderState::AnchorTable& anchors) {
    OBDictionary table;
    for (const auto& [key, anchor] : anchors) table.set(key, OBValue(anchor));
    return OBValue(std::move(table));
}

OBValue idTable(const std::map<std::string, std::string>& ids) {
    OBDictionary table;
    for (const auto& [key, identifier] : ids) table.set(key, OBValue(identifier));
    return OBValue(std::move(table));
}

// The pointer lives inside the function so that it is initialised on first use, whichever library
// registers first. It is null until a load is installed, and the reference lets the installer
// write to it.
HXEpubContentLoad& installedEpubLoad() {
    static HXEpubContentLoad load = nullptr;
    return load;
}

}  // namespace

// A later install replaces the earlier one, and installing null makes EPUB loads fail again.
void hx_installEpubContentLoad(HXEpubContentLoad load) { installedEpubLoad() = load; }

// Rethrowing is the way to get the type back from an exception_ptr, so the argument must hold an
// exception; the callers here pass std::current_exception() from inside a catch block. An
// OBException named "A" with the reason "b" reads "A: b".
std::string hx_describeException(std::exception_ptr caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const OBException& exception) {
        return exception.name() + ": " + exception.reason();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception of no known kind";
    }
}

void hx_processHintsInOrientation(PFQWDocOrientationState* layout, RVPObjectContext* context) {
    if (!layout || !layout->hasHints() || !layout->contentNodeBody()) return;
    // Declared outside both loops, so the position carries over from one page to the next. Boxes
    // without lines ahead of the first hinted one are placed at the start of the text.
    OBRange previous{0, 0};
    for (const Ref<HXModelPageInfo>& page : layout->contentNodeBody()->pages()) {
        for (const Ref<HXModelBodyTextInfo>& box : page->modelBodyInfos()) {
            // A text box the hints gave no lines still gets its place after the previous one's.
            if (!box->lineHints()) box->setLineHints(rvwp_lineHintCollectionForEmptyShape(previous, context));
            // The count guards back(), since a box may hold a collection without hints; such a box
            // leaves the position where it was. If one box ends with the range {80, 40} and the
            // next has no collection, the next gets an empty one made from {80, 40}.
            if (box->lineHints()->count() > 0) previous = box->lineHints()->hints().back().range;
        }
    }
}

// Processing the hints may shorten the paginated text by one character, so its length is measured
// on both sides. With 501 before and 500 after, the last page's end becomes 500. Any other change
// is reported and the page ends stay as they are.
void hx_processHintsWithContentState(PFQWContentState* state) {
    RVWPStorage* paginated = state->paginatedState()->bodyStorage();
    const uint64_t before = paginated ? paginated->length() : 0;
    state->processHints();
    // This pass must follow processHints(): it fills in only those boxes that are still without a
    // collection.
    for (PFQWDocOrientationState* layout : {state->paginatedState(), state->flowState()})
        hx_processHintsInOrientation(layout, state->rvpContext());
    const uint64_t after = paginated ? paginated->length() : 0;
    if (after == before) return;
    if (after + 1 != before) {
        OB_REPORT(kMethod, "expected equality between %s and %s", "paginatedBodyInitialLength",
                  "paginatedBodyStorage.length + 1");
        return;
    }
    // The trailing no-break space went: the last page ends with the text.
    std::vector<Ref<HXModelPageInfo>> pages = state->paginatedState()->contentNodeBody()->pages();
    if (!pages.empty()) pages.back()->setPageEndCharIndex(after);
}

// The second argument is ignored: flow and paginated bodies get the same setup. The stylesheet and
// its default paragraph style have to exist first, because the empty body storage is created with
// both.
Ref<HXModelContentNodeBody> hx_newNodeBodyWithContext(RVPObjectContext* context, bool) {
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> paragraph = sheet->defaultStyleOfKind(RVSStyleKindParagraph);
    sheet->addStyle_withIdentifier(paragraph.get(), "paragraph-style-default");
    // The tables of the body vary the sheet's table style.
    RVTTableStyleNetwork::createStylesInStylesheet_presetIndex(sheet.get(), 0);
    body->setStylesheet(sheet);
    body->setBodyStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context, "", RVWPStorageKindBody, sheet.get(), paragraph.get()));
    return body;
}

// A missing operation, a missing root and an archive that is not valid all end in the same report
// and null. Callers may therefore use the root without a test of their own once they hold an
// archive.
Ref<PFXArchive> hx_openArchiveForOperation(HXModelContentLoadOperation* operation) {
    HXDocumentRoot* root = operation ? operation->documentRoot() : nullptr;
    Ref<PFXArchive> archive = operation ? PFXArchive::makeWithPath(operation->packagePath(), true) : nullptr;
    if (!root || !archive || !archive->isValid()) {
        OB_REPORT(kMethod, "Failed to load valid archive");
        return nullptr;
    }
    // With a description of another class, or none, the archive is returned without an asset and
    // the call still succeeds.
    if (auto* book = dynamic_cast<HXBookDescription*>(root->bookDescription().get())) archive->setAsset(book->asset());
    return archive;
}

// The first three tables hold anchors and the fourth holds identifiers as strings, hence the two
// converters. All four keys are set even when a table is empty.
void hx_takeAnchorsFromState(const PFXHtmlReaderState* state, HXContentLoadResult& result) {
    result.anchors.set(std::string(HXStorageAnchorsForAnchorIDKey), anchorTable(state->storageAnchorsForAnchorID()));
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey), anchorTable(state->storageAnchorsForCfiFrag()));
    result.anchors.set(std::string(HXTextChildOffsetStorageAnchorsForCfiFragKey),
                       anchorTable(state->textChildOffsetStorageAnchorsForCfiFrag()));
    result.anchors.set(std::string(HXAnchorForCfiFragKey), idTable(state->anchorForCfiFrag()));
}

namespace {

// A paginated layout whose sheets number no pages still shows its text: the pages the book counts for the node
// (one when it counts none), each of the presentation's page size with one body box inside its insets.
void addPagesToPagelessLayout(PFQWContentState* state, HXModelContentNode* node) {
    PFQWDocOrientationState* layout = state->paginatedState();
    HXModelContentNodeBody* body = layout ? layout->contentNodeBody() : nullptr;
    HXPresentationType* type = layout ? layout->presentationType() : nullptr;
    // A body that has even one page is left alone.
    if (!body || !type || body->pageCount() > 0) return;
    const uint64_t counted = node ? node->pageCountForPresentationType(type) : OBNotFound;
    // Zero and OBNotFound both mean one page, and they are tested before the cap so that
    // OBNotFound is never taken for a number of pages. A count of 5 gives 5 pages, as long as
    // kMaximumPages is not lower.
    const uint64_t count = counted == 0 || counted == OBNotFound ? 1 : std::min<uint64_t>(counted, PFQWHead::kMaximumPages);
    // The load's own type may not know its size yet; the book's paginated presentation does.
    HXDocumentRoot* root = state->hxDocumentRoot();
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    Ref<HXPresentationType> book = properties ? properties->paginatedPresentationType() : nullptr;
    // The load's own type wins when it has a width, and also when the book offers no paginated
    // type to fall back on.
    HXPresentationType* sized = type->pageSize().width > 0 || !book ? type : book.get();
    const GFSize size = sized->pageSize();
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones. The body then stays without pages.
    if (!(size.width > 0 && size.height > 0)) return;
    // Without insets of the presentation's own, a margin keeps the text off the page's edge.
    GFEdgeInsets insets = sized->contentInsets();
    constexpr double m = PFQWHead::kPagelessMargin;
    // The margin steps in only when all four insets are zero; a single nonzero inset keeps the
    // four as given.
    if (insets.top == 0 && insets.left == 0 && insets.bottom == 0 && insets.right == 0) insets = {m, m, m, m};
    // A 600 by 800 page with insets of 50 gets a 500 by 700 box at (50, 50). Insets larger than
    // the page give a size of zero, not a negative one.
    const GFSize boxSize{std::max(0.0, double(size.width - insets.left - insets.right)),
                         std::max(0.0, double(size.height - insets.top - insets.bottom))};
    RVPObjectContext* context = state->rvpContext();
    Ref<HXWPStorage> storage = body->bodyStorage();
    for (uint64_t i = 0; i < count; ++i) {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({}, size));
        Ref<HXModelBodyTextInfo> box = HXModelBodyTextInfo::makeWithContext_geometry(
            context, RVDInfoGeometry::makeWithPosition_size_angle({insets.left, insets.top}, boxSize));
        box->setColumnStyle(RVWPColumnStyle::defaultStyleWithContext(context));
        box->setExteriorTextWrap(RVDExteriorTextWrap::make());
        page->addBodyBoxInfo_insertContext(box);
        body->addPageInfo(page);
        // The one body storage is entered on every page, ahead of that page's own box.
        if (storage) page->drawablesZOrder()->addDrawable(storage);
        page->drawablesZOrder()->addDrawable(box);
    }
}

}  // namespace

// The operation must not be null. The state comes back only when the reader, the page filling and
// the hint pass all went through and no limit was passed.
Ref<PFQWContentState> hx_readContentState(HXModelContentLoadOperation* operation) {
    HXDocumentRoot* root = operation->documentRoot();
    Ref<HXModelContentNode> node(operation->contentNode());
    Ref<PFXArchive> archive = hx_openArchiveForOperation(operation);
    if (!archive) return nullptr;
    RVPObjectContext* context = root->context();
    Ref<HXModelContentNodeBody> flow = hx_newNodeBodyWithContext(context, true);
    Ref<HXModelContentNodeBody> paginated = hx_newNodeBodyWithContext(context, false);
    Ref<PFQWContentState> state =
        PFQWContentState::makeWithDocumentRoot(root, node.get(), flow, paginated, archive, operation->entryPath());
    if (node) state->setNodeGUID(node->nodeGUID());
    // Each body storage is known by the node's GUID: anchors of the body's own text name it.
    const std::string storageID = state->nodeGUID().empty() ? std::string("body") : state->nodeGUID();
    for (HXModelContentNodeBody* body : {flow.get(), paginated.get()})
        body->setNodeUniqueID_forInfo(storageID, body->bodyStorage());
    state->setPageContentWidth(PFQWContentState::kPageContentWidth);
    // Checked before the delegate is set, so this return has nothing to undo.
    if (!state->streamAPI()) {
        OB_REPORT(kMethod, "invalid nil value for '%s'", "contentState.streamAPI");
        return nullptr;
    }
    state->setLoadDelegate(operation);
    bool read = false;
    try {
        read = PFQWContentDocument::shared()->readWithState(state.get());
        // Pages come before the hint pass, so that the pass also walks the boxes added here and
        // the corrected text end lands on the last added page.
        if (read) addPagesToPagelessLayout(state.get(), node.get());
        if (read) hx_processHintsWithContentState(state.get());
    } catch (...) {
        OB_REPORT(kMethod, "Exception raised during content read. %s", hx_describeException(std::current_exception()).c_str());
        read = false;
    }
    // Reached on success and failure alike, because the catch above lets nothing through; the
    // state does not keep the operation as delegate beyond the read.
    state->setLoadDelegate(nullptr);
    // Tested ahead of the read flag, so a passed limit is reported by name and fails the load even
    // when the reader answered true.
    if (!state->limitExceeded().empty()) {
        OB_REPORT(kMethod, "The content document %s passes %s.", operation->entryPath().c_str(),
                  state->limitExceeded().c_str());
        return nullptr;
    }
    if (!read) return nullptr;
    return state;
}

bool hx_loadContentNode(HXModelContentLoadOperation* operation, HXContentLoadResult& result) {
    Ref<PFQWContentState> state = hx_readContentState(operation);
    if (!state) return false;
    // The paginated body goes into the result first and the flow body second, each paired with its
    // layout's presentation type.
    for (PFQWDocOrientationState* layout : {state->paginatedState(), state->flowState()})
        result.bodies.emplace_back(Ref<HXPresentationType>(layout->presentationType()),
                                   Ref<HXModelContentNodeBody>(layout->contentNodeBody()));
    hx_takeAnchorsFromState(state.get(), result);
    return true;
}

HXTOCTileModel* hx_tocTileForBrowserPageNode(HXDocumentRoot* root, const HXModelContentNode* node) {
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    if (!toc || !node) return nullptr;
    // Nodes are compared by identity, and the first matching tile wins. The pointer returned
    // carries no reference of its own.
    for (const Ref<HXTOCTileModel>& tile : toc->tiles())
        if (tile && tile->browserPageNode().get() == node) return tile.get();
    return nullptr;
}

// Unlike a content node, a navigation page yields one paginated body and no flow body, and this
// path adds no anchor tables and runs no hint pass.
bool hx_loadNavigationPage(HXModelContentLoadOperation* operation, HXContentLoadResult& result) {
    HXDocumentRoot* root = operation->documentRoot();
    Ref<HXModelContentNode> node(operation->contentNode());
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(operation->packagePath(), true);
    if (!root || !archive->isValid()) {
        OB_REPORT(kMethod, "Failed to load valid archive");
        return false;
    }
    Ref<HXModelContentNodeBody> body = hx_newNodeBodyWithContext(root->context(), false);
    Ref<PFQWTocConfigState> state = PFQWTocConfigState::makeWithDocumentRoot_nodeBody_tocTile_archive_documentEntryUri(
        root, body, hx_tocTileForBrowserPageNode(root, node.get()), archive, operation->entryPath());
    if (node) state->setNodeGUID(node->nodeGUID());
    state->setPageContentWidth(PFQWContentState::kPageContentWidth);
    state->setLoadDelegate(operation);
    bool read = false;
    try {
        // Without a stream the reader is not called and the load answers false.
        read = state->streamAPI() && PFQWTocConfig::readWithState(state.get());
    } catch (...) {
        // What the read added stays with the body, which nobody is handed: the load fails.
        OB_REPORT(kMethod, "Exception raised during table-of-contents read. %s", hx_describeException(std::current_exception()).c_str());
        read = false;
    }
    state->setLoadDelegate(nullptr);
    if (!state->limitExceeded().empty())
        OB_REPORT(kMethod, "The navigation page %s passes %s.", operation->entryPath().c_str(), state->limitExceeded().c_str());
    // A passed limit fails the load even if the read succeeded, and the result is still untouched
    // at this point.
    if (!read || !state->limitExceeded().empty()) return false;
    result.bodies.emplace_back(Ref<HXPresentationType>(state->paginatedState()->presentationType()), body);
    return true;
}

bool hx_readContentDocument(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                            HXContentLoadResult& result) {
    if (!operation) return false;
    const bool epub = form == HXModelContentLoadOperation::DocumentForm::EPUB;
    // Tested before the dispatch, which would otherwise call through a null pointer.
    if (epub && !installedEpubLoad()) {
        OB_REPORT(kMethod, "No reader for the EPUB document %s yet; the load fails.", operation->entryPath().c_str());
        return false;
    }
    try {
        // The installed load runs inside the try as well, so what it throws is turned into a
        // failed load too.
        if (epub) return installedEpubLoad()(operation, result);
        if (form == HXModelContentLoadOperation::DocumentForm::NavigationPage) return hx_loadNavigationPage(operation, result);
        return hx_loadContentNode(operation, result);
    } catch (...) {
        OB_REPORT(kMethod, "Exception raised during content load. %s", hx_describeException(std::current_exception()).c_str());
        // Drops bodies or anchors that were added before the throw, so a failed load hands over
        // nothing half filled.
        result = HXContentLoadResult();
        return false;
    }
}

void hx_registerContentLoad(OBRegistry& r) {
    r.extend("HXModelContentLoadOperation")
        .function("operationShouldCancelLoad", +[](OBObject* self, OBSel) {
            // The cast relies on the function being registered on HXModelContentLoadOperation,
            // which makes self one of these.
            return static_cast<HXModelContentLoadOperation*>(self)->isCancelled();
        });
    HXModelContentLoadOperation::setReadingStep(&hx_readContentDocument);
}
