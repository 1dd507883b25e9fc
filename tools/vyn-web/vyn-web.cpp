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
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

int evaluate(double timeLimit, const std::string& path, const std::string& script) {
    Ref<WebView> view = WebView::make();
    if (timeLimit > 0) view->preferences()->setScriptTimeLimit(timeLimit);
    Ref<VynWebLoadWatcher> watcher = VynWebLoadWatcher::make();
    view->setFrameLoadDelegate(watcher.get());
    view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(fileURL(path)));
    while (!watcher->done)
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.1));
    if (watcher->error) return loadFailure(watcher->error.get());
    std::string exception;
    std::optional<std::string> result = view->mainFrame()->evaluate(script, &exception);
    if (!result) {
        std::cerr << "exception: " << exception << "\n";
        return 2;
    }
    std::cout << *result << "\n";
    return 0;
}

int run(ToolArguments& args) {
    const std::string command = args.takeWord("a command (query or eval)");
    if (command == "query") {
        const std::string file = args.takeWord("FILE");
        const std::string selector = args.takeWord("SELECTOR");
        if (!args.atEnd()) args.failUnexpected();
        return query(file, selector);
    }
    if (command != "eval") ToolArguments::fail("unknown command '" + command + "'");
    double timeLimit = 0;
    if (args.take("--time-limit")) timeLimit = args.takeNumber("--time-limit", 0.001, 86400);
    const std::string file = args.takeWord("FILE");
    const std::string script = args.takeWord("SCRIPT");
    if (!args.atEnd()) args.failUnexpected();
    return evaluate(timeLimit, file, script);
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    VynWebLoadWatcher::obRegister(OBRegistry::shared());
    return ToolArguments::run("vyn-web", argc, argv, run);
}
