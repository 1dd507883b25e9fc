/*
 * Sets up what a book web view test needs: a book written to disk, opened and reachable by URL,
 * and a delegate that turns callbacks into short strings. A test builds a ServedBook first, gives
 * the view a TRecorder, loads a URL from ServedBook::url and then compares the recorder's vectors.
 * ServedBook points the shared protocol cache at its own database for as long as it lives, so two
 * of them should not overlap.
 */
#pragma once
// A small book served under the book scheme, a delegate that writes down what
// a book web view tells it, and a pump that waits for loads to end.
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookweb/FLWebViewDelegate.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/dom/DOMElement.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bookwebtest {

// Both arguments are pasted in unescaped, so they must be well-formed XML. The root declares the
// epub prefix, which lets a body use epub:type without declaring it again.
inline std::string chapter(const std::string& head, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>t</title>" + head + "</head><body>" + body + "</body></html>\n";
}

// Owns the database, the opened book and the key its URLs are built from. Keep it alive longer
// than the loads that use it.
struct ServedBook {
    bookdbtest::BookDatabase db;
    std::string key;
    Ref<DXBookInfo> book;
    // Takes the map by value because a package document is added to it when the caller gave none.
    explicit ServedBook(std::map<std::string, std::string> files) {
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        std::string manifest;
        int n = 0;
        // Lists the files under OEBPS/ in the manifest, except the first chapter and the package
        // document itself. The href drops the six characters of the folder: "OEBPS/images/a.png"
        // becomes "images/a.png". The ids count up as f0, f1 and so on in path order, since the
        // map is sorted.
        for (const auto& [path, text] : files)
            if (path.starts_with("OEBPS/") && path != "OEBPS/ch1.xhtml" && path != "OEBPS/content.opf")
                manifest += "<item id=\"f" + std::to_string(n++) + "\" href=\"" + path.substr(6) + "\" media-type=\"" +
                            (path.ends_with(".css") ? "text/css" : path.ends_with(".png") ? "image/png" : "application/xhtml+xml") + "\"/>";
        // A package document supplied by the test wins, and the manifest built above is then not
        // used.
        if (!files.count("OEBPS/content.opf"))
            files["OEBPS/content.opf"] = bookdbtest::packageDocument(
                "<dc:identifier id=\"uid\">bookweb-test</dc:identifier><dc:title>T</dc:title><dc:language>en</dc:language>", manifest);
        const std::string path = bookdbtest::writeBook(db.root.path() + "/books/book", files);
        Ref<OBError> error;
        book = db.open(path, &error);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and a
        // constructor cannot use it. A book that fails to open leaves the key empty and the test
        // goes on to fail at its load.
        EXPECT_TRUE(book) << (error ? error->description() : "");
        key = book ? book->databaseKey() : "";
    }
    // Runs before the members are destroyed, so the shared cache stops pointing at db.source while
    // it still exists.
    ~ServedBook() { FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr); }
    Ref<OBURL> url(const std::string& path) const { return OBURL::URLWithString("folians://" + key + "/OEBPS/" + path); }
};

// Writes down the book web view's callbacks in the order they come.
class TRecorder : public OBObject, public FLWebViewDelegate {
public:
    // Holds load results alone, "finish" or "fail CODE", so a test can wait for a load by watching
    // its size. Nothing here clears it between loads.
    std::vector<std::string> events;
    std::vector<std::string> navigations;
    std::vector<std::string> remoteAsked;
    std::vector<std::string> previews;  // "ask URL #id" and "commit #id"
    Ref<UXViewController> preview;
    bool allowRemote = false;
    int draws = 0;
    // A null node fails the cast just as a non-element does, and both give "-".
    static std::string idOf(DOMNode* node) {
        auto* element = dynamic_cast<DOMElement*>(node);
        return element ? "#" + element->getAttribute("id") : "-";
    }
    Ref<UXViewController> webView_previewViewControllerForURL_node(FLWebView*, OBURL* url, DOMNode* node) override {
        previews.push_back("ask " + (url ? url->absoluteString() : "") + " " + idOf(node));
        return preview;
    }
    // "commit other" shows up when the controller committed is not the one handed out by the
    // preview question.
    void webView_commitPreviewViewController_node(FLWebView*, UXViewController* controller, DOMNode* node) override {
        previews.push_back(std::string(controller == preview.get() ? "commit " : "commit other ") + idOf(node));
    }
    void webViewDidDraw(FLWebView*) override { ++draws; }
    // The page's taps, notes, read-aloud controls and media, as "footnote #a #n", "smil #e",
    // "control A T", "unhandled X,Y", "started", "stopped", "fullscreen", "windowed".
    std::vector<std::string> taps;
    void webView_didTapOnAnchor_forFootnote(FLWebView*, DOMElement* anchor, DOMElement* note) override {
        taps.push_back("footnote " + idOf(anchor) + " " + idOf(note));
    }
    void smilElementClicked_element(FLWebView*, DOMNode* node) override { taps.push_back("smil " + idOf(node)); }
    void webView_invokedSMILControlAction_withSMILTurnStyle(FLWebView*, int32_t action, int32_t style) override {
        taps.push_back("control " + std::to_string(action) + " " + std::to_string(style));
    }
    // Coordinates are cut toward zero, so 40.7 is written as 40. A test that builds the expected
    // text needs the same cast.
    void webViewDidReceiveUnhandledClick_atPoint(FLWebView*, GFPoint point) override {
        taps.push_back("unhandled " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
    }
    void webViewStartedPlayingExclusiveAudioVideo(FLWebView*) override { taps.push_back("started"); }
    void webViewStoppedPlayingExclusiveAudioVideo(FLWebView*) override { taps.push_back("stopped"); }
    void webViewDidEnterFullscreen(FLWebView*) override { taps.push_back("fullscreen"); }
    void webViewDidExitFullscreen(FLWebView*) override { taps.push_back("windowed"); }
    void webView_didFailLoadWithError(FLWebView*, OBError* error) override {
        events.push_back("fail " + std::to_string(error ? error->code() : 0));
    }
    void webViewDidFinishLoad(FLWebView*) override { events.push_back("finish"); }
    bool navigationAction_actionInformation(OBURL* url, const OBValue& information) override {
        // The ending tells whether action information came along: " +" when it did, " -" when it
        // was null.
        navigations.push_back((url ? url->absoluteString() : "") + (information.isNull() ? " -" : " +"));
        return false;
    }
    bool webView_shouldAllowRemoteResource(FLWebView*, OBURL* url) override {
        // Repeated questions are logged again, so compare as a set where the number of questions
        // does not matter.
        remoteAsked.push_back(url->absoluteString());
        return allowRemote;
    }
    static Ref<TRecorder> make() {
        // A function-local static registers the class on the first call and skips it later. A new
        // callback needs its selector in this list, besides its override, to be found through the
        // runtime.
        static bool once = [] {
            OBRegistry::shared()
                .def<TRecorder, OBObject>("TBookWebRecorder")
                .adopts("FLWebViewDelegate")
                .exposed("webView:didFailLoadWithError:", &TRecorder::webView_didFailLoadWithError)
                .exposed("webViewDidFinishLoad:", &TRecorder::webViewDidFinishLoad)
                .exposed("webViewDidDraw:", &TRecorder::webViewDidDraw)
                .exposed("navigationAction:actionInformation:", &TRecorder::navigationAction_actionInformation)
                .exposed("webView:shouldAllowRemoteResource:", &TRecorder::webView_shouldAllowRemoteResource)
                .exposed("webView:previewViewControllerForURL:node:", &TRecorder::webView_previewViewControllerForURL_node)
                .exposed("webView:commitPreviewViewController:node:", &TRecorder::webView_commitPreviewViewController_node)
                .exposed("webView:didTapOnAnchor:forFootnote:", &TRecorder::webView_didTapOnAnchor_forFootnote)
                .exposed("smilElementClicked:element:", &TRecorder::smilElementClicked_element)
                .exposed("webView:invokedSMILControlAction:withSMILTurnStyle:",
                         &TRecorder::webView_invokedSMILControlAction_withSMILTurnStyle)
                .exposed("webViewDidReceiveUnhandledClick:atPoint:", &TRecorder::webViewDidReceiveUnhandledClick_atPoint)
                .exposed("webViewStartedPlayingExclusiveAudioVideo:", &TRecorder::webViewStartedPlayingExclusiveAudioVideo)
                .exposed("webViewStoppedPlayingExclusiveAudioVideo:", &TRecorder::webViewStoppedPlayingExclusiveAudioVideo)
                .exposed("webViewDidEnterFullscreen:", &TRecorder::webViewDidEnterFullscreen)
                .exposed("webViewDidExitFullscreen:", &TRecorder::webViewDidExitFullscreen);
            return true;
        }();
        (void)once;
        return adopt(new TRecorder());
    }
};

}  // namespace bookwebtest
