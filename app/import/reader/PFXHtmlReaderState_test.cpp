/*
 * Drives the reader state by hand, without parsing a document: elements are pushed with chosen
 * names, attributes and CFI paths, and the state is then asked for unique ids, anchors, widget and
 * table context, image data and font names. A second group checks the state kept per layout: list
 * levels, the caches keyed by style selector and the sources of pop-ups. The last test nests two
 * elements to see what a child's layout state takes from its parent's and what it gives back when
 * popped. Read leaves the layout's document state unset, so tests that need one build it, while
 * HtmlRead comes with one over an empty body storage.
 */
#include "app/import/reader/PFXHtmlReaderState.h"

#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlMonoMediaStackEntry.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/reader/PFXStreamReader.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/widgets/HXWGutterInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

#include <gtest/gtest.h>

namespace {

// A read of one small document whose elements are held open, so the tests can
// ask the state about them as a reader would.
struct Read {
    // Declared first because the initialisers of the root and the body use it, and members are
    // initialised in declaration order.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    Ref<pfxtest::OneLayoutState> state = adopt(new pfxtest::OneLayoutState());
    std::vector<Ref<PFXElementReaderInfo>> infos;  // the entries borrow their names

    explicit Read(std::string xml = "<p/>") {
        // The archive's one entry has the same name as the document being set up. The state's
        // media stays null here, so currentHtmlDocMediaState() returns null until a test assigns
        // it.
        state->setUpWithDocumentRoot(root.get(), nullptr, "OPS/c.xhtml",
                                     pfxtest::MemoryArchive::make({{"OPS/c.xhtml", std::move(xml)}}));
        // The state holds a plain pointer, so this struct's reference is what keeps the body alive
        // for it.
        state->body = body.get();
    }
    // Opens an element with these attributes under the current one, as the stream reader does.
    PFXHtmlStackEntry* open(const char* name, std::vector<std::pair<const char*, const char*>> attributes = {},
                            std::string path = "4/2") {
        // Growing the vector moves the references but not the infos they point to, so the names
        // borrowed by entries opened earlier stay valid.
        infos.push_back(PFXElementReaderInfo::makeWithElementName(BAD_CAST name, BAD_CAST "", nullptr));
        state->pushReader_elementInfo_cfiPath(pfxtest::RecordingReader::make(), infos.back().get(), path);
        auto* entry = state->currentHtmlStackEntry();
        // Added through the entry's own override, so "style" and "class" go to their separate
        // fields and the rest to the attribute map.
        for (auto& [key, value] : attributes)
            entry->addAttributeName_withValue(BAD_CAST key, PFXString::makeWithString(value));
        return entry;
    }
    // Makes a new storage on each call, so two calls give two distinct infos. Its text is three
    // characters long, and the anchor test counts on that length.
    Ref<OBObject> info() {
        return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), "abc", RVWPStorageKindBody, RVSStylesheet::makeWithContext_canCullStyles(context.get(), false).get());
    }
};

// Each id is checked twice: as the returned value and as what the node body has on record for the
// info. "data-original-id" wins over "id", so "x" with original "y" and postfix "flow" gives
// "y-flow". A null or empty postfix adds no hyphen. A td without an id ends up with the empty
// string, unlike the p of the next test, which gets a generated one.
TEST(PFXHtmlReaderState, UniqueIdsTakeThePostfixAndTheOriginalId) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* postfix;
        const char* name;
        std::string expected;
    } cases[] = {
        {{{"id", "x"}}, "flow", "p", "x-flow"},
        {{{"id", "x"}, {"data-original-id", "y"}}, "flow", "p", "y-flow"},
        {{{"id", "x"}}, nullptr, "p", "x"},
        {{{"id", "x"}}, "", "p", "x"},
        {{}, nullptr, "td", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Read read;
        PFXHtmlStackEntry* entry = read.open(c.name, c.attributes);
        Ref<OBObject> info = read.info();
        EXPECT_EQ(read.state->setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(info, read.body.get(), c.postfix, entry),
                  c.expected);
        EXPECT_EQ(read.body->nodeUniqueIDForInfo(info.get()), c.expected);
    }
}

// The id is generated at each version and is 36 characters long; what changes is the report. At
// 1.0 nothing is reported, while 2.0, 2.005 and 3.0 all meet the threshold of 2.
TEST(PFXHtmlReaderState, GeneratedIdsAreReportedFromVersionTwo) {
    for (double version : {1.0, 2.0, 2.005, 3.0}) {
        SCOPED_TRACE(version);
        Read read;
        read.root->properties()->setOrivanePubVersion(version);
        PFXHtmlStackEntry* entry = read.open("p");
        // Created after the element is open and right before the id is set, so the check below is
        // about that call.
        OBAssertionCapture capture;
        std::string id = read.state->setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(read.info(), read.body.get(),
                                                                                           nullptr, entry);
        EXPECT_EQ(id.size(), 36u);
        EXPECT_EQ(capture.contains("using a generated ID"), version >= 2);
    }
}

// Two sibling elements claim the id "x". The first info keeps it, the second is left with an empty
// id, and the anchor stored under "x" goes on pointing at the first element's place.
TEST(PFXHtmlReaderState, TheSecondInfoUnderOneIdKeepsNoneAndNeverTakesTheFirstsAnchor) {
    for (bool original : {false, true}) {
        SCOPED_TRACE(original);
        Read read;
        std::vector<std::pair<const char*, const char*>> attributes = {{"id", "x"}};
        // The original id has the same value as the id, so the clash happens in both runs and only
        // the report differs.
        if (original) attributes.push_back({"data-original-id", "x"});
        Ref<OBObject> first = read.info(), second = read.info();
        PFXHtmlStackEntry* one = read.open("p", attributes, "4/2");
        read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(first, 0, read.body.get(), one);
        // Closes the first element so that the second opens beside it, at 4/4, and not inside it.
        read.state->popReader();
        PFXHtmlStackEntry* two = read.open("p", attributes, "4/4");
        OBAssertionCapture capture;
        read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(second, 0, read.body.get(), two);
        // The clash is reported when the element has no "data-original-id"; with one, the second
        // info loses the id without this message.
        EXPECT_EQ(capture.contains("Expected an original ID"), !original);
        EXPECT_EQ(read.body->infoForNodeUniqueID("x"), first);
        EXPECT_EQ(read.body->nodeUniqueIDForInfo(second.get()), "");
        // Both maps must give the same anchor object, the one made at 4/2. Had the second call
        // replaced it, "x" would lead to the anchor of 4/4.
        EXPECT_EQ(read.state->storageAnchorsForAnchorID().at("x"), read.state->storageAnchorsForCfiFrag().at("4/2"));
    }
}

// Child index 0 stands for the element itself and for its first text run, so one anchor is filed
// under both 4/2 and 4/2/1. Other indices are appended to the path and sorted by parity, as CFI
// steps are: odd 3 is text and goes to the text map as 4/2/3, even 4 goes to the element map as
// 4/2/4.
TEST(PFXHtmlReaderState, CfiAnchorsOfAnElementAndOfItsTextRuns) {
    Read read;
    PFXHtmlStackEntry* entry = read.open("p", {{"id", "a"}}, "4/2");
    Ref<OBObject> info = read.info();
    read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 0, read.body.get(), entry);
    read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 3, read.body.get(), entry);
    read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 4, read.body.get(), entry);
    const auto& elements = read.state->storageAnchorsForCfiFrag();
    const auto& texts = read.state->textChildOffsetStorageAnchorsForCfiFrag();
    // Asserted rather than expected, because at() below would throw on a missing key.
    ASSERT_TRUE(elements.count("4/2") && texts.count("4/2/1") && texts.count("4/2/3") && elements.count("4/2/4"));
    EXPECT_EQ(elements.at("4/2"), texts.at("4/2/1"));
    EXPECT_EQ(elements.at("4/2")->storageUID(), "a");
    EXPECT_EQ(elements.at("4/2")->range().location, 3u);  // the storage already held "abc"
    EXPECT_EQ(read.state->anchorForCfiFrag().at("4/2/3"), "a");
    EXPECT_TRUE(read.state->tableAnchorsToUpdate().empty());
    // The three calls so far were made outside a table and queued nothing for updating. The same
    // call with the flag set queues exactly one anchor.
    read.state->setInTable(true);
    read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 5, read.body.get(), entry);
    EXPECT_EQ(read.state->tableAnchorsToUpdate().size(), 1u);
}

// Uses up the whole allowance, then makes one registration more. Reaching the limit is still
// allowed; it is the call after it that gets refused, stores no anchor and stops the read.
TEST(PFXHtmlReaderState, RegistrationsPastTheLimitStopTheRead) {
    Read read;
    PFXHtmlStackEntry* entry = read.open("p", {{"id", "a"}});
    Ref<OBObject> info = read.info();
    // Asserted so that an early refusal ends the test at once and does not print a failure for
    // each remaining turn of the loop.
    for (uint64_t i = 0; i < PFXHtmlReaderState::kMaximumRegistrations; ++i) ASSERT_TRUE(read.state->countRegistration());
    EXPECT_FALSE(read.state->isCancelled());
    read.state->setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(info, 0, read.body.get(), entry);
    EXPECT_TRUE(read.state->storageAnchorsForCfiFrag().empty());
    EXPECT_NE(read.state->limitExceeded(), "");
    EXPECT_TRUE(read.state->isCancelled());
    // isCancelled() is true for a read stopped by the limit, while wasCancelled() stays false, so
    // the two must not be used interchangeably. The reason for the stop is found in
    // limitExceeded().
    EXPECT_FALSE(read.state->wasCancelled());
}

// The search goes outward from the current element. It passes the div and finds the object, but a
// p on the way ends it before the object is reached. The current element does not count as its own
// surroundings, so an object alone is not inside a widget.
TEST(PFXHtmlReaderState, WidgetsAreFoundUpToTheFirstParagraph) {
    struct Case {
        std::vector<const char*> chain;  // outermost first; the last is the current element
        bool inside;
    } cases[] = {
        {{"object", "div", "span"}, true},
        {{"object", "p", "span"}, false},
        {{"div", "span"}, false},
        {{"object"}, false},
    };
    for (const Case& c : cases) {
        Read read;
        for (const char* name : c.chain) {
            std::vector<std::pair<const char*, const char*>> attributes;
            // The object is the one element given a type; the others are opened without
            // attributes, so they can matter only by name.
            if (std::string(name) == "object") attributes = {{"type", "application/x-folians+widget"}};
            read.open(name, attributes);
        }
        EXPECT_EQ(read.state->isInsideWidget(), c.inside) << c.chain.size();
    }
}

// The leading, trailing and doubled spaces in the values are there to show that neither attribute
// is trimmed or collapsed on its way into the entry.
TEST(PFXHtmlReaderState, StyleAndClassStayRawAndApart) {
    Read read;
    PFXHtmlStackEntry* entry = read.open("p", {{"style", " color: red "}, {"class", "a  b"}, {"title", "t"}});
    EXPECT_TRUE(read.state->isRawAttribute(BAD_CAST "style"));
    EXPECT_FALSE(read.state->isRawAttribute(BAD_CAST "title"));
    EXPECT_EQ(entry->styleAttribute()->nsString(), " color: red ");
    EXPECT_EQ(entry->classAttribute()->nsString(), "a  b");
    // The entry diverts "style" to its own field, so a lookup by name in the attribute map finds
    // nothing. Code that needs the value has to call styleAttribute().
    EXPECT_EQ(entry->pfxStringForAttribute("style"), nullptr);
    EXPECT_EQ(entry->titleAttributeValue(), "t");
}

// The uri is resolved against the document's own folder, so "i.png" read from OPS/c.xhtml is
// OPS/i.png. The scale is the thinned size over the original one: 100 / 200 = 0.5. Without a
// recorded thinned size it falls back to 1. A path that climbs out of the package, or names no
// entry, gives no data.
TEST(PFXHtmlReaderState, ImagesReadInsideThePackageWithTheirThinningScale) {
    struct Case {
        const char* uri;
        std::pair<double, double> before, after;  // widths recorded; 0 for none
        bool data;
        double scale;
    } cases[] = {
        {"i.png", {200, 100}, {100, 50}, true, 0.5},
        {"i.png", {200, 100}, {200, 100}, true, 1},  // the same size: no scale
        {"i.png", {200, 100}, {0, 0}, true, 1},
        {"../../i.png", {200, 100}, {100, 50}, false, 1},
        {"missing.png", {200, 100}, {100, 50}, false, 1},
    };
    for (const Case& c : cases) {
        pfxtest::HtmlRead read("<p/>", {{"OPS/i.png", "PNGBYTES"}});
        Ref<HXDocumentProperties> properties = read.root->properties();
        properties->setWasThinned(true);
        // Builds a size table keyed by the resolved package path, not by the uri of the case. A
        // width of 0 leaves the table empty, which stands for an asset with no record.
        auto sizes = [](std::pair<double, double> size) {
            OBDictionary table;
            if (size.first > 0) table.set("OPS/i.png", OBValue(OBArray{OBValue(size.first), OBValue(size.second)}));
            return table;
        };
        properties->setOriginalAssetSizes(sizes(c.before));
        properties->setThinnedAssetSizes(sizes(c.after));
        Ref<RVPData> data = read.state->imageDataForUri(c.uri);
        ASSERT_EQ(bool(data), c.data) << c.uri;
        // The scale is looked up by the data object, so the image has to be read first. In the
        // last two cases the data is null, and the answer must still be 1.
        EXPECT_EQ(read.state->thinningScaleForImageData(data.get()), c.scale) << c.uri;
    }
}

// Stand-ins for the drawable and table readers, known to the state by their class names.
class TDrawable : public PFXFallthroughReader {
public:
    // Registered under the runtime name "PFXDrawable", so code that looks the class up by that
    // name gets this one.
    static void obRegister(OBRegistry& r) {
        r.def<TDrawable, PFXFallthroughReader>("PFXDrawable").factory([] { return Ref<OBObject>(adopt(new TDrawable())); });
    }
};

class TTable : public TDrawable {
public:
    static void obRegister(OBRegistry& r) {
        r.def<TTable, TDrawable>("PFXTable").factory([] { return Ref<OBObject>(adopt(new TTable())); });
    }
};

TEST(PFXHtmlReaderState, TheTableAroundTheCurrentElementIsFoundByItsReadersClass) {
    // The registry is shared by the whole process and outlives this test, so the static
    // initialiser keeps a repeated run from registering the classes again. The drawable goes first
    // because the table names it as its base.
    static bool once = [] {
        TDrawable::obRegister(OBRegistry::shared());
        TTable::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    pfxtest::HtmlRead read;
    EXPECT_EQ(read.state->textBodyClass(), obClassNamed("PFXBody"));
    auto push = [&](const char* name, Ref<PFXElementReader> reader) {
        Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST name, BAD_CAST "", nullptr);
        read.state->pushReader_elementInfo_cfiPath(std::move(reader), info.get(), "4/2");
    };
    // Nothing is open yet, and the question must be answered with null.
    EXPECT_FALSE(read.state->currentTableReader());
    Ref<PFXElementReader> table = adopt(new TTable());
    push("table", table);
    push("td", adopt(new TDrawable()));
    EXPECT_TRUE(read.state->drawableReaderForCurrentMediaStateWithStackEntry(read.state->currentXmlStackEntry()));
    push("p", PFXBlock::make());
    // A block is no drawable, and this lookup does not go on to the td around it. The table lookup
    // that follows does go outward, past the p and the td, whose drawable reader is not mistaken
    // for a table.
    EXPECT_FALSE(read.state->drawableReaderForCurrentMediaStateWithStackEntry(read.state->currentXmlStackEntry()));
    EXPECT_EQ(read.state->currentTableReader(), table.get());

    // A separate state with its own empty stack, so the table reader pushed above cannot be the
    // one found.
    pfxtest::HtmlRead other;
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "table", BAD_CAST "", nullptr);
    other.state->pushReader_elementInfo_cfiPath(PFXFallthroughReader::make(), info.get(), "4/2");
    other.state->pushReader_elementInfo_cfiPath(PFXBlock::make(), info.get(), "4/2/2");
    EXPECT_FALSE(other.state->currentTableReader()) << "a table whose reader is no table reader";
}

// The second request for a family must give the same name as the first, and an empty family gives
// an empty name without failing.
TEST(PFXHtmlReaderState, PostScriptNamesAreAskedOncePerFamily) {
    // This switch is global to the process and is turned off again at the end. The checks in
    // between are expectations, not assertions, so a failed one still reaches the reset.
    GFFont::setUsesTestMetrics(true);
    pfxtest::HtmlRead read;
    const std::string name = read.state->postScriptNameForFamilyName("Any Family");
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(read.state->postScriptNameForFamilyName("Any Family"), name);
    EXPECT_EQ(read.state->postScriptNameForFamilyName(""), "");
    GFFont::setUsesTestMetrics(false);
}

// The level is -1 outside a list and 0 in the first one. It then grows by one per nested list up
// to 8: the ninth start gives 8, and the twelfth still gives min(11, 8) = 8.
TEST(PFXHtmlDocMediaState, ListLevelsAreHeldAtEight) {
    Read read;
    // A null storage is enough here, since the list calls below do not need any text.
    auto media = PFXHtmlDocMediaState::makeWithStorage(nullptr, read.state.get());
    EXPECT_EQ(media->listLevel(), -1);
    for (int i = 1; i <= 12; ++i) {
        media->startListOrdered(i % 2 == 0);
        EXPECT_EQ(media->listLevel(), std::min(i - 1, 8)) << i;
        // The answer follows the innermost list, which is ordered on even turns.
        EXPECT_EQ(media->orderedList(), i % 2 == 0);
    }
    for (int i = 0; i < 12; ++i) media->stopList();
    EXPECT_EQ(media->listLevel(), -1);
    EXPECT_FALSE(media->inList());
    EXPECT_FALSE(media->orderedList());
    // One stop more than there were starts must leave the level at -1 and not push it lower.
    media->stopList();
    EXPECT_EQ(media->listLevel(), -1);
    // The arguments are the indent and then the level. Level 8 is the deepest that keeps an
    // indent; the value for level 9 is dropped, and reading level 9 or -1 gives 0.
    media->setListIndent_forLevel(12, 8);
    media->setListIndent_forLevel(5, 9);
    EXPECT_EQ(media->listIndentForLevel(8), 12);
    EXPECT_EQ(media->listIndentForLevel(9), 0);
    EXPECT_EQ(media->listIndentForLevel(-1), 0);
}

// Two selectors of one hash that are not equal.
class CollidingSelector : public OBObject {
public:
    explicit CollidingSelector(int name) : name(name) {}
    // The same value for each selector forces a collision, so a cache that compared hashes alone
    // would mix the selectors up.
    size_t hash() const override { return 7; }
    // The cast gives null for a null pointer and for an object of another class, and both then
    // count as not equal.
    bool isEqual(const OBObject* other) const override {
        auto* o = dynamic_cast<const CollidingSelector*>(other);
        return o && o->name == name;
    }
    int name;
};

// The caches compare selectors by equality, not by address: a2 is a different object from a but
// equal to it, and finds a's style. A selector with nothing stored gives a null style and a
// display value of -1; 0 and 1 stand for a stored false and true.
TEST(PFXHtmlDocMediaState, SelectorsOfOneHashKeepTheirOwnStyles) {
    Read read;
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(read.context.get(), false);
    Ref<RVWPStorage> body = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        read.context.get(), "", RVWPStorageKindBody, sheet.get());
    auto media = PFXHtmlDocMediaState::makeWithStorage(body, read.state.get());
    OBAssertionCapture unregistered;  // the test selectors are no runtime classes
    auto a = adopt(new CollidingSelector(1)), b = adopt(new CollidingSelector(2)), a2 = adopt(new CollidingSelector(1));
    Ref<RVSStyle> style = sheet->defaultStyleOfKind(RVSStyleKindCharacter);
    media->setCharacterStyle_forStyleSelector(style, a.get());
    media->setDisplayValue_forStyleSelector(false, a.get());
    EXPECT_EQ(media->characterStyleForStyleSelector(a2.get()), style.get());  // equal: found
    EXPECT_EQ(media->characterStyleForStyleSelector(b.get()), nullptr);       // same hash, not equal
    EXPECT_EQ(media->displayValueForStyleSelector(b.get()), -1);
    media->setDisplayValue_forStyleSelector(true, b.get());
    // The value stored for b must sit beside a's and not replace it, even though both have the
    // hash 7.
    EXPECT_EQ(media->displayValueForStyleSelector(a.get()), 0);
    EXPECT_EQ(media->displayValueForStyleSelector(b.get()), 1);
}

// Asks each cache before and after a value is set. Whitespace reads as not set both for a null
// selector and for one never seen, and display uses -1 so that an absent value differs from a
// stored false.
TEST(PFXHtmlDocMediaState, CachesBySelectorAndScratchStorage) {
    Read read;
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(read.context.get(), false);
    Ref<RVWPStorage> body = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        read.context.get(), "ab", RVWPStorageKindBody, sheet.get());
    auto media = PFXHtmlDocMediaState::makeWithStorage(body, read.state.get());
    // A text storage serves as the selector here, because the caches take any object as their key.
    Ref<OBObject> selector = read.info();
    EXPECT_EQ(media->whitespaceValueForStyleSelector(nullptr), PFXHtmlEntryMediaState::kWhitespaceNotSet);
    EXPECT_EQ(media->whitespaceValueForStyleSelector(selector.get()), PFXHtmlEntryMediaState::kWhitespaceNotSet);
    media->setWhitespaceValue_forStyleSelector(2, selector.get());
    EXPECT_EQ(media->whitespaceValueForStyleSelector(selector.get()), 2);
    EXPECT_EQ(media->displayValueForStyleSelector(selector.get()), -1);
    media->setDisplayValue_forStyleSelector(false, selector.get());
    EXPECT_EQ(media->displayValueForStyleSelector(selector.get()), 0);
    // Takes no argument: the recorded index is the current end of the body storage, 2 for the text
    // "ab".
    media->addPageStartIndex();
    EXPECT_EQ(media->pageStartIndices(), std::vector<uint64_t>{2});
    RVWPStorage* scratch = media->temporaryTableCellStorage();
    ASSERT_NE(scratch, nullptr);
    // The scratch storage is reused, so a second call returns the same object. It starts out empty
    // and does not share the body's text.
    EXPECT_EQ(scratch, media->temporaryTableCellStorage());
    EXPECT_EQ(scratch->length(), 0u);
    EXPECT_EQ(media->characterPositionForDrawableAnchorId("d"), PFXHtmlDocMediaState::kNotFound);
}

// A noteref's source is kept for its pop-up only when it owns one: the body's end then hands it its target.
TEST(PFXHtmlDocMediaState, PopUpSourcesAreOnlyObjectsThatOwnAPopUp) {
    Read read;
    Ref<RVWPStorage> body = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        read.context.get(), "", RVWPStorageKindBody, RVSStylesheet::makeWithContext_canCullStyles(read.context.get(), false).get());
    auto media = PFXHtmlDocMediaState::makeWithStorage(body, read.state.get());
    // The gutter info stands for an object that owns a pop-up; the text storage below stands for
    // one that does not.
    Ref<HXWGutterInfo> owner = HXWGutterInfo::makeWithContext(read.context.get());
    Ref<OBObject> plain = read.info();
    media->setSourceDrawableInfo_forIdentifier(owner, "note1");
    media->setSourceDrawableInfo_forIdentifier(plain, "note2");
    // An empty identifier and a null info are both passed over, so looking them up later gives
    // null.
    media->setSourceDrawableInfo_forIdentifier(owner, "");
    media->setSourceDrawableInfo_forIdentifier(nullptr, "note3");
    EXPECT_EQ(media->sourceDrawableInfoForIdentifier("note1"), owner.get());
    EXPECT_EQ(media->sourceDrawableInfoForIdentifier("note2"), nullptr) << "text owns no pop-up";
    EXPECT_EQ(media->sourceDrawableInfoForIdentifier(""), nullptr);
    EXPECT_EQ(media->sourceDrawableInfoForIdentifier("note3"), nullptr);
}

// With no parent element to copy from, the outermost entry takes its storage and stylesheet from
// the layout's document state and its width from the page. Its start index is the length of the
// text already there, 2 for "xy".
TEST(PFXHtmlMonoMediaStackEntry, TheOutermostElementWritesIntoTheBodyAndChildrenInherit) {
    Read read;
    pfxtest::OneLayoutState* state = read.state.get();
    state->setPageContentWidth(300);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(read.context.get(), false);
    Ref<RVWPStorage> body = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        read.context.get(), "xy", RVWPStorageKindBody, sheet.get());
    // Set before the first push, so the outermost element finds the body storage it is to write
    // into.
    state->media = PFXHtmlDocMediaState::makeWithStorage(body, state);
    Ref<PFXElementReaderInfo> html = PFXElementReaderInfo::makeWithElementName(BAD_CAST "html", BAD_CAST "", nullptr);
    state->pushReader_elementInfo_cfiPath(pfxtest::RecordingReader::make(), html.get(), "4");
    auto* top = state->currentHtmlStackEntry();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->currentEntryMediaState()->storage(), body);
    EXPECT_EQ(top->currentEntryMediaState()->blockWidth(), 300);
    EXPECT_EQ(top->currentEntryMediaState()->startCharIndex(), 2u);
    EXPECT_EQ(top->currentEntryMediaState()->stylesheet(), sheet.get());
    // Changed before the child is opened, so that a child width of 200 can come only from the
    // parent; the page's own width is still 300.
    top->currentEntryMediaState()->setBlockWidth(200);
    state->pushReader_elementInfo_cfiPath(pfxtest::RecordingReader::make(), html.get(), "4/2");
    auto* child = state->currentHtmlStackEntry();
    EXPECT_EQ(child->currentEntryMediaState()->storage(), body);
    EXPECT_EQ(child->currentEntryMediaState()->blockWidth(), 200);
    EXPECT_EQ(child->currentEntryMediaState()->parentEntryMediaState(), top->currentEntryMediaState());
    Ref<OBObject> result = read.info();
    // Both the layout state and the entry are given the result before the pop. Once the element
    // has closed, the parent's layout state holds it as its one child result, and the child
    // pointer is not used again.
    child->currentEntryMediaState()->setResult(result);
    child->setResult(result);
    state->popReader();
    EXPECT_EQ(top->currentEntryMediaState()->childResultCount(), 1u);
    EXPECT_EQ(top->currentEntryMediaState()->childResultAtIndex(0), result.get());
}

}  // namespace
