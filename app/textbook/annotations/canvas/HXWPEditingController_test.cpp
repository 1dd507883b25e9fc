/*
 * Drives the editing controller over one short storage and checks its menu answers, highlight and
 * note actions, copying and caret behaviour. The controller finds its neighbours by selector, so
 * small doubles are registered once per process on the engine's classes, and each registered
 * lambda looks through the global gBook to the book of the running test. An annotation that the
 * annotation double adds also lands in the annotation source, so a later editor over the same text
 * finds it. Tests compare strings: one character for each menu item's answer, and one entry for
 * each call that changed an annotation. The book must be wired up and gBook set before an editor
 * is asked anything.
 */
#include "HXWPEditingController.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {

// Paragraphs: a sentence; one with an inline image (U+FFFC); spaces and a tab; a last word.
const std::string kText = "Cells divide and grow quickly.\nGenes carry \xEF\xBF\xBC traits.\n \t \nend";

// The book's neighbours, which other parts of the engine build, as this controller asks them by name.
class TAnnotation : public OBObject {
public:
    // The empty default overlaps nothing in the source's range test, so an annotation has to be
    // given a range before it can be found.
    OBRange range{0, 0};
    // Matches the annotation controller's starting style below, so a highlight and the current
    // style agree until a test changes one of them.
    int32_t style = 3;
    std::string note;
    OBRange annotationStorageRange() const { return range; }
    void setAnnotationStorageRange(OBRange r) { range = r; }
    int32_t annotationStyle() const { return style; }
    std::string annotationNote() const { return note; }
};

// Finds annotations by a plain scan, in the order they were added. The last element is therefore
// the newest, which the note test relies on when it reads back().
class TAnnotationSource : public OBObject {
public:
    std::vector<Ref<TAnnotation>> annotations;
    std::vector<Ref<OBObject>> annotationsForRange(OBRange range) const {
        std::vector<Ref<OBObject>> out;
        // Ranges are half-open, so ranges that only touch do not match, and an empty query finds
        // nothing. With a highlight at 13+8, a query of 18+1 matches (18 < 21 and 13 < 19), 21+1
        // does not, and a bare caret 18+0 is refused by the length check. A caret has to be
        // widened to one character before it is asked about.
        for (const auto& a : annotations)
            if (range.length && a->range.location < range.location + range.length && range.location < a->range.location + a->range.length)
                out.push_back(a);
        return out;
    }
};

// Logs additions, removals and changes in order as short strings, so a test can check both what
// was called and that nothing else was. Reading or setting the current style and making a
// temporary annotation leave no entry.
class TAnnotations : public OBObject {
public:
    // Only the answer to canModifyAnnotations depends on this; the changing methods below do not
    // check it. Keeping away from them in a read-only book is left to the caller.
    bool modifiable = true;
    int32_t current = 3;
    std::vector<std::string> calls;
    // Must be the same object as the book's source. A new TBook leaves it null, and add() writes
    // through it without a check.
    Ref<TAnnotationSource> source;
    bool canModifyAnnotations() const { return modifiable; }
    int32_t currentAnnotationStyle() const { return current; }
    void setCurrentAnnotationStyle(int32_t style) { current = style; }
    // Records the new annotation in the log and in the source. The log format, for example "add
    // 6+15 style 2", is compared letter for letter by the tests.
    Ref<OBObject> add(OBObject*, OBRange range, OBObject*, int32_t style, OBObject*) {
        calls.push_back("add " + std::to_string(range.location) + "+" + std::to_string(range.length) + " style " + std::to_string(style));
        auto a = adopt(new TAnnotation());
        a->range = range, a->style = style;
        source->annotations.push_back(a);
        return a;
    }
    // Only logs: the annotation stays in the source and can still be found under the caret
    // afterwards.
    void destroy(OBObject*, OBObject*) { calls.push_back("destroy"); }
    Ref<OBObject> modifyWithBlock(OBObject* annotation, OBObject*, OBObject*, const Ref<OBBlock>& block) {
        calls.push_back("extend");
        // Runs the caller's block at once on the annotation itself, so a new range is already
        // visible in the source when this returns.
        block->invoke<void, OBObject*>(annotation);
        return Ref<OBObject>(annotation);
    }
    // The result goes neither into the source nor into the log, so a temporary annotation cannot
    // affect later queries.
    Ref<OBObject> temporary(OBObject*, OBObject*, OBRange range, int32_t, const OBValue&) {
        auto a = adopt(new TAnnotation());
        a->range = range;
        return a;
    }
};

class THighlights : public OBObject {
public:
    bool allow = true;
    bool shouldAllowHighlights() const { return allow; }
};

class TGlossary : public OBObject {
public:
    // An exact, case-sensitive match on a single term. The glossary returns itself as the entry,
    // since a non-null object is enough to mean that the term exists; the const_cast is there
    // because Ref holds a non-const pointer.
    Ref<OBObject> entryForTerm(const std::string& term) const { return term == "grow" ? Ref<OBObject>(const_cast<TGlossary*>(this)) : nullptr; }
};

// A highlight the editor hands off, as a cached record of the book's store.
Ref<OBObject> handedOffHighlight() {
    HXCachedAnnotation::Fields fields;
    fields.annotationType = 2;
    fields.annotationStyle = 3;
    fields.annotationStorageUID = "node-1";
    // Covers "Cells", which does not overlap the "divide and grow" selection it is used with, and
    // the record is never put into the source. The declined Highlight and Note in that case
    // therefore come from the hand-off, not from a highlight under the selection.
    fields.annotationStorageRange = {0, 5};
    return HXCachedAnnotation::makeWithFields(std::move(fields));
}

// One test's set of neighbours. Its members are created separately, so whoever makes a TBook must
// also point annotations->source at source.
struct TBook {
    Ref<TAnnotations> annotations = adopt(new TAnnotations());
    Ref<THighlights> highlights = adopt(new THighlights());
    Ref<TAnnotationSource> source = adopt(new TAnnotationSource());
    Ref<TGlossary> glossary = adopt(new TGlossary());
    Ref<OBObject> handedOff;
};
// Not owned. The registered lambdas outlive every fixture and read this pointer at each call;
// while it is null they answer null, as if the book had no such neighbour.
TBook* gBook = nullptr;

// The engine's own classes answer what the textbook's subclasses answer there.
void registerDoubles() {
    // The static initializer runs once per process however many tests call this, so the registry
    // is extended a single time. Nothing belonging to one test may be captured here.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAnnotation, OBObject>("THXEditAnnotation")
            .exposed("annotationStorageRange", &TAnnotation::annotationStorageRange)
            .exposed("setAnnotationStorageRange:", &TAnnotation::setAnnotationStorageRange)
            .exposed("annotationStyle", &TAnnotation::annotationStyle)
            .exposed("annotationNote", &TAnnotation::annotationNote);
        r.def<TAnnotationSource, OBObject>("THXEditAnnotationSource").exposed("annotationsForRange:", &TAnnotationSource::annotationsForRange);
        // Selectors are plain text that the compiler cannot check against the controller. Each
        // must match the name asked for, and the method's parameters must follow the selector's
        // colons in number and order.
        r.def<TAnnotations, OBObject>("THXEditAnnotations")
            .exposed("canModifyAnnotations", &TAnnotations::canModifyAnnotations)
            .exposed("currentAnnotationStyle", &TAnnotations::currentAnnotationStyle)
            .exposed("setCurrentAnnotationStyle:", &TAnnotations::setCurrentAnnotationStyle)
            .exposed("addAnnotationForStorage:range:contentNode:style:undoContext:", &TAnnotations::add)
            .exposed("destroyAnnotation:undoContext:", &TAnnotations::destroy)
            .exposed("modifyAnnotation:undoContext:undoActionName:withBlock:", &TAnnotations::modifyWithBlock)
            .exposed("temporaryAnnotationForStorage:contentNode:withRange:style:chapterTitle:", &TAnnotations::temporary);
        r.def<THighlights, OBObject>("THXEditHighlights")
            .exposed("shouldAllowHighlights", &THighlights::shouldAllowHighlights);
        r.def<TGlossary, OBObject>("THXEditGlossary").exposed("entryForTerm:", &TGlossary::entryForTerm);
        // These methods go on the engine's classes, so every canvas controller, rep, storage and
        // document root in the process gets them, and all of them share the one book behind gBook.
        r.extend<RVDInteractiveCanvasController>()
            .method("bookAnnotationController", std::function<Ref<OBObject>(OBObject*)>([](OBObject*) -> Ref<OBObject> {
                return gBook ? Ref<OBObject>(gBook->annotations) : nullptr;
            }))
            .method("MelodexMobileContext", std::function<Ref<OBObject>(OBObject*)>([](OBObject*) {
                return gBook ? gBook->handedOff : nullptr;
            }))
            .method("setMelodexMobileContext:", std::function<void(OBObject*, OBObject*)>([](OBObject*, OBObject* c) {
                if (gBook) gBook->handedOff = Ref<OBObject>(c);
            }));
        r.extend<RVWPRep>().method("highlightController", std::function<Ref<OBObject>(OBObject*)>([](OBObject*) -> Ref<OBObject> {
            return gBook ? Ref<OBObject>(gBook->highlights) : nullptr;
        }));
        r.extend<RVWPStorage>().method("annotationSource", std::function<Ref<OBObject>(OBObject*)>([](OBObject*) -> Ref<OBObject> {
            return gBook ? Ref<OBObject>(gBook->source) : nullptr;
        }));
        r.extend<RVKDocumentRoot>().method("glossary", std::function<Ref<OBObject>(OBObject*)>([](OBObject*) -> Ref<OBObject> {
            return gBook ? Ref<OBObject>(gBook->glossary) : nullptr;
        }));
        return true;
    }();
    (void)once;
}

class HXWPEditingControllerTest : public RVAAppTest {
protected:
    void SetUp() override {
        // Registration comes before the base set-up, so the canvas and rep are built with their
        // classes already extended. gBook is still null while the text is laid out, and lookups
        // made then find no neighbour.
        registerDoubles();
        RVAAppTest::SetUp();
        showText(kText);
        gBook = &book;
        // Joins the two halves of the book, so that highlights added by the controller show up in
        // range queries.
        book.annotations->source = book.source;
        ASSERT_NE(rep, nullptr);
    }
    void TearDown() override {
        // Cleared before the base tears down, so that lookups made while the canvas goes away do
        // not reach this test's book.
        gBook = nullptr;
        RVAAppTest::TearDown();
    }
    // Makes a new controller for each call. The selection is set afterwards, and a zero length
    // gives a caret.
    Ref<HXWPEditingController> editorOver(OBRange range) {
        Ref<HXWPEditingController> editor = HXWPEditingController::makeWithStorage_interactiveCanvasController(text.get(), icc());
        editor->setSelection(RVWPSelection::makeWithRange(range).get());
        return editor;
    }
    // The range of the n-th occurrence of a piece of the text, in UTF-16 units as the storage counts.
    static OBRange rangeOf(std::string_view piece, uint64_t length16 = 0) {
        // Takes the first occurrence, and the piece must be in the text: "grow" gives 17+4.
        const size_t at = kText.find(piece);
        const auto units = [](std::string_view s) {
            uint64_t n = 0;
            // Skips UTF-8 continuation bytes and so counts code points. That equals UTF-16 units
            // while the text stays within the basic plane: the image character U+FFFC is three
            // bytes but one unit. A character such as an emoji would need two units and shift
            // every later range.
            for (unsigned char c : s) n += (c & 0xC0) != 0x80;
            return n;
        };
        // A non-zero length16 replaces the measured length; zero means the piece's own length.
        return {units(std::string_view(kText).substr(0, at)), length16 ? length16 : units(piece)};
    }
public:
    // Public because the lambdas in the case table call it through a reference to this base class,
    // which protected access does not allow from a test's derived class.
    void highlightAt(OBRange range, std::string note = {}) {
        auto a = adopt(new TAnnotation());
        a->range = range, a->note = std::move(note);
        book.source->annotations.push_back(a);
    }
    TBook book;
};

// The seven items' answers, in menu order: Copy, Glossary, Look Up, Highlight, Note, Search, Share.
std::string answers(HXWPEditingController* editor) {
    static const char* actions[] = {"menuCopy:", "p_showGlossary:", "showDictionary:", "highlight:", "addNote:", "searchSelection:",
                                    "shareSelection:"};
    std::string out;
    for (const char* action : actions) {
        // Only the sign is kept: '+' offers, '-' declines and '0' has no opinion. The null sender
        // asks as the menu does, not as a key command.
        const int64_t answer = editor->canPerformEditorAction_withSender(obSel(action), nullptr);
        out += answer > 0 ? '+' : answer < 0 ? '-' : '0';
    }
    return out;
}

}  // namespace

TEST_F(HXWPEditingControllerTest, TheMenuAnswersEachSelectionThreeWays) {
    // Share's answer depends on the system release the test runs on, so the table writes S in the
    // last place and the loop fills it in.
    const char share = isQuillrunOrLater() ? '+' : '-';
    struct Case {
        const char* name;
        OBRange selection;
        void (*arrange)(HXWPEditingControllerTest&, TBook&);
        std::string expected;
    };
    auto none = [](HXWPEditingControllerTest&, TBook&) {};
    // Each row reads in menu order. "+-++++S" over "divide and grow" offers Copy, declines
    // Glossary because the text is no term, and offers Look Up, Highlight, Note and Search. At a
    // caret, the items that need a range answer 0, and only Highlight and Note take a side,
    // depending on the annotation at that place.
    const Case cases[] = {
        {"three words", rangeOf("divide and grow"), none, "+-++++S"},
        {"four words: no Look Up", rangeOf("Cells divide and grow"), none, "+--+++S"},
        {"three words with an inline image: no Look Up, no Search", rangeOf("carry \xEF\xBF\xBC traits"), none, "+--++-S"},
        {"over two paragraphs: no Search", rangeOf("quickly.\nGenes"), none, "+-+++-S"},
        {"a glossary term", rangeOf("grow"), none, "++++++S"},
        {"spaces and a tab only: no Highlight, no Note", rangeOf(" \t "), none, "+-+--+S"},
        {"a line break among the spaces: Highlight and Note", rangeOf(" \t \n"), none, "+-++++S"},
        {"a caret inside a highlight without a note", {rangeOf("grow").location + 1, 0},
         [](HXWPEditingControllerTest& t, TBook&) { t.highlightAt(rangeOf("and grow")); }, "000++00"},
        {"a caret inside a highlight with a note", {rangeOf("grow").location + 1, 0},
         [](HXWPEditingControllerTest& t, TBook&) { t.highlightAt(rangeOf("and grow"), "why"); }, "000+-00"},
        {"a caret outside every highlight", {rangeOf("grow").location + 1, 0}, none, "0000000"},
        {"read-only annotations", rangeOf("divide and grow"), [](HXWPEditingControllerTest&, TBook& b) { b.annotations->modifiable = false; },
         "+-+--+S"},
        {"a rep that shows no highlights", rangeOf("divide and grow"), [](HXWPEditingControllerTest&, TBook& b) { b.highlights->allow = false; },
         "+-+--+S"},
        {"opened from the highlight editor", rangeOf("divide and grow"),
         [](HXWPEditingControllerTest&, TBook& b) { b.handedOff = handedOffHighlight(); },
         "+-+--+S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh doubles for every row, so annotations, flags and the hand-off of one row cannot
        // leak into the next. The source has to be joined again, and arrange must follow because
        // it fills the new book.
        book = TBook();
        gBook = &book;
        book.annotations->source = book.source;
        c.arrange(*this, book);
        Ref<HXWPEditingController> editor = editorOver(c.selection);
        std::string expected = c.expected;
        std::replace(expected.begin(), expected.end(), 'S', share);
        EXPECT_EQ(answers(editor.get()), expected);
        // Has force in the hand-off row, the only one that fills the slot; elsewhere it starts
        // empty.
        EXPECT_FALSE(book.handedOff) << "the hand-off slot is emptied";
    }
}

TEST_F(HXWPEditingControllerTest, TheEnginesCopyIsTheKeyboardsAndSelectAllFollowsTheDelegate) {
    Ref<HXWPEditingController> editor = editorOver(rangeOf("divide"));
    Ref<UXKeyCommand> key = UXKeyCommand::keyCommandWithInput_modifierFlags_action("c", 0, obSel("copy:"));
    // The same action gets opposite answers by sender: a key command is accepted, while a null
    // sender is declined because the menu has its own menuCopy: item.
    EXPECT_EQ(editor->canPerformEditorAction_withSender(obSel("copy:"), key.get()), 1);
    EXPECT_EQ(editor->canPerformEditorAction_withSender(obSel("copy:"), nullptr), -1) << "the menu shows only \"Copy\"";
    EXPECT_EQ(editor->canPerformEditorAction_withSender(obSel("selectAll:"), nullptr), -1) << "a delegate that does not answer";
    EXPECT_EQ(editor->canPerformEditorAction_withSender(obSel("toggleBoldface:"), nullptr), 0);
    const std::vector<Ref<UXMenuItem>> items = editor->extraMenuItems();
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item->title() + " " + item->action().name());
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy menuCopy:", "Glossary p_showGlossary:", "Look Up showDictionary:", "Highlight highlight:",
                                                "Note addNote:", "Search searchSelection:", "Share shareSelection:"}));
    // Only a count of exactly three selects by paragraph; four taps fall back to words like one
    // and two.
    for (auto [taps, granularity] : {std::pair{1, 1}, {2, 1}, {3, 3}, {4, 1}})
        EXPECT_EQ(editor->textSelectionGranularityForTapCount(uint64_t(taps)), granularity) << taps << " taps";
    EXPECT_EQ(editor->hxEditingReps(), std::vector<RVWPRep*>{rep}) << "the rep showing the selection";
    EXPECT_EQ(editor->repForStorage_range(text.get(), rangeOf("grow")), rep);
    EXPECT_FALSE(editor->wantsKeyboard());
    EXPECT_TRUE(editor->canEditTextString()) << "no delegate forbids it";
}

// The editors they open on a textbook's page: HXWPHighlightController+Editors_test.cpp.
TEST_F(HXWPEditingControllerTest, HighlightAndNoteGoThroughTheAnnotationController) {
    Ref<HXWPEditingController> editor = editorOver(rangeOf("divide and grow"));
    // Differs from the starting style 3, so "style 2" in the log proves that a highlight without a
    // sender takes the controller's current style.
    book.annotations->current = 2;
    editor->highlight(nullptr);
    ASSERT_EQ(book.annotations->calls.size(), 1u);
    const OBRange selected = rangeOf("divide and grow");
    EXPECT_EQ(book.annotations->calls[0],
              "add " + std::to_string(selected.location) + "+" + std::to_string(selected.length) + " style 2");

    // A note over a selection reaching past the highlight extends it first.
    book.annotations->calls.clear();
    // The highlight just added at 6+15 is still in the source and overlaps this selection of 6+23.
    // The note reuses it, so the log holds one "extend" and no "add".
    Ref<HXWPEditingController> noting = editorOver(rangeOf("divide and grow quickly"));
    noting->addNote(nullptr);
    EXPECT_EQ(book.annotations->calls, (std::vector<std::string>{"extend"}));
    EXPECT_EQ(book.source->annotations.back()->range, rangeOf("divide and grow quickly"));

    // A note without a highlight marks the selection without its surrounding white space.
    book.annotations->calls.clear();
    // The selection " carry" is 36+6; without its leading space the new annotation is 37+5. It
    // lies clear of the highlight ending at 29, so this time one is added.
    Ref<HXWPEditingController> fresh = editorOver(rangeOf(" carry"));
    fresh->addNote(nullptr);
    const OBRange carry = rangeOf("carry");
    EXPECT_EQ(book.annotations->calls,
              (std::vector<std::string>{"add " + std::to_string(carry.location) + "+" + std::to_string(carry.length) + " style 2"}));

    // Without an annotation controller nothing happens and the style is yellow.
    gBook = nullptr;
    // With gBook null every lookup by name yields nothing, and the actions must return quietly.
    // The style then falls back to 3, although the book's own current style is still 2.
    Ref<HXWPEditingController> orphan = editorOver(rangeOf("grow"));
    orphan->highlight(nullptr);
    orphan->addNote(nullptr);
    EXPECT_EQ(orphan->currentAnnotationStyle(), 3);
    // Put back before the editors above go out of scope, so lookups made during their teardown
    // find the book again.
    gBook = &book;
}

TEST_F(HXWPEditingControllerTest, CopyingPutsTheProvidersTextOnThePasteboard) {
    Ref<HXWPEditingController> editor = editorOver(rangeOf("divide"));
    // A known value first: if the copy did nothing, "before" would remain and the check would
    // fail, whatever an earlier test left on the shared pasteboard.
    UXPasteboard::generalPasteboard()->setString("before");
    editor->menuCopy(nullptr);
    // No delegate makes an item provider here: the selected text itself is copied.
    EXPECT_EQ(UXPasteboard::generalPasteboard()->string(), "divide");
}

TEST_F(HXWPEditingControllerTest, AtACaretStyleZeroRemovesTheHighlightAndTheCaretNeverOpensTheGlossary) {
    highlightAt(rangeOf("and grow"));
    // The caret sits at 18, inside the highlight at 13+8, so actions apply to the whole highlight
    // rather than to an empty range.
    Ref<HXWPEditingController> editor = editorOver({rangeOf("grow").location + 1, 0});
    EXPECT_EQ(editor->p_selectionOrAnnotation()->range(), rangeOf("and grow")) << "the caret's target is its highlight";
    EXPECT_EQ(editor->currentAnnotationStyle(), 3);
    // A colour button's tag is the style; the "none" button's is 0.
    Ref<UXView> none = UXView::make({{0, 0}, {10, 10}});
    none->setTag(0);
    // The sender's tag is taken as the style. Zero means no highlight, so this destroys the one
    // under the caret instead of adding one.
    editor->highlight(none.get());
    EXPECT_EQ(book.annotations->calls, (std::vector<std::string>{"destroy"}));
    Ref<UXView> blue = UXView::make({{0, 0}, {10, 10}});
    blue->setTag(2);
    editor->highlight(blue.get());
    EXPECT_EQ(book.annotations->current, 2) << "the chosen colour is the next highlight's";
    // Stops the test here if the second call is absent, as the next check indexes calls[1].
    ASSERT_EQ(book.annotations->calls.size(), 2u);
    const OBRange whole = rangeOf("and grow");
    EXPECT_EQ(book.annotations->calls[1], "add " + std::to_string(whole.location) + "+" + std::to_string(whole.length) + " style 2");
    // Has to exist before the two calls below, which report an assertion at a caret; it collects
    // the messages checked afterwards.
    OBAssertionCapture reports;
    editor->p_showGlossary(nullptr);
    editor->showDictionary(nullptr);
    EXPECT_TRUE(reports.contains("Showing glossary popover from non range selection"));
    EXPECT_TRUE(reports.contains("Showing dictionary popover from non range selection"));
}
