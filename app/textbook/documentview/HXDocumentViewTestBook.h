#pragma once
// Test and benchmark support: a textbook built in code (chapters of content
// nodes whose page counts are known, read by a reading step of its own, in a
// paginated and/or a flow presentation, authored or reflowable) and a book view
// controller standing in as the document view's delegates (vantage changes
// counted, the book's portrait flag).

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPlainTextReadingStep.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBFileManager.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "app/textbook/model/HXVynDocument.h"
#include "platform/core/OBRegistry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace hxdocumentviewtest {

// The book description and the book view controller, answered by name.
class TBookDescription : public OBObject {
public:
    bool isEpub() { return epub; }
    std::string databaseKey() { return "doc-view-book"; }
    std::string bookVersionString() { return "1.0"; }
    std::string bookTitle() { return "Book"; }
    bool bookIsPaginatedForLandscape() { return false; }
    bool epub = false;
};

class TBookView : public OBObject {
public:
    void vantageWillChangeBy_reason(OBObject*, std::string reason) { wills.push_back(reason); }
    void vantageDidChangeBy_reason(OBObject*, std::string reason) { dids.push_back(reason); }
    void vantageChangeWasCancelledBy_reason(OBObject*, std::string reason) { cancels.push_back(reason); }
    bool bookIsPaginatedForPortrait() { return portrait; }
    std::vector<std::string> wills, dids, cancels;
    bool portrait = true;
};

inline void registerTestClasses() {
    hxmodeltest::registerCFIReader();  // the importer's, which this folder does not link
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBookDescription, OBObject>("THXDocViewBookDescription")
            .exposed("isEpub", &TBookDescription::isEpub)
            .exposed("databaseKey", &TBookDescription::databaseKey)
            .exposed("bookVersionString", &TBookDescription::bookVersionString)
            .exposed("bookTitle", &TBookDescription::bookTitle)
            .exposed("bookIsPaginatedForLandscape", &TBookDescription::bookIsPaginatedForLandscape);
        r.def<TBookView, OBObject>("THXDocViewBookView")
            .exposed("vantageWillChangeBy:reason:", &TBookView::vantageWillChangeBy_reason)
            .exposed("vantageDidChangeBy:reason:", &TBookView::vantageDidChangeBy_reason)
            .exposed("vantageChangeWasCancelledBy:reason:", &TBookView::vantageChangeWasCancelledBy_reason)
            .exposed("bookIsPaginatedForPortrait", &TBookView::bookIsPaginatedForPortrait);
        return true;
    }();
    (void)once;
}

inline constexpr GFSize kPageSize{512, 700};

// A node's GUID: braced and 38 characters, as the book's annotations expect of it.
inline std::string nodeGUID(size_t n) {
    char id[39];
    std::snprintf(id, sizeof id, "{6E000000-0000-4000-8000-%012zX}", n);
    return id;
}

// The importer's reading step for these books: an entry of N lines is a paginated body of N pages (ten characters
// each, one page of kPageSize each) and a flow body of the lines on one autosizing flow page.
inline bool readPages(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                      HXContentLoadResult& result) {
    std::optional<OBData> data = operation->readEntryData();
    if (!data) return false;
    const std::string text(reinterpret_cast<const char*>(data->bytes()), data->length());
    const uint64_t pages = uint64_t(std::count(text.begin(), text.end(), '\n'));
    static const HXModelContentLoadOperation::ReadingStep plain = HXPlainTextReadingStep("", 8);
    if (!plain(operation, form, result) || result.bodies.empty()) return false;
    RVPObjectContext* context = operation->contentNode()->context();
    Ref<HXModelFlowPageInfo> flowPage = HXModelFlowPageInfo::makeWithContext(context);
    flowPage->setHasBodyFlow(true);
    flowPage->setAutosizes(true);
    flowPage->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPageSize));
    flowPage->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({30, 40}, {452, 620})));
    result.bodies.front().second->addPageInfo(flowPage);
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context);
    body->setBodyStorage(HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context, std::string(pages * 10, 'x'), RVWPStorageKindBody, nullptr));
    for (uint64_t p = 0; p < pages; ++p) {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context);
        page->setPageStartCharIndex(p * 10);
        page->setPageEndCharIndex(p * 10 + 10);
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, kPageSize));
        body->addPageInfo(page);
    }
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    // One element per line of the flow text, so every place in it has a CFI and a highlight there is stored placed.
    OBDictionary frags;
    for (uint64_t start = 0, step = 2; start < text.size(); step += 2) {
        frags.set("4/" + std::to_string(step),
                  OBValue(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "body", {start, 0})));
        const size_t line = text.find('\n', start);
        start = line == std::string::npos ? text.size() : line + 1;
    }
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey), OBValue(frags));
    return true;
}

struct BookSpec {
    bool epub = false;
    bool paginated = true;
    bool flow = true;
    std::vector<std::vector<uint64_t>> chapters{{3}, {2, 2}};  // each chapter's nodes' page counts
    GFSize pageSize{};  // zero: the type asks the document view
};

// What a book changes for the whole process while any book lives: the reading step (a test may put one of its
// own in its place meanwhile) and the font metrics. A case often makes its next book before the last one goes, so
// the first book in keeps what was there and the last one out puts it back; a later book in the same program, read by
// the importer's step, then reads as it would alone.
class BookProcessState {
public:
    static void enter() {
        State& s = state();
        const bool first = s.books++ == 0;
        HXModelContentLoadOperation::ReadingStep replaced = HXModelContentLoadOperation::setReadingStep(readPages);
        if (!first) return;
        s.step = std::move(replaced);
        s.testMetrics = GFFont::usesTestMetrics();
        GFFont::setUsesTestMetrics(true);
    }
    static void leave() {
        State& s = state();
        if (s.books == 0 || --s.books > 0) return;
        HXModelContentLoadOperation::setReadingStep(std::move(s.step));
        s.step = {};
        GFFont::setUsesTestMetrics(s.testMetrics);
    }

private:
    struct State {
        int books = 0;
        HXModelContentLoadOperation::ReadingStep step;
        bool testMetrics = false;
    };
    static State& state() {
        static State s;
        return s;
    }
};

// The book: its document and nodes by chapter.
struct Book {
    explicit Book(const BookSpec& spec = {}) {
        registerTestClasses();
        BookProcessState::enter();
        description = adopt(new TBookDescription());
        description->epub = spec.epub;
        document = HXVynDocument::makeWithBookDescription(description);
        root = document->hxDocumentRoot();
        // The book view hands every book the app's annotation store: here one of the book's own.
        root->setSuppliedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr));
        RVPObjectContext* context = root->context();
        Ref<HXDocumentProperties> properties = root->properties();
        if (spec.paginated) {
            paginated = HXPresentationType::paginatedPresentationTypeInContext(context);
            if (spec.pageSize.width > 0) paginated->setPageSize(spec.pageSize);
            properties->setPaginatedPresentationType(paginated);
        }
        if (spec.flow) {
            flow = HXPresentationType::flowPresentationTypeInContext(context);
            properties->setFlowPresentationType(flow);
        }
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context);
        for (const std::vector<uint64_t>& counts : spec.chapters) {
            Ref<HXModelContainerNode> chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, context);
            std::vector<Ref<HXModelContentNode>> nodes;
            for (uint64_t count : counts) {
                Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context);
                const std::string entry = "n" + std::to_string(all.size()) + ".xhtml";
                std::string lines;
                for (uint64_t line = 0; line < count; ++line) lines += "Page " + std::to_string(line + 1) + " of the lesson.\n";
                OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/" + entry, OBData::fromString(lines));
                node->setNodeGUID(nodeGUID(all.size()));
                node->setCfiBase("6/" + std::to_string(2 * all.size() + 2));
                node->setOrivanePubURL(folder->path());
                node->setOrivanePubRelativePath(entry);
                if (paginated) node->setPageCount_forPresentationType(count, paginated.get());
                if (flow) node->setPageCount_forPresentationType(1, flow.get());  // a flow node is one page
                chapter->addNode(node);
                nodes.push_back(node);
                all.push_back(node);
            }
            top->addNode(chapter);
            chapters.push_back(nodes);
        }
        root->setRootNode(top);
    }
    ~Book() { BookProcessState::leave(); }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<TBookDescription> description;
    Ref<HXVynDocument> document;
    Ref<HXDocumentRoot> root;
    Ref<HXPresentationType> paginated, flow;
    std::vector<std::vector<Ref<HXModelContentNode>>> chapters;
    std::vector<Ref<HXModelContentNode>> all;
};

}  // namespace hxdocumentviewtest
