/*
 * Runs script against a small in-memory chapter and checks what comes back, as text or through the
 * bindings' native conversions. Each test builds a Page, which parses the chapter, gives it a
 * window and a script context, installs the bindings and answers the xbook scheme from string
 * constants. Script goes in through run or eval; navigations are recorded instead of followed. The
 * scheme registry is shared between pages, so a Page removes its handler when it ends. Timer tests
 * install a manual clock before the page and then advance it by fixed spans, which makes the
 * firing order exact.
 */
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"
#include "platform/web/bindings/DOMWindow.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMScriptedGeometry.h"
#include "platform/web/script/Script.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/bindings/WebScriptTimers.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A read-only dictionary that page script reads as an object: writes raise a script exception.
class TestScriptDictionary : public OBObject {
public:
    static Ref<TestScriptDictionary> make(OBDictionary d);
    // Builds the object without touching the registry; make is the route that registers the class
    // first, which the bridge test relies on.
    static Ref<TestScriptDictionary> makeUnregistered(OBDictionary d) {
        Ref<TestScriptDictionary> t = adopt(new TestScriptDictionary);
        t->_dictionary = std::move(d);
        return t;
    }
    // No key is held back, so each dictionary entry shows as a property of the script object.
    static bool isKeyExcludedFromWebScript(const std::string&) { return false; }
    // A selector with a non-empty name becomes callable from script under that name. For the
    // others the empty answer keeps them out, as the bridge test sees with attributeKeys, although
    // it is registered below.
    static std::string webScriptNameForSelector(const std::string& selector) { return selector == "countOf:" ? "countOf" : ""; }
    // These keys are what Object.keys lists in script, in the order title, ids.
    std::vector<std::string> attributeKeys() const { return _dictionary.keys(); }
    OBValue valueForKey(const std::string& key) const { return _dictionary[key]; }
    // The value is ignored and the dictionary stays as it was; script catches an error whose
    // message is, for the key title, "title is readonly".
    void setValue_forKey(const OBValue&, const std::string& key) { WebViewScriptObject::throwException(key + " is readonly"); }
    int64_t countOf(const std::string& key) const { return int64_t(_dictionary[key].array().size()); }
    static void obRegister(OBRegistry& r) {
        r.def<TestScriptDictionary, OBObject>("TestScriptDictionary")
            .classMethod("isKeyExcludedFromWebScript:", &TestScriptDictionary::isKeyExcludedFromWebScript)
            .classMethod("webScriptNameForSelector:", &TestScriptDictionary::webScriptNameForSelector)
            .exposed("attributeKeys", &TestScriptDictionary::attributeKeys)
            .exposed("valueForKey:", &TestScriptDictionary::valueForKey)
            .exposed("setValue:forKey:", &TestScriptDictionary::setValue_forKey)
            .exposed("countOf:", &TestScriptDictionary::countOf);
    }

private:
    OBDictionary _dictionary;
};

namespace {
void registerTestClass() {
    // The static initialiser runs its lambda on the first call only, so any number of make calls
    // register the class once.
    static const bool once = [] {
        TestScriptDictionary::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
}
}  // namespace

Ref<TestScriptDictionary> TestScriptDictionary::make(OBDictionary d) {
    registerTestClass();
    return makeUnregistered(std::move(d));
}

namespace {

// There is no white space between the tags, so the body's text is exactly "Text 1". The link is
// relative and needs the document's URL to resolve.
const char* kChapter =
    "<html xmlns='http://www.w3.org/1999/xhtml'><body><div id='d'><p id='p'>Text <a id='ref' href='notes.xhtml#n1'>1</a></p>"
    "</div></body></html>";
const char* kNotes =
    "<html xmlns='http://www.w3.org/1999/xhtml'><body><aside id='n1'>The note.</aside></body></html>";

// Members are initialised in the order declared: the window needs the document, and the
// constructor body needs the window and context. They are destroyed in reverse, after the
// destructor body has released the context.
struct Page {
    Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(OBData::fromString(kChapter), "application/xhtml+xml",
                                                                OBURL::URLWithString("xbook://b/OPS/c.xhtml"), nullptr);
    Ref<DOMWindow> window = DOMWindow::make(doc.get());
    ScriptGlobalContextRef ctx = ScriptGlobalContextCreate(nullptr);
    std::vector<std::string> navigations;
    Ref<WebScriptBindings> bindings;

    Page() {
        WebScriptEnvironment env;
        // The callback holds this page's address, so a Page must stay where it was built while the
        // bindings can call it.
        env.navigate = [this](const std::string& url) { navigations.push_back(url); };
        // Synchronous XMLHttpRequest loads go through the shared registry and so reach the handler
        // registered below.
        env.loadSynchronously = [](const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error) {
            return OBURLSchemeHandlerRegistry::sharedRegistry()->sendSynchronousRequest_returningResponse_error(request, response, error);
        };
        bindings = WebScriptBindings::install(ctx, window.get(), env);
        OBURLSchemeHandlerRegistry::sharedRegistry()->registerHandler_forScheme(
            [](OBURLRequest* request) {
                OBURLSchemeAnswer answer;
                if (request->URL()->path() == "/OPS/notes.xhtml") {
                    answer.data = OBData::fromString(kNotes);
                    answer.MIMEType = "application/xhtml+xml";
                } else {
                    // Script sees this failure as exception code 19, as missing.xhtml shows in the
                    // fetch test.
                    answer.error = OBError::make("NSURLErrorDomain", -1100, "not found");
                }
                return answer;
            },
            "xbook");
    }
    ~Page() {
        // The bindings are invalidated while their context still exists; releasing it first would
        // leave them working on a freed context.
        bindings->invalidate();
        ScriptGlobalContextRelease(ctx);
        OBURLSchemeHandlerRegistry::sharedRegistry()->unregisterHandlerForScheme("xbook");
    }
    // Evaluates the source in the page's global scope, so a var from one call is there for the
    // next. The error is written only when the script throws and the caller passed a string for
    // it.
    ScriptValueRef run(const std::string& source, std::string* error = nullptr) {
        ScriptStringRef s = ScriptStringCreate(source);
        ScriptValueRef exception = nullptr;
        ScriptValueRef v = ScriptEvaluateScript(ctx, s, nullptr, nullptr, 1, &exception);
        ScriptStringRelease(s);
        if (exception && error) *error = text(exception);
        return v;
    }
    // The converted string is a copy owned here: its UTF-8 is taken before the release. Numbers
    // and booleans come out as script prints them, such as "2" or "true".
    std::string text(ScriptValueRef v) {
        ScriptStringRef s = ScriptValueToStringCopy(ctx, v, nullptr);
        std::string answer = ScriptStringUTF8(s);
        ScriptStringRelease(s);
        return answer;
    }
    // A throw turns into "exception: " and its message, so a script that fails unexpectedly shows
    // its reason in the failed comparison.
    std::string eval(const std::string& source) {
        std::string error;
        ScriptValueRef v = run(source, &error);
        return v ? text(v) : "exception: " + error;
    }
};

}  // namespace

TEST(WebScriptBindings, ScriptsReadAndChangeTheDocument) {
    Page page;
    EXPECT_EQ(page.eval("document.getElementById('p').textContent"), "Text 1");
    // The body starts with one child, the div; the appended span makes two.
    EXPECT_EQ(page.eval("var s = document.createElement('span'); s.textContent = 'new'; document.body.appendChild(s);"
                        "document.querySelectorAll('body > *').length"),
              "2");
    // Read from the native side, to show that script changed this very document and not a copy.
    EXPECT_EQ(page.doc->body()->textContent(), "Text 1new");
    EXPECT_EQ(page.eval("document.getElementById('p') === document.querySelector('#p')"), "true");  // one wrapper per node
    EXPECT_EQ(page.eval("document.getElementById('ref').href"), "xbook://b/OPS/notes.xhtml#n1");
    EXPECT_EQ(page.eval("document.getElementById('p').webkitMatchesSelector('div > p')"), "true");
    // The selector lacks its right-hand side after the combinator, which the DOM reports as a
    // syntax error, code 12.
    EXPECT_EQ(page.eval("try { document.querySelector('p >'); } catch (e) { e.code + ' ' + e.name }"), "12 DOMException");
    EXPECT_EQ(page.eval("window === self && document.defaultView === window"), "true");
}

TEST(WebScriptBindings, ScriptListenersHearCaptureThenBubbleAndNativeDispatchOfScriptEvents) {
    Page page;
    // The function stop is kept in a variable because removing a listener later needs the same
    // function object and capture flag.
    page.run("var order = []; var body = document.body;"
             "body.addEventListener('tap', function (e) { order.push('body-capture:' + e.eventPhase); }, true);"
             "body.addEventListener('tap', function (e) { order.push('body-bubble:' + e.eventPhase + ':' + e.detail.n); }, false);"
             "window.addEventListener('tap', function (e) { order.push('window'); }, false);"
             "var stop = function (e) { order.push('p'); };"
             "document.getElementById('p').addEventListener('tap', stop, false);");
    // An event made by script, dispatched by native code on an element.
    ScriptValueRef value = page.run("var e = document.createEvent('CustomEvent'); e.initCustomEvent('tap', true, true, {n: 4}); e");
    // Unwraps the script event into its native object, which can then be dispatched without going
    // through script.
    DOMEvent* event = page.bindings->eventForValue(value);
    ASSERT_TRUE(event);
    // True because no listener called preventDefault on this cancelable event.
    EXPECT_TRUE(page.doc->getElementById("p")->dispatchEvent(event));
    // The event goes down through the body's capture listener (phase 1), reaches p, then bubbles
    // to the body (phase 3, detail 4) and last to the window.
    EXPECT_EQ(page.eval("order.join(',')"), "body-capture:1,p,body-bubble:3:4,window");
    page.run("document.getElementById('p').removeEventListener('tap', stop, false); order = [];");
    // Without bubbling the capture listener still hears the event on its way down, while the
    // bubble listeners on body and window do not; the one on p is already gone.
    page.run("document.getElementById('p').dispatchEvent(new CustomEvent('tap', {bubbles: false, detail: {n: 1}}))");
    EXPECT_EQ(page.eval("order.join(',')"), "body-capture:1");
}

TEST(WebScriptBindings, SynchronousFootnoteFetchReachesOnlyItsOrigin) {
    Page page;
    EXPECT_EQ(page.eval("var x = new XMLHttpRequest(); x.open('GET', 'notes.xhtml', false); x.send(null);"
                        "x.status + ' ' + x.responseXML.getElementById('n1').textContent"),
              "200 The note.");
    struct Case { const char* url; const char* expected; };
    // The first three differ from the page in host or scheme and are refused with 18; the last has
    // the page's origin but no content, so it gets as far as the handler and fails with 19.
    const Case cases[] = {
        {"xbook://other/OPS/notes.xhtml", "18"},
        {"file:///etc/passwd", "18"},
        {"http://127.0.0.1:1/x", "18"},
        {"missing.xhtml", "19"},
    };
    // A request that wrongly succeeds yields "loaded" instead of a code, and the address is
    // printed to tell which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(page.eval(std::string("try { var y = new XMLHttpRequest(); y.open('GET', '") + c.url +
                            "', false); y.send(); 'loaded' } catch (e) { '' + e.code }"),
                  c.expected)
            << c.url;
}

TEST(WebScriptBindings, TheLegacyBridgeAnswersThroughTheRuntime) {
    Page page;
    // Wraps the global object, so setting a value on it makes a global variable for page script.
    auto window = WebViewScriptObject::makeWithValue(page.bindings.get(), ScriptContextGetGlobalObject(page.ctx));
    auto dictionary = TestScriptDictionary::make(OBValue::dictionary({{"title", OBValue("Book")}, {"ids", OBValue(OBArray{OBValue(1), OBValue(2)})}}).dictionary());
    window->setValue_forKey(OBValue(dictionary), "store");
    EXPECT_EQ(page.eval("store.title + ' ' + store.ids.length"), "Book 2");
    EXPECT_EQ(page.eval("Object.keys(store).join(',')"), "title,ids");
    // The native setter's exception crosses the bridge as a script error that try can catch; the
    // last check finds the title unchanged.
    EXPECT_EQ(page.eval("try { store.title = 'x'; 'written' } catch (e) { e.message }"), "title is readonly");
    EXPECT_EQ(page.eval("store.countOf('ids')"), "2");
    EXPECT_EQ(page.eval("typeof store.attributeKeys"), "undefined");  // not named for script
    EXPECT_EQ(page.eval("store.title"), "Book");
}

TEST(WebScriptBindings, ScriptValuesReachNativeCodeAsScriptObjects) {
    Page page;
    // An array reaches native code as a script object whose elements are converted as they are
    // read, not as a native array.
    OBValue value = page.bindings->objectForValue(page.run("[1, 'two', {a: 3, f: function (x) { return x * 2; }}]"));
    auto array = value.objectAs<WebViewScriptObject>();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->webScriptValueAtIndex(1).stringValue(), "two");
    auto inner = array->webScriptValueAtIndex(2).objectAs<WebViewScriptObject>();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->valueForKey("a").intValue(), 3);
    // The argument 21 goes into the script function and its result comes back as a native value:
    // 21 * 2 = 42.
    EXPECT_EQ(inner->callWebScriptMethod_withArguments("f", {OBValue(21)}).intValue(), 42);
    EXPECT_EQ(array->stringRepresentation(), "1,two,[object Object]");
    // A node's wrapper converts back to the native node itself, so comparing pointers is enough.
    EXPECT_EQ(page.bindings->nodeForValue(page.run("document.body")), page.doc->body());
}

TEST(WebScriptBindings, ElementsMeasureThroughTheDocumentsGeometry) {
    Page page;
    // Until a geometry is set on the document, measurements answer zero instead of failing.
    EXPECT_EQ(page.eval("document.documentElement.scrollWidth + ',' + document.body.getBoundingClientRect().width"), "0,0");
    Ref<DOMScriptedGeometry> geometry = DOMScriptedGeometry::make();
    geometry->setScrollSize(page.doc->documentElement(), GFSize{3100, 480});
    // Origin and size become edges in script: right is 10 + 300 = 310 and bottom is 20 + 400 =
    // 420.
    geometry->setBoundingBox(page.doc->body(), GFRect{{10, 20}, {300, 400}});
    page.doc->setGeometry(geometry);
    EXPECT_EQ(page.eval("document.documentElement.scrollWidth"), "3100");
    EXPECT_EQ(page.eval("var r = document.body.getBoundingClientRect(); [r.left, r.top, r.right, r.bottom].join(',')"),
              "10,20,310,420");
}

TEST(WebScriptBindings, ALocationChangeNavigates) {
    Page page;
    page.run("location.href = 'next.xhtml#top';");
    page.run("window.location = '../cover.xhtml';");
    EXPECT_EQ(page.navigations, (std::vector<std::string>{"xbook://b/OPS/next.xhtml#top", "xbook://b/cover.xhtml"}));
    // The callback only records, so location still describes the loaded chapter, whose hash is
    // empty.
    EXPECT_EQ(page.eval("location.pathname + location.hash"), "/OPS/c.xhtml");
}

// Timers run on the main run loop at their time on the dispatch clock, in order, with their
// arguments; intervals repeat until cleared; a cleared or invalidated page runs none.
TEST(WebScriptBindings, TimersRunAtTheirTimeOnTheDispatchClock) {
    // Declared before the page so that it also outlives it: the page's timers are made, run and
    // dropped under this clock.
    OBManualClockScope clock;
    Page page;
    // Besides plain callbacks this covers extra arguments, a cleared timer, code given as a
    // string, a negative delay, and a call without a callback, which answers 0 and makes no timer.
    EXPECT_EQ(page.eval("var log = [];"
             "var a = setTimeout(function (x, y) { log.push('a' + x + y); }, 20, 1, 2);"
             "var b = setTimeout(function () { log.push('b'); }, 10);"
             "var c = setTimeout(function () { log.push('never'); }, 15); clearTimeout(c);"
             "setTimeout(\"log.push('code')\", 30);"
             "var n = 0, i = setInterval(function () { log.push('i' + (++n)); if (n == 3) clearInterval(i); }, 25);"
             "setTimeout(function () { setTimeout(function () { log.push('inner'); }, -5); log.push('outer'); }, 5);"
             "[a > 0, b != a, setTimeout() === 0].join()"), "true,true,true");
    EXPECT_EQ(page.eval("log.join()"), "");  // nothing runs at once
    // The outer callback is due at 5 ms; the delay of -5 it asks for counts as no wait, so the
    // inner one also runs within the 6 ms.
    OBTestPump::runFor(0.006);
    EXPECT_EQ(page.eval("log.join()"), "outer,inner");
    // Now at 106 ms: b ran at 10, a at 20 with its arguments 1 and 2, the interval at 25, 50 and
    // 75, and the string at 30, between the first two interval runs.
    OBTestPump::runFor(0.1);
    EXPECT_EQ(page.eval("log.join()"), "outer,inner,b,a12,i1,code,i2,i3");
    OBTestPump::runFor(1);
    EXPECT_EQ(page.eval("log.length"), "8");  // the interval was cleared from its own callback
    // A throwing callback is logged and the others go on; an endless one meets the budget.
    ScriptContextSetTimeLimit(page.ctx, 0.05);
    page.run("setTimeout(function () { throw new Error('x'); }, 1); setTimeout(function () { for (;;) {} }, 2);"
             "setTimeout(function () { log.push('after'); }, 3); setInterval(function () { log.push('tick'); }, 0);");
    {
        OBLogCapture quiet;
        OBTestPump::runFor(0.0035);
    }
    // The first 8 entries belong to the part above. At 3.5 ms the throwing and endless callbacks
    // have come and gone, and the interval has not yet fired.
    EXPECT_EQ(page.eval("log.slice(8).join()"), "after");
    // At 7.5 ms the interval has fired once, at 4 ms; its next turn would be at 8.
    OBTestPump::runFor(0.004);
    EXPECT_EQ(page.eval("log.slice(8).join()"), "after,tick");  // an interval waits at least 4 ms
    // The interval is still running here, so the zero count below shows that invalidating drops
    // it. The page's destructor invalidates again, so the call has to bear being repeated.
    page.bindings->invalidate();
    OBTestPump::runFor(1);
    EXPECT_EQ(page.bindings->timers()->count(), 0u);
}

// Timers that double themselves meet the page's timer budget and end, their refusals logged once, while
// another page's timers run as ever.
TEST(WebScriptBindings, TimersThatMultiplyEndWithinThePagesBudget) {
    OBManualClockScope clock;
    Page page;
    ScriptContextSetTimeLimit(page.ctx, 0.05);
    OBLogCapture log;
    // The direct call leaves 2 timers waiting, their runs 4, then 8. The thirteenth generation is
    // 8,192 and the next would be 16,384, past the 10,000 a page may have waiting.
    page.run("var n = 0; function f() { ++n; setTimeout(f, 0); setTimeout(f, 0); } f();");
    // Each turn fires every waiting timer: up to 10,000 of them, each setting two.
    for (int turn = 0; turn < 100000 && page.bindings->timers()->count() > 0; ++turn) OBTestPump::runFor(0.004);
    // The loop above also gives up after 100,000 turns, so timers that never end fail here instead
    // of hanging the test.
    EXPECT_EQ(page.bindings->timers()->count(), 0u);
    EXPECT_EQ(page.eval("setTimeout(function () {}, 0)"), "0") << "a spent page makes no timer";
    size_t refusals = 0, stops = 0;
    for (const OBLogRecord& r : log.records()) {
        // Each comparison adds 1 for a record that contains the words and 0 otherwise.
        refusals += r.message.find("refused") != std::string::npos;
        stops += r.message.find("time budget") != std::string::npos;
    }
    EXPECT_LE(refusals, 1u) << "the budget may end them before they reach the page's bound";
    EXPECT_EQ(stops, 1u);

    // Past the bound, each further timer is refused, and the refusal logged once.
    Page crowded;
    OBLogCapture crowdedLog;
    // The clock stands still while this script runs, so no timer fires and frees a place: the
    // first 10,000 calls succeed and the other 10,000 answer 0.
    EXPECT_EQ(crowded.eval("var made = 0; for (var i = 0; i < 20000; ++i) if (setTimeout(function () {}, 1000) > 0) ++made; made"),
              "10000");
    size_t crowdedRefusals = 0;
    for (const OBLogRecord& r : crowdedLog.records()) crowdedRefusals += r.message.find("refused") != std::string::npos;
    EXPECT_EQ(crowdedRefusals, 1u);

    Page other;
    other.run("var log = []; var i = setInterval(function () { log.push(log.length); if (log.length == 3) clearInterval(i); }, 10);");
    // These 100 ms are shorter than the crowded page's 1000 ms delays, so its timers stay waiting
    // while this page's interval fires.
    OBTestPump::runFor(0.1);
    // Each run pushes the length before the push, giving 0, 1 and 2 at 10, 20 and 30 ms; the third
    // clears the interval.
    EXPECT_EQ(other.eval("log.join()"), "0,1,2");
}
