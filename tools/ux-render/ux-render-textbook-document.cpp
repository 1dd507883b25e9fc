/*
 * Builds a textbook in memory from a tree's coloured chapters, shows it in the document view
 * controller and reports where the view ended up. One process-wide Document carries the state
 * between the calls: building fills it and hands out the controller, settling runs layout and
 * makes the jump to the wanted page once, and finishing prints the line, then drops the controller
 * and the book. Page colours get onto the canvas through a reading step that finds each loaded
 * node's chapter in that same Document. The textbook canvas for widget and shape trees is made
 * apart from all this and does not touch the Document.
 */
#include "tools/ux-render/ux-render-textbook-document.h"
#include "tools/ux-render/ux-render-widget-actions.h"

#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXPageViewProvider.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace hxdocumentviewtest;

namespace {

// A tree's book is bounded: so many pages in all.
constexpr size_t kMaxPages = 2000;
// The shape style's fill property.
constexpr int32_t kFillProperty = 516;
// The side of a stored preview picture, in pixels.
constexpr size_t kPreviewSide = 8;

struct Chapter {
    std::vector<Ref<GFColor>> pages;
    // Null when the tree gives none; the chapter's tile is then stored without pictures.
    Ref<GFColor> preview;
};

// chapterOfNode holds indexes into chapters, so the chapters must keep their order once the book
// is built. A null vc means there is nothing to settle or finish.
struct Document {
    std::vector<Chapter> chapters;
    std::unique_ptr<Book> book;
    Ref<HXDocumentViewController> vc;
    std::map<std::string, size_t> chapterOfNode;  // node GUID → chapter, read by the reading step
    uint64_t firstPage = OBNotFound;               // shown once the window is up
};

// Never destroyed: at exit the toolkit's per-thread state is gone before statics, and a view torn down then
// would reach it.
Document& document() {
    static Document* d = new Document;
    return *d;
}

// Returns false so that a bool reader can return the call itself; a function that returns a Ref
// writes "fail(…), nullptr" to print the line and give back null.
bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// Null for a value that is not a string, so callers make one test for a wrong type and an
// unreadable colour.
Ref<GFColor> colour(const OBValue& v) { return v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr; }

// Appends as it reads: when a later chapter is refused, the ones before it are already in out, and
// the caller then builds nothing.
bool readChapters(const OBValue& list, std::vector<Chapter>& out) {
    if (!list.isArray() || list.array().empty()) return fail("a textbookDocument's chapters are a list of at least one");
    size_t total = 0;
    for (const OBValue& c : list.array()) {
        if (!c.isDictionary() || !c["pages"].isArray() || c["pages"].array().empty())
            return fail("a chapter is a dictionary whose pages are a list of at least one colour");
        Chapter chapter;
        for (const OBValue& p : c["pages"].array()) {
            Ref<GFColor> page = colour(p);
            if (!page) return fail("a page is #RRGGBB or #RRGGBBAA");
            chapter.pages.push_back(page);
        }
        // The assignment both stores the colour and tests it. A missing key is fine and leaves the
        // preview null, while a key with an unusable value, such as 3, is refused.
        if (c.dictionary().contains("preview") && !(chapter.preview = colour(c["preview"])))
            return fail("a chapter's preview is #RRGGBB or #RRGGBBAA");
        total += chapter.pages.size();
        // The total counts across chapters: 1999 pages and then 1 more pass, a further one does
        // not. The message spells the limit out, so it has to change together with kMaxPages.
        if (total > kMaxPages) return fail("a textbookDocument has at most 2000 pages");
        out.push_back(std::move(chapter));
    }
    return true;
}

// The book's reading step: the test book's pages, each filled by a shape of its colour.
bool readColouredPages(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                       HXContentLoadResult& result) {
    // The test book's own step runs first and leaves the bodies in result; the colouring below
    // only adds to them.
    if (!readPages(operation, form, result)) return false;
    const Document& d = document();
    const auto at = d.chapterOfNode.find(operation->contentNode()->nodeGUID());
    // A node that is not in the map keeps its pages as read and still counts as loaded.
    if (at == d.chapterOfNode.end()) return true;
    const std::vector<Ref<GFColor>>& colours = d.chapters[at->second].pages;
    RVPObjectContext* context = operation->contentNode()->context();
    // The last body in result is taken as this node's, so the step relies on readPages having left
    // one there.
    std::vector<Ref<HXModelPageInfo>> pages = result.bodies.back().second->pages();
    // Bounded by both lists: a page without a colour stays unfilled, and a colour without a page
    // is ignored.
    for (size_t i = 0; i < pages.size() && i < colours.size(); ++i) {
        // The shape starts at the page's origin and has its full size, so the colour covers the
        // page; a page without geometry takes the test book's page size.
        const GFSize size = pages[i]->geometry() ? pages[i]->geometry()->size() : kPageSize;
        // A new style for each page, since the fill set on it is that page's own colour.
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Page", nullptr, false);
        style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(colours[i])), kFillProperty);
        pages[i]->addFloatingDrawable_insertContext(RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size), style,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, size)));
    }
    return true;
}

// A square of one flat colour as PNG data, empty when no image can be made. Channels are clamped
// to 0…1 before scaling, so none can wrap around in its byte; 0.5 becomes 127.5 and rounds to 128.
OBData previewPicture(const GFColor& c) {
    const GFRGBA rgba = c.rgba();
    const auto byte = [](GFFloat v) { return uint8_t(std::lround(std::clamp<GFFloat>(v, 0, 1) * 255)); };
    std::vector<uint8_t> pixels;
    // 8 × 8 pixels of 4 bytes make 256 bytes, in rows of 32, which is the stride given below.
    for (size_t i = 0; i < kPreviewSide * kPreviewSide; ++i)
        pixels.insert(pixels.end(), {byte(rgba.red), byte(rgba.green), byte(rgba.blue), byte(rgba.alpha)});
    Ref<GFImage> image = GFImage::makeWithPixelBuffer(kPreviewSide, kPreviewSide, GFBitmapFormat::RGBA, std::move(pixels), kPreviewSide * 4);
    return image ? image->pngData() : OBData();
}

// A tile per chapter holding its pages' preview pictures.
void storePreviews(Document& d) {
    HXDocumentRoot* root = d.book->root.get();
    Ref<HXTOCModel> toc = root->tocModel();
    if (!toc) return;
    std::vector<Ref<HXTOCTileModel>> tiles;
    for (const Chapter& chapter : d.chapters) {
        Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(toc.get());
        if (chapter.preview) {
            // Encoded once per chapter, then wrapped in a data object of its own for each page.
            OBData png = previewPicture(*chapter.preview);
            for (size_t p = 0; p < chapter.pages.size(); ++p)
                tile->addLargerThumb(RVPData::makeWithData_filename_context(png, "preview.png", root->context()));
        }
        // Pushed even when the chapter has no preview, so that a tile's index stays its chapter's
        // index.
        tiles.push_back(tile);
    }
    toc->setTiles(std::move(tiles));
}

void settle() {
    UXTransaction::flush();
    OBTestPump::drain();
}

// Finds the unit whose absolute range holds the page. With chapters of 2 and 1 pages the paginated
// ranges start at 0 and 2, so page 2 misses the first (2 - 0 is not below 2) and falls in the
// second as relative page 0. The relative index is written only on a match.
HXNavigationUnit* unitWithAbsolutePage(HXDocumentViewController* vc, uint64_t page, uint64_t* relative) {
    HXDocumentNavigationModel* model = vc->hxDocumentRoot() ? vc->hxDocumentRoot()->navigationModel().get() : nullptr;
    if (!model) return nullptr;
    for (const Ref<HXNavigationUnit>& unit : model->navigationUnits()) {
        const OBRange range = unit->absolutePageRangeForPresentationType(vc->currentPresentationType());
        // The lower bound is tested before the subtraction, which is unsigned and would wrap for a
        // page ahead of the range.
        if (range.location == OBNotFound || page < range.location || page - range.location >= range.length) continue;
        *relative = page - range.location;
        return unit.get();
    }
    return nullptr;
}

// The open book's package, as its description names it: the tree's folder.
class TextbookCanvasAsset : public OBObject {
public:
    // Null when the tree names no folder.
    Ref<OBURL> url;
    OBURL* assetURL() const { return url.get(); }
};
// Its identifier is the tool's own.
class TextbookCanvasDescription : public TBookDescription {
public:
    Ref<TextbookCanvasAsset> asset = adopt(new TextbookCanvasAsset());
    OBObject* bookAsset() const { return asset.get(); }
    std::string annotationID() { return "ux-render"; }
};

Ref<TBookDescription> canvasDescription(const std::string& folder) {
    Ref<TextbookCanvasDescription> description = adopt(new TextbookCanvasDescription());
    if (!folder.empty()) description->asset->url = OBURL::fileURLWithPath_isDirectory(folder, true);
    return description;
}

// The textbook canvas's delegate: it holds the book and answers its root.
class TextbookCanvasOwner : public OBObject {
public:
    explicit TextbookCanvasOwner(const std::string& folder) : description(canvasDescription(folder)) {}
    // Declared ahead of document because members are initialized in this order and the document is
    // made from the description.
    Ref<TBookDescription> description;
    Ref<HXVynDocument> document = HXVynDocument::makeWithBookDescription(description);
    RVADocumentRoot* documentRoot() const { return document->hxDocumentRoot().get(); }
};

}  // namespace

UXRenderTextbookCanvas makeTextbookCanvas(const std::string& folder) {
    registerTestClasses();
    // A static initializer, so the classes are registered once however many canvases are made. The
    // strings are the exposed names and differ from the methods in places: bookAsset goes out as
    // "asset", assetURL as "url".
    static bool registered = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TextbookCanvasOwner, OBObject>("UXRenderTextbookCanvasOwner").exposed("documentRoot", &TextbookCanvasOwner::documentRoot);
        r.def<TextbookCanvasAsset, OBObject>("UXRenderTextbookCanvasAsset").exposed("url", &TextbookCanvasAsset::assetURL);
        r.def<TextbookCanvasDescription, TBookDescription>("UXRenderTextbookCanvasDescription")
            .exposed("asset", &TextbookCanvasDescription::bookAsset)
            .exposed("annotationID", &TextbookCanvasDescription::annotationID);
        return true;
    }();
    (void)registered;
    Ref<TextbookCanvasOwner> owner = adopt(new TextbookCanvasOwner(folder));
    Ref<HXInteractiveCanvasController> icc = HXInteractiveCanvasController::make();
    // The delegate is the tool's widget host, which holds the owner and answers its root.
    Ref<OBObject> host = makeWidgetHostForCanvasOwner(owner);
    icc->setDelegate(host.get());
    // The link is made in both directions: the controller asks the host for the root, and the host
    // knows its controller.
    setWidgetHostCanvasController(host.get(), icc.get());
    // A borrowed pointer that outlives this scope because the returned host holds the owner, which
    // holds the document.
    RVPObjectContext* context = owner->document->hxDocumentRoot()->context();
    return {host, icc, context};
}

bool isTextbookDocumentTree(const OBValue& tree) { return tree.isDictionary() && tree.dictionary().contains("textbookDocument"); }

// Checks the values first and builds afterwards, except for the page's range, which is checked
// once the view exists and so has to undo it on failure.
Ref<UXViewController> buildTextbookDocument(const OBValue& tree, UXWindow*) {
    const OBValue& d = tree["textbookDocument"];
    if (!d.isDictionary()) return fail("a textbookDocument is a dictionary"), nullptr;
    Document& doc = document();
    if (!readChapters(d["chapters"], doc.chapters)) return nullptr;
    const std::string presentation = d.dictionary().contains("presentation") ? d["presentation"].string() : "paginated";
    if (presentation != "paginated" && presentation != "flow")
        return fail("a textbookDocument's presentation is paginated or flow"), nullptr;
    if (d.dictionary().contains("page") && !d["page"].isInteger()) return fail("a textbookDocument's page is a whole number"), nullptr;
    const int64_t page = d["page"].longLongValue();
    if (d.dictionary().contains("holdLayout") && !d["holdLayout"].isBool()) return fail("holdLayout is true or false"), nullptr;
    const bool hold = d["holdLayout"].boolValue();
    if (hold && presentation != "paginated") return fail("holdLayout shows page previews, which only the paginated presentation has"), nullptr;

    BookSpec spec{false, true, true, {}, kPageSize};
    // One entry per chapter, holding the page count of its single lesson.
    for (const Chapter& chapter : doc.chapters) spec.chapters.push_back({uint64_t(chapter.pages.size())});
    // Time stands still from here at the present moment and moves only when it is advanced, so a
    // run does not depend on how fast the machine is.
    OBClock::shared().useManualTime(OBClock::shared().now());
    // Nothing below passes the presentation on, so this default, 2 for flow and 1 for paginated,
    // has to be set before the view controller is made.
    OBUserDefaults::standardUserDefaults()->setInteger(presentation == "flow" ? 2 : 1, HXEpubLayoutDefaultsKey);
    doc.book = std::make_unique<Book>(spec);
    // Filled before the document loads, because the reading step leaves pages uncoloured when it
    // does not find their node here.
    for (size_t c = 0; c < doc.book->chapters.size(); ++c)
        for (const Ref<HXModelContentNode>& node : doc.book->chapters[c]) doc.chapterOfNode[node->nodeGUID()] = c;
    HXModelContentLoadOperation::setReadingStep(readColouredPages);
    storePreviews(doc);
    doc.vc = HXDocumentViewController::makeWithDocument(doc.book->document.get());
    doc.vc->ensureDocumentIsLoaded();
    // The pages wait to be drawn, so their previews show; the hold goes with the view at the end.
    if (hold && doc.vc->pageViewProvider()) doc.vc->pageViewProvider()->pushPageDrawingHold();
    uint64_t total = 0;
    for (const Chapter& chapter : doc.chapters) total += chapter.pages.size();
    // Flow counts each chapter as one page, paginated counts the pages themselves: chapters of 2
    // and 1 pages allow 0 to 1 in flow and 0 to 2 paginated.
    if (page < 0 || uint64_t(page) >= (presentation == "flow" ? doc.chapters.size() : total)) {
        doc.vc->teardown();
        // With the controller gone, settling and finishing return at once.
        doc.vc = nullptr;
        return fail("a textbookDocument's page is past its pages"), nullptr;
    }
    doc.firstPage = uint64_t(page);
    // The Document keeps its own reference too, which settling and finishing work through.
    return Ref<UXViewController>(doc.vc.get());
}

void settleTextbookDocument(UXWindow* window) {
    Document& doc = document();
    if (!doc.vc) return;
    settle();
    window->layoutIfNeeded();
    if (doc.firstPage != OBNotFound) {
        uint64_t relative = 0;
        // When no unit holds the page, the view stays where it opened.
        if (HXNavigationUnit* unit = unitWithAbsolutePage(doc.vc.get(), doc.firstPage, &relative))
            doc.vc->setCurrentNavigationUnit_withRelativePageIndex_animated(unit, relative, false);
        // Cleared after the first call, so that settling again after the gestures does not undo a
        // page turn.
        doc.firstPage = OBNotFound;
    }
    // Moves the manual clock half a second, so that work timed within it comes due before the
    // second layout.
    OBClock::shared().advance(0.5);
    settle();
    window->layoutIfNeeded();
    if (RVAInteractiveCanvasController* icc = doc.vc->interactiveCanvasController()) icc->layoutIfNeeded();
    settle();
}

void finishTextbookDocument() {
    Document& doc = document();
    if (!doc.vc) return;
    HXDocumentViewController* vc = doc.vc.get();
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    HXNavigationUnit* unit = vc->currentNavigationUnit();
    // Stays -1 when the current unit is not among the model's.
    int64_t unitIndex = -1;
    if (HXDocumentNavigationModel* model = vc->hxDocumentRoot() ? vc->hxDocumentRoot()->navigationModel().get() : nullptr)
        for (size_t i = 0; i < model->navigationUnits().size(); ++i)
            if (model->navigationUnits()[i].get() == unit) unitIndex = int64_t(i);
    const OBRange shown = vc->visibleRelativePageRange();
    // The visible range is relative to the unit, so the unit's first absolute page is added: a
    // unit starting at 2 that shows its page 0 prints [2].
    const uint64_t start = unit ? unit->absolutePageRangeForPresentationType(vc->currentPresentationType()).location : 0;
    std::string visible;
    if (shown.location != OBNotFound)
        for (uint64_t i = 0; i < shown.length; ++i) visible += (i ? ", " : "") + std::to_string(start + shown.location + i);
    const uint64_t absolute = vc->currentAbsolutePageIndex();
    std::printf("{\"presentation\": \"%s\", \"twoUp\": %s, \"unit\": %lld, \"absolutePage\": %lld, \"visiblePages\": [%s], "
                "\"viewScale\": %g, \"hosts\": %zu}\n",
                vc->inFlowMode() ? "flow" : "paginated", vc->isTwoUp() ? "true" : "false", static_cast<long long>(unitIndex),
                absolute == OBNotFound ? -1LL : static_cast<long long>(absolute), visible.c_str(), icc ? icc->viewScale() : 0.0,
                vc->pageViewProvider() ? vc->pageViewProvider()->hostCount() : size_t(0));
    std::fflush(stdout);
    // The view is torn down while the book it shows still exists; the book goes last.
    vc->teardown();
    doc.vc = nullptr;
    doc.book.reset();
}
