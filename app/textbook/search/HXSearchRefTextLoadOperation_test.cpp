/*
 * Runs the load operation on a real queue against a small package on disk and checks what its
 * delegate receives. The helper builds a delegate and an operation, queues it and waits, so the
 * checks read the delegate once the work is over. One test goes through a table of documents and
 * requested ids. The other leaves the document out, then drives the operation's state object
 * directly to show how it steps through its ids.
 */
#include "app/textbook/search/HXSearchRefTextLoadOperation.h"

#include "app/textbook/search/testing/HXSearchTestPackage.h"
#include "app/textbook/search/PFQWSearchRefTextState.h"
#include "app/import/textbook/PFXArchive.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Counts the calls it gets, so a test can tell a failure that is still followed by a hand-over
// from a plain success.
class TRefTextDelegate : public OBObject, public HXSearchRefTextLoadOperationDelegate {
public:
    std::recursive_mutex& searchRefTextLock() override { return lock; }
    void searchRefTextLoadOperationFailed(HXSearchRefTextLoadOperation*) override { ++failures; }
    void setSearchRefText(std::unordered_map<std::string, std::string> t) override {
        heldLockWhenHanded = !lock.try_lock() ? false : (lock.unlock(), true);
        // Copied into an ordered map, the type the expected texts are written in.
        texts = {t.begin(), t.end()};
        ++handed;
    }
    std::recursive_mutex lock;
    int failures = 0, handed = 0;
    bool heldLockWhenHanded = false;
    std::map<std::string, std::string> texts;
};

// The version argument is a whole attribute, so a case can swap currentVersion for a
// requiredVersion that makes the load fail.
std::string refText(const std::string& body, const std::string& version = "currentVersion=\"1\"") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reftext " + version + "><rs>" + body + "</rs></reftext>";
}

// The operation holds its delegate weakly, so the caller's Ref has to keep the delegate alive
// during the run, and the returned reference is valid only as long as that Ref.
TRefTextDelegate& run(HXSearchTestPackage& package, Ref<TRefTextDelegate>& delegate, std::vector<std::string> ids) {
    delegate = adopt(new TRefTextDelegate());
    Ref<HXSearchRefTextLoadOperation> op =
        HXSearchRefTextLoadOperation::makeWithDelegate_documentRoot_searchArray(delegate.get(), package.root.get(), std::move(ids));
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    // Blocks until the operation is done; reading the delegate earlier would race with the queue's
    // thread.
    op->waitUntilFinished();
    return *delegate;
}

}  // namespace

// Ids are sorted without regard to case, then matched in one forward pass over the document. In
// the first case B7, a3 becomes a3, B7: a3 matches, b5 is passed over, B7 matches. With b2
// missing, the pass still waits for b2 when c3 comes by, so c3 gets no text although it is there.
// An empty element counts as found with empty text, while one holding a child element gives none
// and stops the matching in the same way.
TEST(HXSearchRefTextLoadOperation, MergesTheSortedRequestWithTheDocumentsOrder) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> ids;
        std::map<std::string, std::string> texts;
        bool fails;
    } cases[] = {
        {"in order", refText("<r ri=\"a3\">Alpha &amp; three</r><r ri=\"b5\">skipped</r><r ri=\"B7\">Beta</r>"),
         {"B7", "a3"}, {{"a3", "Alpha & three"}, {"B7", "Beta"}}, false},
        // Out of the case-insensitive order: the matching stops at the id it waits for.
        {"out of order", refText("<r ri=\"B7\">Beta</r><r ri=\"a3\">Alpha</r>"), {"B7", "a3"}, {{"a3", "Alpha"}}, false},
        {"missing id", refText("<r ri=\"a1\">one</r><r ri=\"c3\">three</r>"), {"a1", "b2", "c3"}, {{"a1", "one"}}, false},
        {"empty and child", refText("<r ri=\"a\"/><r ri=\"b\"><em>x</em></r><r ri=\"c\">see</r>"), {"a", "b", "c"},
         {{"a", ""}}, false},
        {"nothing asked", refText("<r ri=\"a\">x</r>"), {}, {}, false},
        {"not ascii", refText("<r ri=\"\xC3\xA9\">x</r>"), {"\xC3\xA9"}, {}, false},
        {"negative version", refText("<r ri=\"a\">x</r>", "requiredVersion=\"-1\""), {"a"}, {}, true},
        // The text reader reports the error before it hands out the short document's nodes.
        {"not well formed", refText("<r ri=\"a\">x</r><r ri=\"b\">y"), {"a", "b"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new package for each case, so no document is left over from the one before.
        HXSearchTestPackage package;
        package.write("OPS/search/reftext.xml", c.document);
        Ref<TRefTextDelegate> delegate;
        OBAssertionCapture capture;
        const TRefTextDelegate& d = run(package, delegate, c.ids);
        EXPECT_EQ(d.texts, c.texts);
        EXPECT_EQ(d.failures, c.fails ? 1 : 0);
        EXPECT_EQ(d.handed, 1) << "the texts are handed over after a failure too";
        EXPECT_TRUE(d.heldLockWhenHanded);
    }
}

// Nothing is written at the reference-text path before the run, so the operation finds no document
// to open.
TEST(HXSearchRefTextLoadOperation, AMissingDocumentFailsAndHandsNothingAndTheStateCanSwitchToTheIndex) {
    HXSearchTestPackage package;
    Ref<TRefTextDelegate> delegate;
    OBAssertionCapture capture;
    const TRefTextDelegate& d = run(package, delegate, {"a"});
    EXPECT_EQ(d.failures, 1);
    EXPECT_TRUE(d.texts.empty());
    // The failure also raises an assertion that names the stream it could not get.
    EXPECT_TRUE(capture.contains("searchState.streamAPI"));

    // The state walks its sorted ids and can read the search index document instead.
    package.write("OPS/search/reftext.xml", refText(""));
    package.writeIndex("<ts/><rs/>");
    // Given c, B, a, the state starts at a and goes on to B, the same caseless order the operation
    // relies on.
    Ref<PFQWSearchRefTextState> state = PFQWSearchRefTextState::makeWithEntry_searchArray_inArchive_documentRoot(
        "OPS/search/reftext.xml", {"c", "B", "a"}, PFXArchive::makeWithPath(package.folder->path()), package.root.get());
    ASSERT_NE(state->streamAPI(), nullptr);
    EXPECT_EQ(*state->currentRID(), "a");
    EXPECT_EQ(*state->incrementFromRID("zzz"), "a") << "only the current id moves it on";
    // Storing a text for the current id also moves on, and the next id comes back.
    EXPECT_EQ(*state->addRefText_forRID("text", "a"), "B");
    state->switchReadToGetCfi();
    EXPECT_EQ(state->entryURI().find("index.xml") != std::string::npos, true);
    // The switch goes back to the first id for a second walk, while the texts gathered so far
    // stay.
    EXPECT_EQ(*state->currentRID(), "a");
    EXPECT_EQ(state->refTextForRIDs().at("a"), "text");
}
