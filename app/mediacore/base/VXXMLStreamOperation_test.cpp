/*
 * Runs the operation against a local test server and checks the parser events it produces. A
 * recorder keeps the events as plain strings under a lock, since the parse adds them on its own
 * thread while the test polls. The server shapes each case: a document sent whole or in tiny
 * pieces, one held at a gate, one cut off half way, and one that is malformed from the start.
 */
#include "app/mediacore/base/VXXMLStreamOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Collects the parse's events from the parsing thread; runs of characters are joined.
class TParseRecorder : public OBObject, public OBXMLParserDelegate {
public:
    // The class is registered on the first call only; each call returns a new, empty recorder.
    static Ref<TParseRecorder> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TParseRecorder, OBObject>("TParseRecorder")
                .adopts("OBXMLParserDelegate")
                .exposed("parser:didStartElement:namespaceURI:qualifiedName:attributes:",
                         &TParseRecorder::parser_didStartElement_namespaceURI_qualifiedName_attributes)
                .exposed("parser:didEndElement:namespaceURI:qualifiedName:",
                         &TParseRecorder::parser_didEndElement_namespaceURI_qualifiedName)
                .exposed("parser:foundCharacters:", &TParseRecorder::parser_foundCharacters)
                .exposed("parser:parseErrorOccurred:", &TParseRecorder::parser_parseErrorOccurred);
            return true;
        }();
        (void)once;
        return adopt(new TParseRecorder());
    }

    void parser_didStartElement_namespaceURI_qualifiedName_attributes(OBXMLParser*, const std::string& name,
                                                                      const std::string& uri, const std::string&,
                                                                      const OBDictionary&) override {
        // The namespace is added only when there is one: "<list urn:test>" with it, "<list>"
        // without.
        add("<" + name + (uri.empty() ? "" : " " + uri) + ">");
    }
    void parser_didEndElement_namespaceURI_qualifiedName(OBXMLParser*, const std::string& name, const std::string&,
                                                         const std::string&) override {
        add("</" + name + ">");
    }
    // A parser may report one text in several calls, depending on where the input was split. "fi"
    // then "rst" becomes the single event "text first", so the events do not depend on the split.
    // Any other event in between starts a new text.
    void parser_foundCharacters(OBXMLParser*, const std::string& text) override {
        std::lock_guard g(_lock);
        if (!_events.empty() && _events.back().starts_with("text "))
            _events.back() += text;
        else
            _events.push_back("text " + text);
    }
    void parser_parseErrorOccurred(OBXMLParser*, OBError*) override { add("error"); }

    // Returns a copy, so callers can search it while the parse goes on adding.
    std::vector<std::string> events() const {
        std::lock_guard g(_lock);
        return _events;
    }
    // Matches a whole event, not a part: "text first" is not found while only "text fi" has
    // arrived.
    bool saw(const std::string& event) const {
        auto all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

private:
    // Takes the lock itself, so it must not be called with the lock held; parser_foundCharacters
    // therefore pushes directly.
    void add(std::string e) {
        std::lock_guard g(_lock);
        _events.push_back(std::move(e));
    }
    mutable std::mutex _lock;
    std::vector<std::string> _events;
};

// Larger than the stream pair's buffer, so the writer must wait for space.
std::string feedDocument(int items) {
    std::string doc = "<?xml version=\"1.0\"?><list xmlns=\"urn:test\">";
    for (int i = 0; i < items; ++i) doc += "<item>entry number " + std::to_string(i) + " with some words to fill it</item>";
    return doc + "</list>";
}

// The last piece takes what is left: 10 characters by 7 give pieces of 7 and 3. The size must be
// above zero, or the loop would never advance.
std::vector<std::string> pieces(const std::string& s, size_t size) {
    std::vector<std::string> out;
    for (size_t at = 0; at < s.size(); at += size) out.push_back(s.substr(at, size));
    return out;
}

// Pumps until the operation is finished and then checks that it no longer reports executing, as
// the two flags change together.
void runToEnd(OBOperationQueue* queue, VXXMLStreamOperation* op) {
    queue->addOperation(op);
    OBTestPump::runUntil([&] { return op->isFinished(); });
    EXPECT_FALSE(op->isExecuting());
}

}  // namespace

TEST(VXXMLStreamOperation, ParsesADocumentThatArrivesInPiecesAsItDoesWhole) {
    OBTestHTTPServer server;
    const std::string doc = feedDocument(300);
    // Each item takes 53 characters plus its number, so 300 items come to 16690, above the 12288
    // asked for here. The document thus fills the pair's buffer several times over.
    ASSERT_GT(doc.size(), 3 * 4096u);
    server.handle("/whole.xml", OBTestHTTPResponse::text(doc));
    OBTestHTTPResponse chunked;
    // Pieces of 7 bytes split tags, names and text in the middle, which the parse must not notice.
    chunked.chunks = pieces(doc, 7);
    server.handle("/chunked.xml", chunked);

    auto queue = OBOperationQueue::make();
    // Filled by the first path and compared with the events of the second.
    std::vector<std::string> whole;
    for (const char* path : {"/whole.xml", "/chunked.xml"}) {
        auto recorder = TParseRecorder::make();
        auto op = VXXMLStreamOperation::operationWithURL_parseDelegate(server.URL(path), recorder.get());
        bool completed = false;
        op->setCompletionBlock([&] { completed = true; });
        runToEnd(queue.get(), op.get());
        // The completion block may run after isFinished turns true. It writes to a local of this
        // pass, so the pass must not end before it has run.
        OBTestPump::runUntil([&] { return completed; });
        auto events = recorder->events();
        ASSERT_FALSE(events.empty()) << path;
        EXPECT_EQ(events.front(), "<list urn:test>") << path;  // namespaces are processed
        EXPECT_EQ(events.back(), "</list>") << path;           // the last bytes reached the parser
        EXPECT_FALSE(recorder->saw("error")) << path;
        if (whole.empty())
            whole = events;
        else
            EXPECT_EQ(events, whole);
    }
}

TEST(VXXMLStreamOperation, ParsesWhileTheDocumentIsStillDownloading) {
    OBTestHTTPServer server;
    auto gate = server.makeGate();
    OBTestHTTPResponse held;
    held.chunks = {"<list><item>first</item>", "<item>second</item></list>"};
    // Holds back the second chunk, so the first item can be seen only if parsing starts before the
    // document is complete.
    held.gates[1] = gate;
    server.handle("/held.xml", held);

    auto recorder = TParseRecorder::make();
    auto op = VXXMLStreamOperation::operationWithURL_parseDelegate(server.URL("/held.xml"), recorder.get());
    auto queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    OBTestPump::runUntil([&] { return recorder->saw("text first"); });
    EXPECT_TRUE(op->isExecuting());
    EXPECT_FALSE(recorder->saw("text second"));
    gate->open();
    OBTestPump::runUntil([&] { return op->isFinished(); });
    EXPECT_TRUE(recorder->saw("text second"));
    EXPECT_FALSE(recorder->saw("error"));
}

TEST(VXXMLStreamOperation, ADownloadThatFailsHalfWayEndsTheParse) {
    OBTestHTTPServer server;
    const std::string doc = feedDocument(100);
    OBTestHTTPResponse cut = OBTestHTTPResponse::text(doc);
    // The connection fails after half the bytes: the first item lies well before the cut, the
    // closing tag of the list behind it.
    cut.failAfter = doc.size() / 2;
    server.handle("/cut.xml", cut);

    auto recorder = TParseRecorder::make();
    auto op = VXXMLStreamOperation::operationWithURL_parseDelegate(server.URL("/cut.xml"), recorder.get());
    auto queue = OBOperationQueue::make();
    runToEnd(queue.get(), op.get());
    EXPECT_TRUE(recorder->saw("text entry number 0 with some words to fill it"));
    EXPECT_FALSE(recorder->saw("</list>"));
    EXPECT_TRUE(recorder->saw("error"));  // the document ended early

    // A download that never starts ends the parse the same way.
    Ref<OBURL> gone = server.URL("/cut.xml");
    // The URL was taken while the server ran; once it is stopped, the request has nothing to
    // answer it.
    server.stop();
    auto nothing = TParseRecorder::make();
    auto refused = VXXMLStreamOperation::operationWithURL_parseDelegate(gone, nothing.get());
    runToEnd(queue.get(), refused.get());
    EXPECT_TRUE(nothing->saw("error"));
}

TEST(VXXMLStreamOperation, AParseThatFailsEarlyFinishesWithoutReadingTheRest) {
    OBTestHTTPServer server;
    auto gate = server.makeGate();
    OBTestHTTPResponse broken;
    // The mismatched end tag is in the first chunk, so the parse can fail without seeing the
    // second.
    broken.chunks = {"<list><item>a</wrong>", feedDocument(50)};
    broken.gates[1] = gate;  // never opened: the operation must not wait for it
    server.handle("/broken.xml", broken);

    auto recorder = TParseRecorder::make();
    auto op = VXXMLStreamOperation::operationWithURL_parseDelegate(server.URL("/broken.xml"), recorder.get());
    auto queue = OBOperationQueue::make();
    // Getting past this call is the main check: an operation that waited for the rest of the
    // download would never finish, as the gate stays shut.
    runToEnd(queue.get(), op.get());
    EXPECT_TRUE(recorder->saw("error"));
}
