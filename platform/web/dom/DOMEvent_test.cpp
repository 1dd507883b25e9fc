/*
 * Drives event dispatch end to end on a small parsed XHTML page. Native listeners wrap closures,
 * so each test can record the phases it hears or act on the event while it travels. The tests
 * check the order of the phases, the effect of stopping and of not bubbling, a prevented link
 * click, and the detail carried by a custom event. Listener objects come from make(), which
 * registers their class before creating one.
 */
#include "platform/web/dom/DOMEvent.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEventListener.h"
#include "platform/web/dom/DOMMouseEvent.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

// A native listener that runs a closure.
class TestEventListener : public OBObject, public DOMEventListener {
public:
    static Ref<TestEventListener> make(std::function<void(DOMEvent*)> body);
    // Creates the object without touching the registry; make() is the entrance the tests use.
    static Ref<TestEventListener> makeUnregistered(std::function<void(DOMEvent*)> body) {
        Ref<TestEventListener> l = adopt(new TestEventListener);
        l->_body = std::move(body);
        return l;
    }
    void handleEvent(DOMEvent* event) override { _body(event); }
    static void obRegister(OBRegistry& r) { r.def<TestEventListener, OBObject>("TestEventListener"); }

private:
    std::function<void(DOMEvent*)> _body;
};

namespace {
void registerTestClass() {
    // The initializer of a function-local static runs once per process, so any number of make()
    // calls register the class a single time.
    static const bool once = [] {
        TestEventListener::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
}
}  // namespace

// Defined outside the class because registerTestClass() needs the complete class, and this needs
// registerTestClass().
Ref<TestEventListener> TestEventListener::make(std::function<void(DOMEvent*)> body) {
    registerTestClass();
    return makeUnregistered(std::move(body));
}

namespace {

// The span sits inside the link, which sits inside the div, so an event sent to the span passes
// all three. The document URL is the base for the relative href.
Ref<DOMDocument> page() {
    return DOMDocumentBuilder::documentWithData(
        OBData::fromString(std::string("<html xmlns='http://www.w3.org/1999/xhtml'><body><div id='d'><a id='l' href='notes.xhtml#n1'>"
                           "<span id='s'>1</span></a></div></body></html>")),
        "application/xhtml+xml", OBURL::URLWithString("book://b/OPS/c.xhtml"), nullptr);
}

}  // namespace

TEST(DOMEvent, CaptureTargetAndBubbleRunInOrder) {
    auto doc = page();
    std::vector<std::string> heard;
    std::vector<Ref<TestEventListener>> keep;
    auto listen = [&](DOMNode* node, const std::string& name, bool capture) {
        // The name is captured by copy since the parameter is gone when the listener runs; heard
        // is captured by reference and must outlive every dispatch.
        auto l = TestEventListener::make([&heard, name](DOMEvent* e) {
            heard.push_back(name + ":" + std::to_string(e->eventPhase()));
        });
        node->addEventListener_listener_useCapture("ping", l.get(), capture);
        keep.push_back(l);
    };
    DOMElement* span = doc->getElementById("s");
    listen(doc.get(), "doc", true);
    listen(doc->getElementById("d"), "div", true);
    listen(doc->getElementById("d"), "div", false);
    listen(span, "span", false);
    listen(span, "span-capture", true);
    listen(doc.get(), "doc", false);
    EXPECT_TRUE(span->dispatchEvent(DOMEvent::make("ping", true, true).get()));
    // At the target both span listeners run in the order added, capture or not, so "span" precedes
    // "span-capture". The ancestors are split by phase: 1 on the way down, 3 on the way up.
    EXPECT_EQ(heard, (std::vector<std::string>{"doc:1", "div:1", "span:2", "span-capture:2", "div:3", "doc:3"}));

    heard.clear();
    auto stopper = TestEventListener::make([](DOMEvent* e) { e->stopPropagation(); });
    doc->getElementById("d")->addEventListener_listener_useCapture("ping", stopper.get(), false);
    span->dispatchEvent(DOMEvent::make("ping", true, true).get());
    // The stopper was added to the div after the recording listener, so "div:3" is still heard,
    // but the trip ends before the document's bubble listener.
    EXPECT_EQ(heard.back(), "div:3");
    heard.clear();
    // With bubbles false the trip ends at the target, so neither "div:3" nor "doc:3" appears.
    span->dispatchEvent(DOMEvent::make("ping", false, true).get());
    EXPECT_EQ(heard, (std::vector<std::string>{"doc:1", "div:1", "span:2", "span-capture:2"}));
}

TEST(DOMEvent, PreventDefaultAndReturnValueStopALinkClick) {
    auto doc = page();
    std::vector<std::string> followed;
    doc->setLinkHandler([&](DOMElement*, const std::string& url, const std::string&, DOMEvent*) { followed.push_back(url); });
    doc->getElementById("s")->click();
    ASSERT_EQ(followed, (std::vector<std::string>{"book://b/OPS/notes.xhtml#n1"}));
    auto blocker = TestEventListener::make([](DOMEvent* e) {
        EXPECT_TRUE(e->returnValue());
        e->setReturnValue(false);
        EXPECT_TRUE(e->defaultPrevented());
    });
    // Capturing on the body runs before the link is reached. The blocker doesn't stop propagation,
    // so the prevented default alone must keep the link from being followed.
    doc->body()->addEventListener_listener_useCapture("click", blocker.get(), true);
    doc->getElementById("s")->click();
    // Still the one entry from the first click.
    EXPECT_EQ(followed.size(), 1u);
}

TEST(DOMEvent, CustomEventsCarryTheirDetail) {
    auto doc = page();
    auto created = doc->createEvent("CustomEvent");
    auto* custom = dynamic_cast<DOMCustomEvent*>(created.get());
    ASSERT_TRUE(custom);
    custom->initCustomEvent_canBubbleArg_cancelableArg_detailArg("FoliansMediaEvent", true, false,
                                                                 OBValue::dictionary({{"state", OBValue("play")}}));
    std::string state;
    // The static_cast relies on this event type being dispatched only as a DOMCustomEvent here.
    auto l = TestEventListener::make([&](DOMEvent* e) { state = static_cast<DOMCustomEvent*>(e)->detail()["state"].stringValue(); });
    doc->addEventListener_listener_useCapture("FoliansMediaEvent", l.get(), false);
    // Sent to the span but heard on the document, which works because the event was initialized as
    // bubbling.
    doc->getElementById("s")->dispatchEvent(custom);
    EXPECT_EQ(state, "play");
    EXPECT_TRUE(dynamic_cast<DOMMouseEvent*>(doc->createEvent("MouseEvents").get()));
}
