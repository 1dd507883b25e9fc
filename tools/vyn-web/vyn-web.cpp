// vyn-web: the web engine from the command line.
//
//   vyn-web query FILE SELECTOR
//       Parses FILE (its type by its extension: .xhtml/.xht/.xml/.svg as XML,
//       else HTML) and prints the elements the selector matches as
//       {"count": n, "matches": [{"localName": …, "id": …, "index": i}]}, where
//       index is the element's place among all elements in document order
//       (the root is 0) and id is null when the element has none.
//   vyn-web eval [--time-limit S] FILE SCRIPT
//       Loads FILE in a web view, evaluates SCRIPT in its main frame and prints
//       the result's string form. A script that throws prints
//       "exception: <its string form>" on standard error and exits 2; a load
//       that fails prints "<domain> <code>: <message>" there and exits 1.
//   vyn-web layout FILE --width W --height H --mode M [--gap G] [--page-length L]
//           [--metrics test|pango] [--user-css FILE] [--text-zoom Z] [--line-grid] [--columns]
//       Loads FILE in a web view of W×H, paginated in mode M (0 none, 1 left to
//       right, 2 top to bottom, 3 bottom to top, 4 right to left), and prints
//       {"pageCount", "scrollWidth", "scrollHeight", "renderTree"} of the
//       document element; a failed load exits 1 as eval does.
//   vyn-web paint FILE --width W --height H [--mode M] [--gap G] [--page N | --all]
//           [--metrics test|pango] [--user-css FILE] [--page-color #RRGGBB] [--scale S] --out PNG
//       Lays FILE out as layout does and paints page N (0 first; unpaginated, the view's
//       size N views down) over the page colour (white by default) at S pixels a point
//       into the PNG; --all writes every page, OUT's name numbered ("out-0.png", …) and
//       prints {"pageCount", "files"}. Errors as layout; a page past the last exits 1.
//   vyn-web find FILE TEXT [--case-insensitive]
//       Loads FILE as layout does (768×1024, unpaginated, test metrics) and prints every match of
//       TEXT in its visible text, white space collapsed, as {"count", "matches": [{"startPath",
//       "startOffset", "endPath", "endOffset"}]}; a path names a text node from the root
//       ("/html[1]/body[1]/p[2]/text()[1]"), offsets count UTF-16 units. Errors as layout.
//
// A wrong word on the command line exits 2 with one line on standard error.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/net/OBURLRequest.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/paint/WebDocumentPainter.h"
#include "platform/web/editing/WebTextFinder.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <unordered_map>

void obRegisterAllLibraries(OBRegistry& r);

// Waits for the main frame's load to end, well or not.
class VynWebLoadWatcher : public OBObject, public WebFrameLoadDelegate {
public:
    static Ref<VynWebLoadWatcher> make() { return adopt(new VynWebLoadWatcher); }
    bool done = false;
    Ref<OBError> error;
    void webView_didFinishLoadForFrame(WebView*, WebFrame* frame) override { done = done || !frame->parentFrame(); }
    void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError* e, WebFrame* frame) override {
        if (frame->parentFrame()) return;
        error = Ref<OBError>(e);
        done = true;
    }
    static void obRegister(OBRegistry& r) {
        r.def<VynWebLoadWatcher, OBObject>("VynWebLoadWatcher")
            .exposed("webView:didFinishLoadForFrame:", &VynWebLoadWatcher::webView_didFinishLoadForFrame)
            .exposed("webView:didFailProvisionalLoadWithError:forFrame:",
                     &VynWebLoadWatcher::webView_didFailProvisionalLoadWithError_forFrame);
    }
};

namespace {

int loadFailure(const OBError* error) {
    std::cerr << error->domain() << " " << error->code() << ": " << error->localizedDescription() << "\n";
    return 1;
}

std::string typeForPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".xhtml" || ext == ".xht") return "application/xhtml+xml";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".xml" || ext == ".opf" || ext == ".ncx") return "application/xml";
    return "text/html";
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c == '\n') out += "\\n";
        else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else out += char(c);
    }
    return out + "\"";
}

Ref<OBURL> fileURL(const std::string& path) {
    return OBURL::fileURLWithPath(std::filesystem::absolute(path).lexically_normal().string());
}

int query(const std::string& path, const std::string& selector) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    if (!data) {
        std::cerr << "vyn-web: cannot read " << path << "\n";
        return 1;
    }
    Ref<OBError> error;
    Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(*data, typeForPath(path), fileURL(path), &error);
    if (!doc) return loadFailure(error.get());
    Ref<DOMNodeList> matches;
    try {
        matches = doc->querySelectorAll(selector);
    } catch (const OBException& e) {
        std::cerr << "exception: " << e.reason() << "\n";
        return 2;
    }
    // Every element's place in document order, the root first.
    std::unordered_map<const DOMNode*, size_t> order;
    if (DOMElement* root = doc->documentElement()) {
        order[root] = 0;
        root->forEachDescendantElement([&](DOMElement* e) {
            order.emplace(e, order.size());
            return true;
        });
    }
    std::cout << "{\"count\": " << matches->length() << ", \"matches\": [";
    bool first = true;
    for (const auto& node : *matches) {
        auto* e = static_cast<DOMElement*>(node.get());
        std::cout << (first ? "" : ", ") << "{\"localName\": " << quoted(e->localName())
                  << ", \"id\": " << (e->hasAttribute("id") ? quoted(e->getAttribute("id")) : std::string("null"))
                  << ", \"index\": " << order[e] << "}";
        first = false;
    }
    std::cout << "]}\n";
    return 0;
}

Ref<WebView> loadedView(const std::string& path, const std::function<void(WebView*)>& prepare, int& status);

int evaluate(double timeLimit, const std::string& path, const std::string& script) {
    int status = 0;
    Ref<WebView> view = loadedView(path, [&](WebView* v) {
        if (timeLimit > 0) v->preferences()->setScriptTimeLimit(timeLimit);
    }, status);
    if (!view) return status;
    std::string exception;
    std::optional<std::string> result = view->mainFrame()->evaluate(script, &exception);
    if (!result) {
        std::cerr << "exception: " << exception << "\n";
        return 2;
    }
    std::cout << *result << "\n";
    return 0;
}

struct LayoutOptions {
    double width = 0, height = 0, gap = 0, pageLength = 0, textZoom = 1;
    int32_t mode = 0;
    bool pango = false, lineGrid = false, columns = false;
    std::string userCSS;
    bool hasWidth = false, hasHeight = false, hasMode = false;
};

// The view's settings from the options.
void prepareLayout(WebView* v, const LayoutOptions& o) {
    v->setViewSize({o.width, o.height});
    v->setPagination({o.mode, o.pageLength, o.gap, o.columns, 0});
    v->setUsesTestMetrics(!o.pango);
    v->setUsesLineGrid(o.lineGrid);
    v->setTextSizeMultiplier(o.textZoom);
    v->setUserStyleSheet(o.userCSS);
}

// One of layout's options, when the next word is one.
bool takeLayoutOption(ToolArguments& args, LayoutOptions& o) {
    if (args.take("--width")) o.width = args.takeNumber("--width", 1, 100000), o.hasWidth = true;
    else if (args.take("--height")) o.height = args.takeNumber("--height", 1, 100000), o.hasHeight = true;
    else if (args.take("--mode")) o.mode = int32_t(args.takeInteger("--mode", 0, 4)), o.hasMode = true;
    else if (args.take("--gap")) o.gap = args.takeNumber("--gap", 0, 100000);
    else if (args.take("--page-length")) o.pageLength = args.takeNumber("--page-length", 1, 100000);
    else if (args.take("--text-zoom")) o.textZoom = args.takeNumber("--text-zoom", 0.1, 10);
    else if (args.take("--line-grid")) o.lineGrid = true;
    else if (args.take("--columns")) o.columns = true;
    else if (args.take("--metrics")) {
        const std::string metrics = args.takeWord("--metrics (test or pango)");
        if (metrics != "test" && metrics != "pango") ToolArguments::fail("--metrics takes test or pango");
        o.pango = metrics == "pango";
    } else if (args.take("--user-css")) {
        const std::string cssPath = args.takeWord("--user-css FILE");
        std::optional<OBData> css = OBData::dataWithContentsOfFile(cssPath);
        if (!css) ToolArguments::fail("cannot read " + cssPath);
        o.userCSS.assign(reinterpret_cast<const char*>(css->bytes()), css->length());
    } else {
        return false;
    }
    return true;
}

// Loads the file in a view made to the options and waits for the load's end; none after a failure (reported).
Ref<WebView> loadedView(const std::string& path, const std::function<void(WebView*)>& prepare, int& status) {
    Ref<WebView> view = WebView::make();
    prepare(view.get());
    Ref<VynWebLoadWatcher> watcher = VynWebLoadWatcher::make();
    view->setFrameLoadDelegate(watcher.get());
    view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(fileURL(path)));
    while (!watcher->done)
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.1));
    if (watcher->error) {
        status = loadFailure(watcher->error.get());
        return nullptr;
    }
    return view;
}

int layout(const std::string& path, const LayoutOptions& o) {
    int status = 0;
    Ref<WebView> view = loadedView(path, [&](WebView* v) { prepareLayout(v, o); }, status);
    if (!view) return status;
    ::DOMDocument* doc = view->mainFrame()->DOMDocument();
    DOMGeometry* geometry = doc->geometry();
    const GFSize size = doc->documentElement() ? geometry->scrollSize(doc->documentElement()).value_or(GFSize{}) : GFSize{};
    std::cout << "{\"pageCount\": " << geometry->pageCount() << ", \"scrollWidth\": " << size.width
              << ", \"scrollHeight\": " << size.height << ", \"renderTree\": " << quoted(geometry->renderTreeDump()) << "}\n";
    return 0;
}

int runLayout(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    LayoutOptions o;
    while (!args.atEnd())
        if (!takeLayoutOption(args, o)) args.failUnexpected();
    if (!o.hasWidth || !o.hasHeight || !o.hasMode) ToolArguments::fail("layout needs --width, --height and --mode");
    return layout(file, o);
}

struct PaintOptions {
    uint64_t page = 0;
    bool all = false;
    double scale = 1;
    uint32_t pageColor = 0xFFFFFF;
    std::string out;
};

// One page over the page colour into a PNG file; false when it did not write.
bool paintPage(WebDocumentPainter& painter, GFRect page, const PaintOptions& p, const std::string& out) {
    // Held within the drawing layer's pixel bound.
    const double scale = std::min(p.scale, std::sqrt(double(uint64_t(1) << 28) / (page.size.width * page.size.height)));
    Ref<GFContext> context = GFContext::makeBitmap(page.size, scale, GFBitmapFormat::RGBA, true);
    if (!context) return false;
    context->setFillColor(GFColor::makeWithHexValue(p.pageColor));
    context->fillRect({{0, 0}, page.size});
    context->translateCTM(-page.origin.x, -page.origin.y);
    painter.paint(*context, page);
    Ref<OBError> error;
    if (context->makeImage()->writeToFile(out, GFImageFileType::PNG, 1, &error)) return true;
    std::cerr << "vyn-web: cannot write " << out << (error ? ": " + error->localizedDescription() : std::string()) << "\n";
    return false;
}

// "out.png" as "out-3.png".
std::string numbered(const std::string& out, uint64_t n) {
    std::filesystem::path path(out);
    return (path.parent_path() / (path.stem().string() + "-" + std::to_string(n) + path.extension().string())).string();
}

int paint(const std::string& path, const LayoutOptions& o, const PaintOptions& p) {
    int status = 0;
    Ref<WebView> view = loadedView(path, [&](WebView* v) { prepareLayout(v, o); }, status);
    if (!view) return status;
    auto* geometry = dynamic_cast<LayoutGeometry*>(view->mainFrame()->DOMDocument()->geometry());
    if (!geometry) return 1;
    WebDocumentPainter painter(geometry);
    if (!p.all) {
        const std::optional<GFRect> page = geometry->pageRect(p.page);
        if (!page) {
            std::cerr << "vyn-web: no page " << p.page << "\n";
            return 1;
        }
        return paintPage(painter, *page, p, p.out) ? 0 : 1;
    }
    std::cout << "{\"pageCount\": " << geometry->pageCount() << ", \"files\": [";
    uint64_t n = 0;
    for (std::optional<GFRect> page; (page = geometry->pageRect(n)); ++n) {
        const std::string out = numbered(p.out, n);
        if (!paintPage(painter, *page, p, out)) return 1;
        std::cout << (n ? ", " : "") << quoted(out);
    }
    std::cout << "]}\n";
    return 0;
}

// A node's path from the root: each step its name and its place among its parent's children of that name.
std::string nodePath(const DOMNode* node) {
    std::vector<std::string> steps;
    for (const DOMNode* n = node; n && n->parentNode(); n = n->parentNode()) {
        const bool text = n->nodeType() == DOM_TEXT_NODE || n->nodeType() == DOM_CDATA_SECTION_NODE;
        const std::string name = text ? "text()" : n->localName();
        size_t index = 1;
        for (const DOMNode* c = n->parentNode()->firstChild(); c && c != n; c = c->nextSibling())
            index += text ? (c->nodeType() == DOM_TEXT_NODE || c->nodeType() == DOM_CDATA_SECTION_NODE)
                          : (c->nodeType() == DOM_ELEMENT_NODE && c->localName() == name);
        steps.push_back(name + "[" + std::to_string(index) + "]");
    }
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "/" + *it;
    return out;
}

int find(const std::string& path, const std::string& text, bool caseInsensitive) {
    int status = 0;
    Ref<WebView> view = loadedView(path, [](WebView*) {}, status);
    if (!view) return status;
    ::DOMDocument* doc = view->mainFrame()->DOMDocument();
    if (auto* layout = dynamic_cast<LayoutGeometry*>(doc->geometry())) layout->laidOutRoot();
    const auto matches = WebTextFinder(doc).findAll(text, caseInsensitive ? uint32_t(WebFindCaseInsensitive) : 0u);
    std::cout << "{\"count\": " << matches.size() << ", \"matches\": [";
    for (size_t i = 0; i < matches.size(); ++i) {
        const WebTextMatch& m = matches[i];
        std::cout << (i ? ", " : "") << "{\"startPath\": " << quoted(nodePath(m.startNode)) << ", \"startOffset\": " << m.startOffset
                  << ", \"endPath\": " << quoted(nodePath(m.endNode)) << ", \"endOffset\": " << m.endOffset << "}";
    }
    std::cout << "]}\n";
    return 0;
}

int runPaint(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    LayoutOptions o;
    o.hasMode = true;
    PaintOptions p;
    while (!args.atEnd()) {
        if (takeLayoutOption(args, o)) continue;
        if (args.take("--page")) p.page = uint64_t(args.takeInteger("--page", 0, 1000000));
        else if (args.take("--all")) p.all = true;
        else if (args.take("--scale")) p.scale = args.takeNumber("--scale", 0.1, 16);
        else if (args.take("--out")) p.out = args.takeWord("--out PNG");
        else if (args.take("--page-color")) {
            const std::string color = args.takeWord("--page-color #RRGGBB");
            char* end = nullptr;
            const unsigned long value = color.size() == 7 && color[0] == '#' ? std::strtoul(color.c_str() + 1, &end, 16) : 0;
            if (!end || *end) ToolArguments::fail("--page-color takes #RRGGBB");
            p.pageColor = uint32_t(value);
        } else {
            args.failUnexpected();
        }
    }
    if (!o.hasWidth || !o.hasHeight || p.out.empty()) ToolArguments::fail("paint needs --width, --height and --out");
    return paint(file, o, p);
}

int runFind(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    const std::string text = args.takeWord("TEXT");
    const bool caseInsensitive = args.take("--case-insensitive");
    if (!args.atEnd()) args.failUnexpected();
    return find(file, text, caseInsensitive);
}

int runQuery(ToolArguments& args) {
    const std::string file = args.takeWord("FILE");
    const std::string selector = args.takeWord("SELECTOR");
    if (!args.atEnd()) args.failUnexpected();
    return query(file, selector);
}

int runEval(ToolArguments& args) {
    double timeLimit = 0;
    if (args.take("--time-limit")) timeLimit = args.takeNumber("--time-limit", 0.001, 86400);
    const std::string file = args.takeWord("FILE");
    const std::string script = args.takeWord("SCRIPT");
    if (!args.atEnd()) args.failUnexpected();
    return evaluate(timeLimit, file, script);
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-web", {
        {"query", "FILE SELECTOR", runQuery},
        {"eval", "[--time-limit S] FILE SCRIPT", runEval},
        {"layout", "FILE --width W --height H --mode M ...", runLayout},
        {"paint", "FILE --width W --height H [--page N | --all] ... --out PNG", runPaint},
        {"find", "FILE TEXT [--case-insensitive]", runFind},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    VynWebLoadWatcher::obRegister(OBRegistry::shared());
    return ToolArguments::run("vyn-web", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
