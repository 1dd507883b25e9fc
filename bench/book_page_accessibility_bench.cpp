// A 5,000-word book page read by the screen reader as one passage through the book wrapper (the page's
// range found by probing, its visible nodes, names put in place for its images, links and headings),
// beside libxml2's xmlNodeGetContent over the same page's body. The last entry prints the ratio.
#include "bench/VynRatioReport.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kWords = 5000;

// 50 paragraphs of 100 words, every tenth with a link, a heading before every fifth, an image after each.
const std::string& page() {
    static const std::string text = [] {
        std::string body;
        for (int p = 0; p < kWords / 100; ++p) {
            if (p % 5 == 0) body += "<h2>Part " + std::to_string(p / 5 + 1) + "</h2>";
            body += "<p>";
            for (int w = 0; w < 100; ++w)
                body += (w == 50 && p % 10 == 0) ? "<a href=\"ch2.xhtml\">word</a> " : "word" + std::to_string(w) + " ";
            body += "</p><img src=\"fig.png\" alt=\"figure " + std::to_string(p) + "\"/>";
        }
        return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page</title></head><body>" + body +
               "</body></html>";
    }();
    return text;
}

// The page in a book's web view, unpaginated and tall enough to show all of it.
OBObject* pageRoot() {
    static Ref<PaginatingWebView> view = [] {
        Ref<PaginatingWebView> made = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, 600, 800), true);
        // A page of bytes, as the reader loads a template: no request leaves the process.
        Ref<OBError> error;
        Ref<DXMinimalTemplate> templ = DXMinimalTemplate::makeWithString_error(page(), &error);
        made->loadTemplate_withData_andBaseURL(templ.get(), OBValue(OBDictionary{}), nullptr);
        OBTestPump::runUntil([&] { return !made->isLoading() && made->mainFrameDocument() && made->mainFrameDocument()->body(); });
        // The page is as tall as its text: the whole of it is on screen.
        const GFRect all = GFRectMake(0, 0, 600, made->browserView()->scrollSize().height);
        made->setFrame(all);
        made->scroller()->setFrame(all);
        OBTestPump::drain();
        return made;
    }();
    static Ref<OBObject> root = obSend<Ref<OBObject>>(view->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    return root.get();
}

void WrapperReadsThePageAsOnePassage(benchmark::State& state) {
    // The texts of the names put in place come from the layer's bundle.
    ::setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
    FLAccessibilitySetStartupConstants();
    VXAccessibilityInstallSafeCategory(BooksAccessibilityObjectWrapperName);
    OBObject* root = pageRoot();
    size_t length = 0;
    vynTimed(state, "WrapperPassage", [&] {
        _AXSetData(root, "StoredDOMRange", OBValue());  // each read finds the page again
        _AXSetData(root, "StoredPagePosition", OBValue());
        length = UXAccessibility::label(root).size();
    });
    if (length < size_t(kWords) * 5) state.SkipWithError("the passage missed the page's text");
}

void LibxmlNodeContentOfTheBody(benchmark::State& state) {
    xmlDocPtr doc = xmlReadMemory(page().data(), int(page().size()), "page.xhtml", nullptr, XML_PARSE_NONET);
    xmlNodePtr body = xmlDocGetRootElement(doc)->last;
    size_t length = 0;
    vynTimed(state, "LibxmlContent", [&] {
        xmlChar* content = xmlNodeGetContent(body);
        length = xmlStrlen(content);
        xmlFree(content);
    });
    xmlFreeDoc(doc);
    if (length < size_t(kWords) * 5) state.SkipWithError("libxml2 missed the page's text");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("WrapperPassage", "LibxmlContent");
}

}  // namespace

BENCHMARK(WrapperReadsThePageAsOnePassage)->Unit(benchmark::kMillisecond);
BENCHMARK(LibxmlNodeContentOfTheBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ratios)->Iterations(1);
