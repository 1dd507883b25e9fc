/*
 * Lays one text file out on equal pages and prints the page count and each page's character range
 * as a JSON line. The options build a Node, which owns the text's storage and serves as the page
 * controller's delegate. With an asset ID, the cached record for this text is tried first; if it
 * is missing or refused, a fresh node grows page by page until the text is used up, and the new
 * result is archived. Controllers hold the node by raw pointer, so each is torn down before its
 * node goes away.
 */
#include "folians-textbook-paginate.h"

#include "folians-textbook-body.h"
#include "folians-textbook-output.h"
#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXPageHint.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/layout/HXPaginationResultsKey.h"
#include "app/textbook/layout/HXReflowablePaginationCache.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolFontMetrics.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kBookVersion = "1";

struct Options {
    std::string text, assetID;
    double width = 0, height = 0;
    int64_t columns = 1;
    bool testMetrics = false;
};

Options parse(ToolArguments& args) {
    Options o;
    // Flags record that the sizes were given, since both are required and the starting 0 lies
    // outside the accepted 1 to 10000.
    bool haveWidth = false, haveHeight = false;
    while (!args.atEnd()) {
        if (args.take("--width")) o.width = args.takeNumber("--width", 1, 10000), haveWidth = true;
        else if (args.take("--height")) o.height = args.takeNumber("--height", 1, 10000), haveHeight = true;
        else if (args.take("--columns")) o.columns = args.takeInteger("--columns", 1, 10);
        else if (args.take("--asset-id")) {
            o.assetID = args.takeWord("--asset-id");
            // Checked while parsing, before the ID reaches any cache call.
            if (!HXReflowablePaginationCache::isPlainAssetID(o.assetID))
                ToolArguments::fail("--asset-id must be a plain name, not '" + o.assetID + "'");
        } else if (args.take("--metrics")) o.testMetrics = toolTakeTestMetrics(args);
        else if (args.nextIsOption() || !o.text.empty()) args.failUnexpected();
        else o.text = args.takeWord("TEXT");
    }
    if (o.text.empty()) ToolArguments::fail("TEXT is missing");
    if (!haveWidth || !haveHeight) ToolArguments::fail("--width and --height are needed");
    return o;
}

// Cached results handed to the page controller as background pagination would hand them.
class FTCachedPagination : public OBObject {
public:
    // The one record handed out whatever node is asked about; adoptCached passes a null content
    // node, so the argument cannot select anything.
    Ref<HXModelContentNodeReflowablePaginationResults> results;
    Ref<OBObject> paginationResultForContentNode(HXModelContentNode*) const { return results; }
};

void registerToolClasses() {
    // The static initialiser runs the registration once per process, however often this is called.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<FTCachedPagination, OBObject>("FTCachedPagination")
            .exposed("paginationResultForContentNode:", &FTCachedPagination::paginationResultForContentNode);
        return true;
    }();
    (void)once;
}

// The tool's node: pages of one body box the size of the page, added as the text needs them.
class Node : public HXPageListDelegate {
public:
    // Order matters here: the body takes its storage from storage(), so the text must be set
    // first, and everything is made in the one context.
    Node(const std::string& text, const Options& o) : HXPageListDelegate({o.width, o.height}) {
        _context = RVPObjectContext::make();
        setStorage(foliansTextbookBodyStorage(_context.get(), text));
        _body = HXModelContentNodeBody::makeWithContext(_context.get());
        _body->setBodyStorage(Ref<HXWPStorage>(storage()));
        // One column style serves all the boxes that addPage makes, so a change to it would reach
        // every page.
        _columns = RVWPColumnStyle::defaultStyleWithContext(_context.get());
        _columns->setValue_forProperty(OBValue(RVWPColumns::makeWithColumnCount(uint64_t(o.columns))), 148);
        _type = HXPresentationType::paginatedPresentationTypeInContext_pageSize(_context.get(), pageSize());
        _type->setFontSize(uint64_t(kFoliansTextbookFontSize));
    }

    HXPresentationType* type() const { return _type.get(); }
    uint64_t length() const { return storage()->length(); }
    uint64_t pageCount() { return pages().size(); }
    void addPage() {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(_context.get());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, pageSize()));
        // The box has the same origin and size as its page, so no margin is taken off: a 400 by
        // 600 page gives text a 400 by 600 box.
        auto box = HXModelBodyTextInfo::makeWithContext_geometry(_context.get(),
                                                                RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, pageSize()));
        box->setColumnStyle(_columns);
        // The box is registered twice, as a body box and in the drawing order; the page likewise
        // joins both the body and the delegate's page list, whose size is what pageCount()
        // reports.
        page->addBodyBoxInfo_insertContext(box);
        page->drawablesZOrder()->addDrawable(box);
        _body->addPageInfo(page);
        pages().push_back(page);
    }

private:
    Ref<RVPObjectContext> _context;
    Ref<HXModelContentNodeBody> _body;
    Ref<RVWPColumnStyle> _columns;
    Ref<HXPresentationType> _type;
};

OBRange rangeOf(HXPaginatedPageController& controller, uint64_t page) {
    // A page with no hint, or with a range that was not found, reads as {0, 0}. Callers can thus
    // test the length alone, and the output never shows a not-found marker.
    Ref<HXPageHint> hint = controller.pageHints()->hintForRelativePageIndex(page);
    const OBRange r = hint ? hint->range() : OBInvalidRange;
    return r.isNotFound() ? OBRange{0, 0} : r;
}

// Pages are added while the last one ends before the text does (a node holds at most 100,000).
void layOutGrowing(Node& node, HXPaginatedPageController& controller) {
    // The first page is added unconditionally, so an empty text still gives a pageCount of 1.
    node.addPage();
    controller.layoutThroughRelativePageIndex_layoutController(0, nullptr);
    while (node.pageCount() < HXPageHintController::kMaxPageCount) {
        const OBRange last = rangeOf(controller, node.pageCount() - 1);
        // With 1000 characters and pages {0, 400}, {400, 400} and {800, 200}, the ends are 400,
        // 800 and 1000, so growth stops at three pages. A zero length also stops it: a page that
        // took no text would otherwise be followed by more such pages up to the limit.
        if (last.length == 0 || last.end() >= node.length()) break;
        node.addPage();
        controller.layoutThroughRelativePageIndex_layoutController(node.pageCount() - 1, nullptr);
    }
}

// The cached record adopted whole: every page it names laid out from its hint.
bool adoptCached(Node& node, HXModelContentNodeReflowablePaginationResults* results, Ref<HXPaginatedPageController>* out) {
    // Zero pages must be refused because the unsigned pageCount() - 1 below would wrap to a huge
    // index. The upper limit is tested before any page is built from the record's count.
    if (!results || results->pageCount() == 0 || results->pageCount() > HXPageHintController::kMaxPageCount) return false;
    Ref<FTCachedPagination> pagination = adopt(new FTCachedPagination());
    pagination->results = Ref<HXModelContentNodeReflowablePaginationResults>(results);
    // All pages exist before the controller is made, unlike in layOutGrowing, because the record
    // already says how many there are.
    for (uint64_t i = 0; i < results->pageCount(); ++i) node.addPage();
    Ref<HXPaginatedPageController> controller =
        HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            &node, nullptr, pagination.get(), node.type());
    controller->layoutThroughRelativePageIndex_layoutController(results->pageCount() - 1, nullptr);
    // The record counts as adopted only if the layout finished without a layout manager being
    // made, that is, from the hints alone. Anything else sends the caller to a fresh layout.
    const bool adopted = controller->layoutManagerIfMade() == nullptr && controller->layoutIsComplete();
    if (!adopted) {
        // The controller points at the node that the caller is about to replace, so it is torn
        // down here and *out stays unset.
        controller->teardown();
        return false;
    }
    *out = controller;
    return true;
}

std::optional<OBDate> modificationDate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Whole seconds and nanoseconds are joined as a fraction: 5 s and 500000000 ns give 5.5. A
    // failed stat gives no date instead of a zero one.
    return OBDate::withTimeIntervalSince1970(double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9);
}


}  // namespace

int foliansTextbookPaginate(ToolArguments& args) {
    const Options o = parse(args);
    registerToolClasses();
    std::optional<OBData> data = OBData::dataWithContentsOfFile(o.text);
    if (!data) {
        std::fprintf(stderr, "folians-textbook: cannot read %s\n", o.text.c_str());
        return 1;
    }
    const std::string text = data->toString();
    // Chosen before the node and its controller exist, so one metrics setting holds for the whole
    // layout.
    GFFont::setUsesTestMetrics(o.testMetrics);
    auto node = std::make_unique<Node>(text, o);

    Ref<HXReflowablePaginationCache> cache;
    Ref<HXPaginationResultsKey> key;
    if (!o.assetID.empty()) {
        const std::optional<OBDate> date = modificationDate(o.text);
        // The same ID, version and date go into loading and, when nothing loads, into making an
        // empty cache to be filled below.
        cache = HXReflowablePaginationCache::loadFromArchiveWithAssetID_bookVersionString_modificationDate(
            o.assetID, std::string(kBookVersion), date);
        if (!cache)
            cache = HXReflowablePaginationCache::makeWithAssetID_bookVersionString_modificationDate(o.assetID, kBookVersion, date);
        // The key is used again when saving, by which time the node may have been replaced. It
        // still fits, because the replacement is built from the same text and options.
        key = HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(foliansTextbookResolvedPath(o.text), node->type());
    }

    Ref<HXPaginatedPageController> controller;
    // Without an asset ID both cache and key are null, and the short circuit keeps the key from
    // being used.
    const bool fromCache = cache && adoptCached(*node, cache->cachedResultsForKey(key.get()).get(), &controller);
    if (!fromCache) {
        node = std::make_unique<Node>(text, o);  // nothing of a refused record stays
        controller = HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            node.get(), nullptr, nullptr, node->type());
        layOutGrowing(*node, *controller);
    }

    OBArray pages;
    for (uint64_t i = 0; i < node->pageCount(); ++i) {
        const OBRange r = rangeOf(*controller, i);
        // Page numbers are printed from 1 while the hints are indexed from 0; a range is
        // [location, length], not [start, end].
        pages.push_back(OBValue::dictionary({{"page", OBValue(i + 1)},
                                             {"range", OBValue::array({OBValue(r.location), OBValue(r.length)})}}));
    }
    const bool printed = foliansTextbookPrintLine(OBValue::dictionary(
        {{"pageCount", OBValue(node->pageCount())}, {"fromCache", OBValue(fromCache)}, {"pages", OBValue(std::move(pages))}}));

    // Only a fresh layout is written back; an adopted record is already in the cache. The hints
    // are read from the controller, so this comes before its teardown.
    if (cache && !fromCache) {
        Ref<HXModelContentNodeReflowablePaginationResults> results = HXModelContentNodeReflowablePaginationResults::make();
        results->setNodeGUID(key->contentNodeGUID());
        results->setPresentationType(node->type()->copyFixingSize());
        results->setPageCount(node->pageCount());
        results->setPageHints(controller->pageHints()->pageHints());
        cache->cacheResult_forKey(results, key);
        cache->archive();
    }
    controller->teardown();
    // A failed print only changes the exit code; saving and teardown have still been done.
    return printed ? 0 : 1;
}
