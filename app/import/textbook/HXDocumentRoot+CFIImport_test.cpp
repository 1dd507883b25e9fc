/*
 * Tests the importer end to end: Book writes a fixture package to a temporary folder, opens it
 * through the controller and prints the resulting structure and table of contents as short strings
 * for comparison. On top of that the tests resolve CFIs, choose presentation types, and feed in
 * damaged, oversized, truncated and randomly changed input, which must give a result, nothing or
 * an error of the right domain. Others check cancelling, calls by name, and node GUIDs that stay
 * the same from one open to the next.
 */
#include "app/import/textbook/HXDocumentRoot+CFIImport.h"

#include "app/import/textbook/PFQWNavigation.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The order of the fields matters: root is made from context, and the constructor writes into
// temp, so both have to be there first. Destruction runs the other way, and the folder outlasts
// the root.
struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;
    Ref<OBError> error;

    explicit Book(const textbookfixture::Package& package = {}) {
        folder = textbookfixture::write(package, temp->path() + "/book.folians");
    }
    // Every call starts with a new root and a cleared error, so a second open shows what is
    // rebuilt from disk and not what was left in memory.
    bool open() {
        root = HXDocumentRoot::makeWithContext(context.get());
        error = nullptr;
        return HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error);
    }
    // "nN" for the fixture's chapter N, so the structure reads short.
    static std::string chapterLabel(const std::string& guid) {
        for (size_t n = 1; n < 100; ++n)
            if (guid == textbookfixture::navPointID(n)) return "n" + std::to_string(n);
        // An unknown GUID is shown as it is, so a wrong node stands out in the compared text.
        return guid;
    }
    // Writes each chapter as its title followed by its content nodes, for instance [Genes:
    // n2=OPS/genes.xhtml@6/4[c2ref]], where the part after the @ is the node's CFI base. A root
    // without a container node gives an empty string.
    std::string structure() const {
        std::string out;
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>()) {
            out += "[" + chapter->title() + ":";
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children()) {
                auto* content = dynamic_cast<HXModelContentNode*>(node.get());
                out += " " + chapterLabel(content->nodeGUID()) + "=" + content->orivanePubRelativePath() + "@" + content->cfiBase();
            }
            out += "]";
        }
        return out;
    }
    // Lists title and zero-based page index for each entry, with a dash for an entry whose page
    // was not found.
    std::string toc() const {
        std::string out;
        Ref<HXTOCModel> model = root->tocModel();
        for (const auto& tile : model->tiles())
            for (const auto& entry : tile->portraitEntries())
                out += entry->title() + ":" +
                       (entry->pageIndex() == PFQWNotFound ? std::string("-") : std::to_string(entry->pageIndex())) + " ";
        return out;
    }
};

}  // namespace

TEST(HXDocumentRootCFIImport, ReadsTheStructureIntoTheRoot) {
    Book book;
    ASSERT_TRUE(book.open()) << (book.error ? book.error->localizedDescription() : "");
    // Spine positions run in steps of two, as elements do in a CFI: 6/2, 6/4 and 6/6 are the first
    // three items.
    EXPECT_EQ(book.structure(), "[Cells: n1=OPS/cells.xhtml@6/2[c1ref]][Genes: n2=OPS/genes.xhtml@6/4[c2ref]]"
                                "[Glossary: n3=OPS/glossary.xhtml@6/6[c3ref]]");
    // The page indexes are running starts: Cells covers pages 0 to 2, Genes 3 and 4, and Glossary
    // begins at 5. Membranes is a section and has no page of its own.
    EXPECT_EQ(book.toc(), "Cells:0 Membranes:- Genes:3 Glossary:5 ");
    Ref<HXDocumentProperties> properties = book.root->properties();
    ASSERT_TRUE(properties->paginatedPresentationType());
    // The very same object is expected in both places, not just one of equal size.
    EXPECT_EQ(properties->chapterBrowserPagePresentationType(), properties->paginatedPresentationType());
    EXPECT_TRUE(properties->flowPresentationType());
    EXPECT_EQ(book.root->tocModel()->bookTitleForTOC(nullptr), "Biology");
    EXPECT_TRUE(book.root->tocModel()->showPageNumbers());
    // One content node per document of a chapter; the section reuses it.
    auto* chapter = dynamic_cast<HXModelContainerNode*>(dynamic_cast<HXModelContainerNode*>(book.root->rootNode().get())->children()[0].get());
    EXPECT_EQ(chapter->children().size(), 1u);
    EXPECT_EQ(dynamic_cast<HXModelContentNode*>(chapter->children()[0].get())->orivanePubURL(), book.folder);
}

TEST(HXDocumentRootCFIImport, ResolvesCFIsToContentNodes) {
    Book book;
    ASSERT_TRUE(book.open());
    Ref<OBError> error;
    // 6/4 is the second spine item, hence chapter 2. The text in front of the # plays no part;
    // other calls here use a different one or none.
    Ref<HXModelStorageAnchor> anchor =
        hx_modelStorageAnchorForCfi(book.root.get(), "book#epubcfi(/6/4[c2ref]!/4/2:0)", true, &error);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->contentNode()->nodeGUID(), textbookfixture::navPointID(2));
    // Steps past the last child stay on the last spine item.
    Ref<HXModelStorageAnchor> last = hx_modelStorageAnchorForCfi(book.root.get(), "b#epubcfi(/6/40!/4/2:0)", true, &error);
    // Step 40 would be the twentieth item of a spine that has three.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->contentNode()->nodeGUID(), textbookfixture::navPointID(3));
    // A spine item that is not XHTML resolves to nothing, without an error.
    error = nullptr;
    EXPECT_FALSE(hx_modelStorageAnchorForCfi(book.root.get(), "b#epubcfi(/4!/4/2:0)", true, &error));
    EXPECT_FALSE(error);
    // Without a # the text is not taken for a CFI at all, and this time an error is expected.
    EXPECT_FALSE(hx_modelStorageAnchorForCfi(book.root.get(), "epubcfi(/6/4!/4)", true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "invalid CFI.");
    // Two threads resolving the first CFIs at once keep one parsed package document.
    Book fresh;
    // A newly opened book has no parsed package document yet, so both threads can find the cache
    // empty, parse, and meet at the store.
    ASSERT_TRUE(fresh.open());
    std::thread other([&] { (void)hx_modelStorageAnchorForCfi(fresh.root.get(), "#epubcfi(/6/2!/4)", true, nullptr); });
    EXPECT_TRUE(hx_modelStorageAnchorForCfi(fresh.root.get(), "#epubcfi(/6/2!/4)", true, nullptr));
    // The other thread uses the book by reference, so it has to end before the book goes out of
    // scope.
    other.join();
}

namespace {

// The asset as the plug-in gives it: only whether the book is an EPUB.
class TAsset : public OBObject {
public:
    bool epub = false;
    bool isEpub() const { return epub; }
    // Exposes isEpub by name, which is how the book description can ask an asset of a class it
    // does not know.
    static void obRegister(OBRegistry& r) { r.def<TAsset, OBObject>("TImportAsset").exposed("isEpub", &TAsset::isEpub).factory(nullptr); }
};

}  // namespace

TEST(HXDocumentRootCFIImport, ChoosesPresentationTypesByOrientationLockAndKind) {
    // A static initializer runs once per process, so repeating the test does not register the
    // class again.
    static bool once = [] {
        TAsset::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    // The last two fields say whether a flow type and a chapter browser type should be present at
    // all.
    struct Case {
        const char* lock;
        bool epub;
        GFSize paginated;
        bool flow, browser;
    };
    // A lock removes the flow type; an EPUB keeps it but has no chapter browser type, and its page
    // size is zero.
    const Case cases[] = {
        {"", false, {1024, 748}, true, true},
        {"portrait-only", false, {768, 1004}, false, true},
        {"landscape-only", false, {1024, 748}, false, true},
        {"", true, {0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + (c.epub ? " epub" : ""));
        Book book;
        auto asset = adopt(new TAsset());
        asset->epub = c.epub;
        auto description = HXBookDescription::makeWithAsset_summary(asset, OBDictionary{{"book-info-orientation-lock", OBValue(c.lock)}});
        // The description must be on the root before the read, because the types are chosen from
        // it. Book::open would replace the root and lose it, so the import function is called
        // directly.
        book.root = HXDocumentRoot::makeWithContext(book.context.get());
        book.root->setBookDescription(description);
        // The outcome of the read is ignored: the types are chosen before the package is opened.
        Ref<OBError> error;
        (void)hx_readStructureFromURL(book.root.get(), book.folder, &error);
        Ref<HXDocumentProperties> properties = book.root->properties();
        ASSERT_TRUE(properties->paginatedPresentationType());
        EXPECT_EQ(properties->paginatedPresentationType()->pageSize().width, c.paginated.width);
        EXPECT_EQ(properties->paginatedPresentationType()->pageSize().height, c.paginated.height);
        EXPECT_EQ(bool(properties->flowPresentationType()), c.flow);
        EXPECT_EQ(bool(properties->chapterBrowserPagePresentationType()), c.browser);
    }
}

TEST(HXDocumentRootCFIImport, BadPackagesFailWithTheImportError) {
    // `change` alters the package before it is written, `damage` the files afterwards. A case may
    // use either one, and the unused one is null.
    struct Case {
        const char* name;
        std::function<void(textbookfixture::Package&)> change;
        std::function<void(const std::string& folder, const std::string& temp)> damage;
        const char* message;  // part of the error's text
    };
    std::string deep;
    // Opens 10,000 navPoints one inside the other; the next loop closes them. With the wrapper
    // added in the case itself the nesting is 10,001 deep.
    for (int i = 0; i < 10000; ++i) deep += "<navPoint id='d" + std::to_string(i) + "'><navLabel><text>x</text></navLabel><content src='cells.xhtml'/>";
    for (int i = 0; i < 10000; ++i) deep += "</navPoint>";
    const Case cases[] = {
        {"required version 3", [](auto& p) { p.requiredVersion = "3"; }, nullptr, "An unknown error occurred."},
        {"a 2,000-byte mimetype", [](auto& p) { p.mimetype = "application/x-folians+zip" + std::string(2000, ' '); }, nullptr,
         "An unknown error occurred."},
        {"additions that are not a property list", [](auto& p) { p.additions = "not a plist"; }, nullptr,
         "An unknown error occurred."},
        {"additions past 8 MiB", [](auto& p) {
             p.additions = textbookfixture::additions(p);
             // The limit's worth of spaces goes between tags, so the property list stays well
             // formed and only its size can make it fail.
             p.additions.insert(p.additions.find("<dict>"), std::string(PFQWNavigation::kMaximumNcxAdditionsBytes, ' '));
         }, nullptr, "An unknown error occurred."},
        {"an NCX linked from outside the package", nullptr,
         [](const std::string& folder, const std::string& temp) {
             // The file is moved out and a link left in its place. Its content could still be read
             // by following the link, so the failure shows that entries leading out of the package
             // are refused.
             fs::rename(folder + "/OPS/toc.ncx", temp + "/toc.ncx");
             fs::create_symlink(temp + "/toc.ncx", folder + "/OPS/toc.ncx");
         },
         "An unknown error occurred."},
        {"10,000 nested navPoints", nullptr,
         [&](const std::string& folder, const std::string&) {
             std::string ncx = textbookfixture::ncx({});
             ncx.insert(ncx.find("</navMap>"), "<navPoint id='deep'><navLabel><text>D</text></navLabel><content src='cells.xhtml'/>" +
                                                   deep + "</navPoint>");
             textbookfixture::writeFile(folder + "/OPS/toc.ncx", ncx);
         },
         "An unknown error occurred."},
        {"100,001 manifest items", [](auto& p) {
             // One more than the allowed 100,000. This is the case whose message has to name the
             // limit instead of the general text.
             for (int i = 0; i < 100001; ++i) p.extraManifest += "<item id='x" + std::to_string(i) + "' href='x.xhtml'/>";
         }, nullptr, "at most 100000 manifest items"},
        {"a zip given as the package", nullptr,
         [](const std::string& folder, const std::string& temp) {
             // A plain file takes the folder's path, so the open meets something that is no
             // folder.
             fs::remove_all(folder);
             textbookfixture::writeFile(folder, "PK\x03\x04 not really");
             (void)temp;
         },
         "An unknown error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textbookfixture::Package package;
        if (c.change) c.change(package);
        Book book(package);
        if (c.damage) c.damage(book.folder, book.temp->path());
        EXPECT_FALSE(book.open());
        ASSERT_TRUE(book.error);
        // All failures share one domain and code; only the text differs from case to case.
        EXPECT_EQ(book.error->domain(), "com.orivane.Deskora.Compatibility.OrivanePubImport");
        EXPECT_EQ(book.error->code(), 0);
        EXPECT_NE(book.error->localizedDescription().find(c.message), std::string::npos) << book.error->localizedDescription();
    }
}

TEST(HXDocumentRootCFIImport, OddButReadablePackagesGiveTheirResult) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> damage;
        bool opens;
    };
    const Case cases[] = {
        {"\"../\" hrefs stay inside the package",
         [](const std::string& folder) {
             std::string opf = textbookfixture::opf({});
             // The 18 characters replaced are href="cells.xhtml" with its quotes. The new path
             // climbs further up than the package is deep, and the book must open all the same.
             opf.replace(opf.find("href=\"cells.xhtml\""), 18, "href=\"../../../../cells.xhtml\"");
             textbookfixture::writeFile(folder + "/OPS/content.opf", opf);
         },
         true},
        {"duplicate ids",
         [](const std::string& folder) {
             std::string opf = textbookfixture::opf({});
             // The 7 characters are id="c2" with its quotes. Afterwards two manifest items carry
             // the id c1.
             opf.replace(opf.find("id=\"c2\""), 7, "id=\"c1\"");
             textbookfixture::writeFile(folder + "/OPS/content.opf", opf);
         },
         true},
        {"additions of the wrong types and 2^63 page counts",
         [](const std::string& folder) {
             // The first count is 2^63, one more than a signed 64-bit integer holds. The third is
             // 2^63 - 2, which fits, and added to the start page 1 it reaches exactly the largest
             // value. Strings stand where a number or a flag belongs.
             textbookfixture::writeFile(folder + "/OPS/additions.plist",
                                        "<plist version=\"1.0\"><dict><key>navMap</key><dict>"
                                        "<key>" + textbookfixture::navPointID(1) + "</key><dict><key>numberOfPages</key><integer>9223372036854775808</integer></dict>"
                                        "<key>" + textbookfixture::navPointID(2) + "</key><dict><key>numberOfPages</key><string>4</string>"
                                        "<key>includeInTOC</key><string>no</string><key>tinyThumbs</key><string>x</string></dict>"
                                        "<key>" + textbookfixture::navPointID(3) + "</key><dict><key>numberOfPages</key><integer>9223372036854775806</integer></dict>"
                                        "</dict><key>showPageNumbers</key><string>yes</string>"
                                        "<key>figureReference</key><array/></dict></plist>");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book;
        c.damage(book.folder);
        EXPECT_EQ(book.open(), c.opens) << (book.error ? book.error->localizedDescription() : "");
        // A count past the signed range is not found; a string count is ignored (1 page).
        if (std::string(c.name).starts_with("additions")) {
            // Cells has no usable count, so it shows a dash and adds no pages, and Genes starts at
            // 0. Genes falls back to one page, which puts Glossary at 1.
            EXPECT_EQ(book.toc(), "Cells:- Membranes:- Genes:0 Glossary:1 ");
        }
    }
    // Every prefix of the package and navigation documents gives a result or the import error.
    for (const char* entry : {"OPS/content.opf", "OPS/toc.ncx"}) {
        // A new book for each entry, so only the file under test is cut short and the other one is
        // whole.
        Book book;
        const std::string whole = entry == std::string("OPS/content.opf") ? textbookfixture::opf({}) : textbookfixture::ncx({});
        // Runs from the empty file to one byte short of the full text. Some of the longest
        // prefixes may still be readable, so an open that succeeds is accepted too.
        for (size_t length = 0; length < whole.size(); length += 1) {
            textbookfixture::writeFile(book.folder + "/" + entry, whole.substr(0, length));
            if (!book.open()) {
                ASSERT_TRUE(book.error);
                EXPECT_EQ(book.error->domain(), "com.orivane.Deskora.Compatibility.OrivanePubImport");
            }
        }
    }
}

TEST(HXDocumentRootCFIImport, CancellingWaitsForRunningBackgroundReadersOnly) {
    Book book;
    ASSERT_TRUE(book.open());
    HXDocumentRoot* root = book.root.get();
    // Two readers are counted, so that the test can tell waiting for the last one from waiting for
    // any one.
    ASSERT_TRUE(root->incrementBackgroundReaderCount());
    ASSERT_TRUE(root->incrementBackgroundReaderCount());
    std::atomic<bool> cancelled{false};
    // The cancel runs on its own thread because it blocks until the count of readers is back at
    // zero.
    std::thread cancel([&] {
        root->cancelOrivanePubRead();
        cancelled = true;
    });
    while (!root->isCancelled()) std::this_thread::yield();
    // The root already reports itself cancelled, which is what the loop above waits for, while the
    // call that cancelled it has not returned yet.
    EXPECT_FALSE(cancelled);
    root->decrementBackgroundReaderCount();
    EXPECT_FALSE(cancelled);
    // Releasing the last reader lets the cancel return. The join then makes sure the flag has been
    // set before it is read.
    root->decrementBackgroundReaderCount();
    cancel.join();
    EXPECT_TRUE(cancelled);
    // Once cancelled, the root takes no new background readers.
    EXPECT_FALSE(root->incrementBackgroundReaderCount());
}

TEST(HXDocumentRootCFIImport, AnswersByNameOnTheModelsRoot) {
    Book book;
    ASSERT_TRUE(book.open());
    // The folder comes from the second argument: /OPS/content.opf gives /OPS, and the item is
    // placed there. The link's relative path no longer shows the document id put in front of it.
    Ref<HXModelLink> link = obSend<Ref<HXModelLink>>(book.root.get(), obSel("modelLinkWithItemPath:dirPath:fragment:"),
                                                     std::string("genes.xhtml"), std::string("/OPS/content.opf"),
                                                     std::string("s1"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->docRelativePath(), "OPS/genes.xhtml");
    EXPECT_EQ(link->fragment(), "s1");
    Ref<OBError> error;
    // Updating from the same folder has to leave the structure as it was, with no chapter added
    // twice.
    EXPECT_TRUE(obSend<bool>(book.root.get(), obSel("updateStructureFromURL:error:"), book.folder, &error));
    EXPECT_EQ(book.structure(), "[Cells: n1=OPS/cells.xhtml@6/2[c1ref]][Genes: n2=OPS/genes.xhtml@6/4[c2ref]]"
                                "[Glossary: n3=OPS/glossary.xhtml@6/6[c3ref]]");
}

TEST(HXDocumentRootCFIImport, MutatedCFIsResolveOrGiveNothing) {
    Book book;
    ASSERT_TRUE(book.open());
    // The three seeds take different routes through the CFI syntax: a point in a text, a range
    // with two ends, and a position with time and space offsets.
    const std::string seeds[] = {"b#epubcfi(/6/4[c2ref]!/4/2/1:3)", "b#epubcfi(/6/2!/4/2,/1:3,/1:10)",
                                 "b#epubcfi(/6/6[c3ref]!/4[body]/2~1@3:4)"};
    // Mostly characters that mean something in a CFI, so that many changes produce text which is
    // nearly valid.
    const std::string alphabet = "0123456789/![],:;^~@s=ab#()-' ";
    // The fixed seed gives the same 10,000 strings on each run, so a failure can be repeated.
    std::mt19937 random(152);
    OBAssertionCapture capture;  // a mutated terminating step may report unexpected text
    int resolved = 0;
    for (int i = 0; i < 10000; ++i) {
        std::string cfi = seeds[size_t(i) % 3];
        // Makes one to five edits. Half of them replace a character; the others insert 1 to 25
        // nines, and the longer runs are too large for a 64-bit integer.
        for (int e = 0, edits = 1 + int(random() % 5); e < edits && !cfi.empty(); ++e) {
            const size_t at = random() % cfi.size();
            if (random() % 2) cfi[at] = alphabet[random() % alphabet.size()];
            else cfi.insert(at, std::string(1 + random() % 25, '9'));
        }
        Ref<OBError> error;
        // Three outcomes are accepted: an anchor with a content node, an error of the CFI domain,
        // or nothing and no error.
        if (Ref<HXModelStorageAnchor> anchor = hx_modelStorageAnchorForCfi(book.root.get(), cfi, true, &error)) {
            ++resolved;
            EXPECT_TRUE(anchor->contentNode());
        } else if (error) {
            EXPECT_EQ(error->domain(), "com.orivane.Deskora.Compatibility.CFIImport");
        }
    }
    // Keeps the test from passing idly: if nearly all strings were rejected, resolution would
    // hardly be exercised.
    EXPECT_GT(resolved, 100);
}

TEST(HXDocumentRootCFIImport, NavPointIdsThatAreNotGUIDsGiveContentNodesStableGUIDs) {
    Book book;
    // Ids as many packages write them: short names, none a braced GUID.
    std::string ncx = textbookfixture::ncx({}), additions = textbookfixture::additions({});
    for (size_t chapter = 1; chapter <= 3; ++chapter)
        for (size_t section = 0; section <= 1; ++section)
            for (std::string* text : {&ncx, &additions}) {
                const std::string id = textbookfixture::navPointID(chapter, section);
                // Both texts get the same new names, so the additions still match their navPoints.
                // The search starts over after each replacement and ends because a name like np1.0
                // does not contain the old id.
                for (size_t at = text->find(id); at != std::string::npos; at = text->find(id))
                    text->replace(at, id.size(), "np" + std::to_string(chapter) + "." + std::to_string(section));
            }
    textbookfixture::writeFile(book.folder + "/OPS/toc.ncx", ncx);
    textbookfixture::writeFile(book.folder + "/OPS/additions.plist", additions);

    // Captures the book by reference, so that after another open it reads the new root.
    auto contentGUIDs = [&] {
        std::vector<std::string> guids;
        for (const auto& chapter : dynamic_cast<HXModelContainerNode*>(book.root->rootNode().get())->children())
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children()) guids.push_back(node->nodeGUID());
        return guids;
    };
    ASSERT_TRUE(book.open()) << (book.error ? book.error->localizedDescription() : "");
    const std::vector<std::string> first = contentGUIDs();
    // Three chapters with one content node each; the Membranes section shares the node of its
    // chapter.
    ASSERT_EQ(first.size(), 3u);
    // Thirty-eight characters are the 36 of a GUID and its two braces.
    for (const std::string& guid : first) {
        // The annotations' storage UIDs cut a node's GUID off by its 38 characters.
        EXPECT_EQ(guid.size(), 38u) << guid;
        EXPECT_TRUE(guid.front() == '{' && guid.back() == '}') << guid;
        EXPECT_EQ(std::count(first.begin(), first.end(), guid), 1) << guid;
    }
    EXPECT_EQ(book.toc(), "Cells:0 Membranes:- Genes:3 Glossary:5 ") << "the additions still apply by navPoint id";
    // The table of contents has to use the made GUIDs too, sections included; an entry that kept
    // its navPoint id would match no content node.
    for (const auto& tile : book.root->tocModel()->tiles())
        for (const auto& entry : tile->portraitEntries())
            EXPECT_NE(std::find(first.begin(), first.end(), entry->nodeGUID()), first.end()) << entry->title();

    // Highlights saved against a node find it again at the next open.
    ASSERT_TRUE(book.open());
    // The root was rebuilt in between, so equal lists mean that the GUIDs follow from the package
    // and are not drawn at random.
    EXPECT_EQ(contentGUIDs(), first);
}
