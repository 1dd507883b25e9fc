/*
 * Paginates a book made of text files, one chapter per file, and prints each chapter's page count
 * and first page index. It builds a document root with one content node per file under a single
 * container, then lets the pagination controller load and lay out the nodes through its two
 * operation queues. The main thread drains both queues before reading any result. An asset ID
 * turns on the cache, which the root's description identifies by ID and by a version that includes
 * the font size.
 */
#include "folians-textbook-repaginate.h"

#include "folians-textbook-body.h"
#include "folians-textbook-output.h"
#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXReflowablePaginationCache.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXPlainTextReadingStep.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolFontMetrics.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kBookVersion = "1";

// The reader's font-size step that leaves text at its own size: the text already stands at the tool's size in
// points, and a step is no size (the top one would draw it over three times as large).
uint64_t unscaledFontSizeStep() {
    // The first step whose scale is exactly 1.0 wins: scales of 0.8, 0.9 and 1.0 for steps 0 to 2
    // would give 2. If none of the 64 steps matches, the result is step 0.
    for (int64_t step = 0; step < 64; ++step)
        if (HXApplicationSettings::flowFontScaleForFontSize(step) == 1.0) return uint64_t(step);
    return 0;
}

struct Options {
    // Command-line order is kept throughout: it sets the order of the nodes and of the printed
    // list.
    std::vector<std::string> files;
    std::string assetID;
    // The size is parsed as a whole number from 1 to 200, so the later cast to int64_t for the
    // version string loses nothing.
    double width = 0, height = 0, fontSize = 11;
    bool testMetrics = false;
};

Options parse(ToolArguments& args) {
    Options o;
    bool haveWidth = false, haveHeight = false;
    while (!args.atEnd()) {
        if (args.take("--width")) o.width = args.takeNumber("--width", 1, 10000), haveWidth = true;
        else if (args.take("--height")) o.height = args.takeNumber("--height", 1, 10000), haveHeight = true;
        else if (args.take("--font-size")) o.fontSize = double(args.takeInteger("--font-size", 1, 200));
        else if (args.take("--asset-id")) {
            o.assetID = args.takeWord("--asset-id");
            if (!HXReflowablePaginationCache::isPlainAssetID(o.assetID))
                ToolArguments::fail("--asset-id must be a plain name, not '" + o.assetID + "'");
        } else if (args.take("--metrics")) o.testMetrics = toolTakeTestMetrics(args);
        else if (args.nextIsOption()) args.failUnexpected();
        else o.files.push_back(args.takeWord("CHAPTER"));
    }
    if (o.files.empty()) ToolArguments::fail("CHAPTER.txt is missing");
    if (!haveWidth || !haveHeight) ToolArguments::fail("--width and --height are needed");
    return o;
}

// The book's description as the document object gives it: the asset ID names the cache file.
class RTDescription : public OBObject {
public:
    // Stays empty when no asset ID was given; in that case the controller is told not to load a
    // cache.
    std::string assetID;
    int64_t fontSize = 0;
    std::string databaseKey() { return assetID; }
    // The text's size is the book's, not the presentation's: a cache file of another size is another book's.
    std::string bookVersionString() { return std::string(kBookVersion) + " " + std::to_string(fontSize) + "pt"; }
};

void registerToolClasses() {
    static bool once = [] {
        // The class is registered under a name other than its C++ one; the two methods are exposed
        // by selector, so a renamed method needs its string kept as it is.
        OBRegistry::shared()
            .def<RTDescription, OBObject>("RTRepaginateDescription")
            .exposed("databaseKey", &RTDescription::databaseKey)
            .exposed("bookVersionString", &RTDescription::bookVersionString);
        return true;
    }();
    (void)once;
}


}  // namespace

int foliansTextbookRepaginate(ToolArguments& args) {
    const Options o = parse(args);
    // Every file is tried before anything is set up, so one unreadable chapter ends the run with
    // no JSON line and no partial book. The bytes read here are dropped.
    for (const std::string& file : o.files)
        if (!OBData::dataWithContentsOfFile(file)) {
            std::fprintf(stderr, "folians-textbook: cannot read %s\n", file.c_str());
            return 1;
        }
    registerToolClasses();
    GFFont::setUsesTestMetrics(o.testMetrics);
    // This setting is static and outlives the call, so it is put in place before any load can
    // start and cleared at the end. The early return above comes before it and needs no clearing.
    HXModelContentLoadOperation::setReadingStep(HXPlainTextReadingStep(kFoliansTextbookFamily, o.fontSize));

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<RTDescription> description = adopt(new RTDescription());
    description->assetID = o.assetID;
    description->fontSize = int64_t(o.fontSize);
    // The description goes in before the controller is made, because the controller is given only
    // the root and a flag for loading the cache.
    root->setBookDescription(description);
    Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
    std::vector<Ref<HXModelContentNode>> nodes;
    for (const std::string& file : o.files) {
        const std::filesystem::path path(foliansTextbookResolvedPath(file));
        Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context(path.filename().string(), true, context.get());
        // The full path is the node's identity, so chapters with the same file name in different
        // folders stay apart. For /books/a/ch1.txt the next two calls receive /books/a and
        // ch1.txt.
        node->setNodeGUID(path.string());
        node->setOrivanePubURL(path.parent_path().string());
        node->setOrivanePubRelativePath(path.filename().string());
        top->addNode(node);
        nodes.push_back(node);
    }
    root->setRootNode(top);
    root->documentDidLoad();

    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(context.get());
    Ref<HXPresentationType> target = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {o.width, o.height});
    target->setFontSize(unscaledFontSizeStep());
    Ref<HXReflowablePaginationController> controller =
        HXReflowablePaginationController::makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
            root.get(), flow.get(), target.get(), !o.assetID.empty(), nullptr);
    root->setReflowablePaginationController(controller.get());
    controller->assignContentNodes();
    // Read after the nodes are assigned but before paginate(), so it is true only if nothing was
    // left to lay out. A book with just some chapters cached reports false.
    const bool fromCache = controller->paginationComplete();
    controller->paginate();
    // Loads queue paginations and paginations may wait for loads: run until both queues are empty.
    while (controller->loadQueue()->operationCount() + controller->paginationQueue()->operationCount() > 0) {
        // One pass may not be enough, since a finished load can queue a pagination after the count
        // was taken; the loop therefore tests the sum of both queues again.
        controller->loadQueue()->waitUntilAllOperationsAreFinished();
        controller->paginationQueue()->waitUntilAllOperationsAreFinished();
    }

    OBArray listed;
    uint64_t total = 0;
    // nodes and o.files were filled in step, so one index serves both.
    for (size_t i = 0; i < nodes.size(); ++i) {
        Ref<HXModelContentNodeReflowablePaginationResults> results =
            obCast<HXModelContentNodeReflowablePaginationResults>(controller->paginationResultForContentNode(nodes[i].get()));
        // A chapter without results counts as 0 pages but is still listed: counts of 3, 0 and 4
        // give a total of 7.
        const uint64_t count = results ? results->pageCount() : 0;
        total += count;
        // An unknown first page is written as an empty value, so the OBNotFound marker is not
        // printed as if it were an index.
        listed.push_back(OBValue::dictionary({{"file", OBValue(o.files[i])},
                                              {"pageCount", OBValue(count)},
                                              {"firstPageIndex", results && results->firstPageIndex() != OBNotFound
                                                                     ? OBValue(results->firstPageIndex())
                                                                     : OBValue()}}));
    }
    // Taken before the controller is closed and torn down, as the exit code below depends on it.
    const bool complete = controller->paginationComplete();
    const bool printed = foliansTextbookPrintLine(OBValue::dictionary({{"complete", OBValue(complete)},
                                                    {"fromCache", OBValue(fromCache)},
                                                    {"pageCount", OBValue(total)},
                                                    {"nodes", OBValue(std::move(listed))}}));
    controller->willClose();  // keeps the results in the book's cache file when it has an asset ID
    controller->teardown();
    root->willClose();
    // Cleared only after the queues have drained and the controller is gone, so no load of this
    // run loses its reading step midway.
    HXModelContentLoadOperation::setReadingStep({});
    // An incomplete pagination exits with 1 even though its JSON line was printed, with "complete"
    // false.
    return printed && complete ? 0 : 1;
}
