/*
 * Runs the commands that write sample books and those that read packages back. The readers share
 * one path: readStructure fills an OpenedBook's document root, contentNodes flattens its chapters
 * into a numbered list, and a load operation then reads the document of one node. The fixture
 * command goes the other way: it fills a package description, writes it as a folder and perhaps a
 * zip, and prints what the book holds, so that a reader's output can be compared with it. A result
 * is one printed line and exit code 0.
 */
#include "folians-textbook-import.h"

#include "folians-textbook-drawables.h"
#include "folians-textbook-widgets.h"
#include "folians-textbook-output.h"
#include "folians-textbook-styles.h"

#include "app/import/reader/HXCFIReader.h"
#include "app/import/textbook/HXDocumentRoot+CFIImport.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWNavigation.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "tools/support/ToolArguments.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

// [{"shape", "valid", "ranges"}] of the hint collections recorded for the storage, by presentation id.
OBValue lineHintsJSON(const PFQWContentState* state, const RVWPStorage* storage) {
    // Stays an empty list, not null, for a storage without recorded hints.
    OBArray out;
    const PFQWHintCollector* collector = state->existingHintCollectorOfStorage(storage);
    if (!collector) return OBValue(out);
    // The collections of all presentations end up in one flat list; the presentation's id itself
    // is not printed, only the shape's.
    for (const auto& [presentation, hints] : collector->presentations())
        for (const Ref<RVWPLineHintCollection>& collection : hints->hintCollections()) {
            OBArray ranges;
            for (const RVWPLineHint& hint : collection->hints())
                ranges.push_back(OBValue(OBArray{OBValue(int64_t(hint.range.location)), OBValue(int64_t(hint.range.length))}));
            out.push_back(OBValue(OBDictionary{{"shape", OBValue(hints->idrefOfHintCollection(collection.get()))},
                                               {"valid", OBValue(collection->isValid())},
                                               {"ranges", OBValue(ranges)}}));
        }
    return OBValue(out);
}

// The import error on one line (message and code), exit 1.
// One sentence naming the package and what is wrong with it: a missing one said to be missing, since the
// reader's own error for it is no more than "unknown"; no codes.
int failed(const std::string& package, const Ref<OBError>& error) {
    // With an error code passed in, exists answers false instead of throwing when the path cannot
    // be examined.
    std::error_code ec;
    std::string why = error ? error->localizedDescription() : std::string();
    // A missing path overrides whatever the reader said; the general sentence is used only for a
    // path that exists.
    if (!std::filesystem::exists(package, ec)) why = "there is no such file or folder";
    else if (why.empty() || why.rfind("An unknown error occurred", 0) == 0) why = "it is not a textbook package that reads";
    while (!why.empty() && (why.back() == '.' || why.back() == ' ' || why.back() == '\n')) why.pop_back();
    // The format adds its own full stop, which is why trailing stops, blanks and line ends were
    // cut above: "Bad file. " is printed as "Bad file."
    std::fprintf(stderr, "folians-textbook: %s cannot be read: %s.\n", package.c_str(), why.c_str());
    return 1;
}

// The order of the members matters: the root is made in the context, so the context has to be
// initialised first, and it is released last.
struct OpenedBook {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
};

// The structure read, in folder form or, with `allowArchive`, of a zip too.
bool readStructure(OpenedBook& book, const std::string& package, bool allowArchive, Ref<OBError>* error) {
    book.root->setZipPackage(package);
    return hx_readStructureFromURL(book.root.get(), package, error, allowArchive);
}

// Goes exactly two levels down, through the containers under the root to the content nodes in
// them, and keeps book order. Nodes of other classes are skipped, so --node counts content nodes
// alone. A root that is no container gives an empty list.
std::vector<Ref<HXModelContentNode>> contentNodes(HXDocumentRoot* root) {
    std::vector<Ref<HXModelContentNode>> out;
    auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
    for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>())
        if (auto* container = dynamic_cast<HXModelContainerNode*>(chapter.get()))
            for (const auto& node : container->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) out.emplace_back(content);
    return out;
}

// A package whose name ends in "epub", in any case, reads as the EPUB variant.
bool isEpubPackage(const std::string& package) {
    // Only the last path component counts, so a folder named "epub" further up does not matter.
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::string name = obLastPathComponent(package);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.ends_with("epub");
}

// The EPUB variant's one flow body: its text and widgets.
int printEpubFlow(HXModelContentLoadOperation* operation, HXModelContentNode* node, const std::string& package) {
    HXContentLoadResult result;
    OBAssertionCapture capture;
    // The operation is tested first, so a null one counts as a failed read and is not
    // dereferenced.
    const bool read = operation && hx_readContentDocument(operation, HXModelContentLoadOperation::DocumentForm::EPUB, result);
    // Exactly one body is required, which makes the index 0 below valid.
    if (!read || result.bodies.size() != 1) {
        std::fprintf(stderr, "%s: the document could not be read\n", node->orivanePubRelativePath().c_str());
        return 1;
    }
    HXModelContentNodeBody* body = result.bodies[0].second.get();
    OBArray storages;
    // The line hints are an empty list here, as this path has no content state to look them up in.
    if (Ref<HXWPStorage> storage = body->bodyStorage()) storages.push_back(foliansTextbookStorageJSON(storage.get(), "body", OBValue(OBArray{})));
    // If the archive cannot be made, the package path itself serves as the root folder for the
    // widgets.
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(package);
    return foliansTextbookPrintLine(OBValue(OBDictionary{{"entry", OBValue(node->orivanePubRelativePath())},
                                                         {"layout", OBValue("flow")},
                                                         {"bodies", OBValue(int64_t(result.bodies.size()))},
                                                         {"storages", OBValue(storages)},
                                                         {"widgets", foliansTextbookWidgetsJSON(body, archive ? archive->rootPath() : package)}}))
               ? 0
               : 1;
}

// Turns the "not found" mark into null, so that nobody takes it for a page number.
OBValue pageIndex(uint64_t index) { return index == PFQWNotFound ? OBValue() : OBValue(int64_t(index)); }

}  // namespace

namespace {

// The book's chapters; a glossary's own chapter is none.
OBArray chaptersOf(const textbookfixture::Package& package) {
    OBArray chapters;
    // With a glossary the last chapter is the one that holds it, so three chapters print as two.
    // The test for an empty chapter list keeps the unsigned count from wrapping below zero.
    const size_t count = package.chapters.size() - (package.glossary.empty() || package.chapters.empty() ? 0 : 1);
    for (size_t i = 0; i < count; ++i) {
        const textbookfixture::Chapter& chapter = package.chapters[i];
        chapters.push_back(OBValue(OBDictionary{{"title", OBValue(chapter.title)}, {"entry", OBValue(chapter.entry)}}));
    }
    return chapters;
}

// The zip goes beside the folder, with its ending added: "out/book.folians" gives
// "out/book.folians.zip".
void writeZipOf(const std::string& folder) {
    if (!textbookfixture::writeZip(folder, folder + ".zip")) ToolArguments::fail("the zip copy could not be written");
}

// The migration book in both its versions, one asset's package before and after its replacement.
int writeVersions(const std::string& out, bool zip) {
    // The first folder is version 1.0 and the second 2.0; the loop below pairs them with their
    // numbers in that order.
    const auto [first, second] = textbookfixture::writeMigrationVersions(out);
    OBArray versions;
    for (const auto& [version, folder] : {std::pair{"1.0", first}, std::pair{"2.0", second}}) {
        if (zip) writeZipOf(folder);
        // The chapters come from the version's package description and are not read back from the
        // folder.
        versions.push_back(OBValue(OBDictionary{{"version", OBValue(std::string(version))},
                                                {"package", OBValue(folder)},
                                                {"chapters", OBValue(chaptersOf(textbookfixture::migrationPackage(version)))}}));
    }
    // The title is taken from version 1.0 and printed once for both.
    return foliansTextbookPrintLine(OBValue(OBDictionary{{"title", OBValue(textbookfixture::migrationPackage("1.0").title)},
                                                         {"versions", OBValue(versions)}}))
               ? 0
               : 1;
}

// Used both to draw the cover and to print its size, so that the two agree.
constexpr GFSize kCoverSize{60, 80};
// Declares the opf prefix on the very element whose attributes use it, so the added metadata does
// not depend on a declaration further out.
constexpr const char* kOpfNamespace = "xmlns:opf=\"http://www.idpf.org/2007/opf\"";
constexpr const char* kFixtureAuthor = "Ada Wren";
constexpr const char* kFixtureUUID = "F0E1D2C3-B4A5-4697-8877-665544332211";

// A flat picture of one colour, as PNG bytes.
std::string solidPNG(GFSize size, double red, double green, double blue) {
    OBData png = GFImage::makeByDrawing(size, 1, true, [&](GFContext& c) {
                     c.setFillColorRGBA(red, green, blue, 1);
                     c.fillRect({{0, 0}, size});
                 })->pngData();
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(png.bytes()), png.length());
}

// The whole package: two one-page widget chapters with their bundles and pictures, line hints, each chapter's
// table-of-contents page, display options, a glossary of two terms, each on its own page, after its chapters,
// and a red cover.
void asWholePackage(textbookfixture::Package& package, bool hostile) {
    const auto [first, second] = textbookfixture::widgetChapterBodies(hostile);
    // Terms has to stay the last chapter, because chaptersOf drops the last one as the glossary's.
    // A new chapter goes before it, and its widget types belong at the same position in the lists
    // the fixture command prints.
    if (package.epub)
        package.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1, textbookfixture::epubWidgetChapterBody()}, {"Terms", "OPS/terms.xhtml", {}, 1, {}}};
    else
        package.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1, first}, {"Genes", "OPS/genes.xhtml", {}, 1, second},
                            {"Terms", "OPS/terms.xhtml", {}, 1, {}}};
    package.tocConfigs = {"OPS/toc/cells.xhtml", "OPS/toc/genes.xhtml"};
    // One text serves both contents pages. Their paths stand twice, in tocConfigs and in files,
    // and have to be changed together.
    const std::string tocPage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                "<title>Contents</title></head><body><p>Contents of the chapter</p></body></html>\n";
    package.displayOptions = "<?xml version=\"1.0\"?><display_options><platform name=\"*\"><option name=\"specified-fonts\">"
                             "true</option></platform></display_options>";
    package.files = {{"OPS/toc/cells.xhtml", tocPage},
                     {"OPS/toc/genes.xhtml", tocPage},
                     {"OPS/images/red.png", solidPNG({400, 300}, 1, 0, 0)},
                     {"OPS/images/blue.png", solidPNG({400, 300}, 0, 0, 1)},
                     {"OPS/images/cell.png", solidPNG({40, 20}, 0, 0.6, 0)},
                     {"OPS/widgets/Lab.wdgt/Info.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MainHTML</key><string>index.html</string>"
                      "<key>Width</key><integer>320</integer><key>Height</key><integer>240</integer></dict></plist>"},
                     {"OPS/widgets/Lab.wdgt/index.html", "<html><body><p>Lab</p></body></html>"},
                     {"OPS/widgets/deck.key/index.apxl", "<deck/>"},
                     {"OPS/widgets/cell.dae", "<COLLADA/>"}};
    package.glossary = {{"Membrane", "A thin layer around a cell."}, {"Nucleus", "The cell's control centre."}};
    package.extraMetadata += std::string("<dc:creator opf:role=\"aut\" ") + kOpfNamespace + ">" + kFixtureAuthor + "</dc:creator>" +
                             "<dc:identifier opf:scheme=\"UUID\" " + kOpfNamespace + ">" + kFixtureUUID + "</dc:identifier>";
    package.cover = solidPNG(kCoverSize, 1, 0, 0);
}

}  // namespace

// Reads the options, refuses combinations that make no single package, then picks what to write.
// --versions writes its own pair and returns early, --content and --colours take a ready
// description, and without any of the three the whole package is built up in place.
int foliansTextbookFixture(ToolArguments& args) {
    const std::string out = args.takeWord("output folder");
    bool zip = false, epub = false, content = false, colours = false, versions = false, hostile = false;
    while (!args.atEnd()) {
        if (args.take("--zip")) zip = true;
        else if (args.take("--epub")) epub = true;
        else if (args.take("--content")) content = true;
        else if (args.take("--colours")) colours = true;
        else if (args.take("--versions")) versions = true;
        else if (args.take("--hostile")) hostile = true;
        else ToolArguments::fail("unknown option '" + args.peek() + "'");
    }
    // Each flag counts as 0 or 1, so two of them together give 2 and are refused.
    if (int(content) + int(colours) + int(versions) > 1)
        ToolArguments::fail("--content, --colours and --versions are different packages: take one");
    if (versions && epub) ToolArguments::fail("--versions writes textbook packages only, not --epub");
    if (hostile && (content || colours || versions)) ToolArguments::fail("--hostile writes the whole package only");
    // Has to return here, since everything below deals with one package in one folder.
    if (versions) return writeVersions(out, zip);
    textbookfixture::Package package = content   ? textbookfixture::contentPackage()
                                       : colours ? textbookfixture::colouredPackage()
                                                 : textbookfixture::Package();
    package.epub = epub;
    // Only this package gets the widget chapters, so only its chapters are printed with widget
    // types further down.
    const bool whole = !content && !colours;
    if (whole) asWholePackage(package, hostile);
    // The ending matters beyond the name: the read command goes by it to tell an EPUB package from
    // a textbook one.
    const std::string folder = out + "/" + (epub ? "book.epub" : "book.folians");
    textbookfixture::write(package, folder);
    if (zip) writeZipOf(folder);
    OBArray chapters = chaptersOf(package);
    // One list of type names for each widget chapter, in chapter order. The EPUB form has a single
    // widget chapter, so its list is wrapped to give both forms the same shape.
    const std::vector<std::vector<std::string>> kinds =
        epub ? std::vector<std::vector<std::string>>{textbookfixture::kEpubWidgetChapterTypes} : textbookfixture::kWidgetChapterTypes;
    // Bounded by both lists, so a chapter without a list of types is printed without the key.
    for (size_t i = 0; whole && i < chapters.size() && i < kinds.size(); ++i) {
        OBArray types;
        for (const std::string& type : kinds[i]) types.push_back(OBValue(type));
        // This is a copy, so the changed dictionary has to be put back into the array below;
        // otherwise the widgets would be lost.
        OBDictionary chapter = chapters[i].dictionary();
        chapter.set("widgets", OBValue(types));
        chapters[i] = OBValue(chapter);
    }
    OBDictionary printed{{"title", OBValue(package.title)}, {"chapters", OBValue(chapters)}};
    // The author and the cover hang on the same test because asWholePackage sets them together
    // with the glossary.
    if (!package.glossary.empty()) {
        OBArray glossary;
        for (const auto& [term, definition] : package.glossary)
            glossary.push_back(OBValue(OBDictionary{{"term", OBValue(term)}, {"definition", OBValue(definition)}}));
        printed.set("glossary", OBValue(glossary));
        printed.set("author", OBValue(std::string(kFixtureAuthor)));
        printed.set("cover", OBValue(OBDictionary{{"width", OBValue(int64_t(kCoverSize.width))},
                                                  {"height", OBValue(int64_t(kCoverSize.height))}}));
    }
    return foliansTextbookPrintLine(OBValue(printed)) ? 0 : 1;
}

int foliansTextbookStructure(ToolArguments& args) {
    const std::string package = args.takeWord("package");
    const bool allowArchive = args.take("--allow-archive");
    OpenedBook book;
    Ref<OBError> error;
    if (!readStructure(book, package, allowArchive, &error)) return failed(package, error);
    OBArray types;
    Ref<HXDocumentProperties> properties = book.root->properties();
    // Either type may be null and is then left out. A book with both prints "paginated" first,
    // then "flow".
    for (const auto& type : {properties->paginatedPresentationType(), properties->flowPresentationType()})
        if (type) types.push_back(OBValue(type->isFlow() ? "flow" : "paginated"));
    OBArray chapters;
    auto* top = dynamic_cast<HXModelContainerNode*>(book.root->rootNode().get());
    // Walks the tree itself instead of calling contentNodes, because the titles of the chapters
    // are needed and a chapter without content nodes still has to appear, with an empty list.
    for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>()) {
        OBArray nodes;
        if (auto* container = dynamic_cast<HXModelContainerNode*>(chapter.get()))
            for (const auto& node : container->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get()))
                    nodes.push_back(OBValue(OBDictionary{{"label", OBValue(content->title())},
                                                         {"entry", OBValue(content->orivanePubRelativePath())},
                                                         {"cfiBase", OBValue(content->cfiBase())}}));
        chapters.push_back(OBValue(OBDictionary{{"title", OBValue(chapter->title())}, {"nodes", OBValue(nodes)}}));
    }
    OBArray toc;
    Ref<HXTOCModel> model = book.root->tocModel();
    // Flattens the tiles into one list in tile order, taking the portrait entries only.
    for (const auto& tile : model->tiles())
        for (const auto& entry : tile->portraitEntries())
            toc.push_back(OBValue(OBDictionary{{"title", OBValue(entry->title())}, {"pageIndex", pageIndex(entry->pageIndex())}}));
    // Null when the book has no version or one of another class, and printed as null.
    auto* version = dynamic_cast<HXBookVersion*>(properties->bookVersion().get());
    return foliansTextbookPrintLine(OBValue(OBDictionary{{"presentationTypes", OBValue(types)},
                                                         {"bookVersion", version ? OBValue(version->versionString()) : OBValue()},
                                                         {"chapters", OBValue(chapters)},
                                                         {"toc", OBValue(toc)}}))
               ? 0
               : 1;
}

int foliansTextbookCfi(ToolArguments& args) {
    const std::string package = args.takeWord("package");
    const std::string cfi = args.takeWord("CFI");
    OpenedBook book;
    Ref<OBError> error;
    if (!readStructure(book, package, false, &error)) return failed(package, error);
    Ref<HXModelStorageAnchor> anchor = hx_modelStorageAnchorForCfi(book.root.get(), cfi, true, &error);
    // No anchor without an error is not a failure: the command goes on and prints null for the
    // entry and the node.
    if (!anchor && error) return failed(package, error);
    // The CFI is parsed on its own here, apart from the lookup, so the inner path can be printed
    // even when no anchor was found.
    Ref<HXCFIReader> reader = HXCFIReader::makeWithCFI_error(cfi);
    Ref<HXModelContentNode> node = anchor ? anchor->contentNode() : nullptr;
    return foliansTextbookPrintLine(OBValue(OBDictionary{
               {"entry", node ? OBValue(node->orivanePubRelativePath()) : OBValue()},
               {"node", node ? OBValue(node->nodeGUID()) : OBValue()},
               {"innerPath", reader->inner() ? OBValue(reader->inner()->pathStringNoIds()) : OBValue()}}))
               ? 0
               : 1;
}

int foliansTextbookContent(ToolArguments& args) {
    const std::string package = args.takeWord("package");
    // Counts from 1, so the first content node is read when --node is left out.
    int64_t number = 1;
    while (!args.atEnd()) {
        if (args.take("--node")) number = args.takeInteger("node number", 1);
        else ToolArguments::fail("unknown option '" + args.peek() + "'");
    }
    OpenedBook book;
    Ref<OBError> error;
    if (!readStructure(book, package, false, &error)) return failed(package, error);
    std::vector<Ref<HXModelContentNode>> nodes = contentNodes(book.root.get());
    // In a book of three nodes, 3 becomes index 2 and 4 is refused. A book without content nodes
    // refuses even the default 1.
    if (number < 1 || uint64_t(number) > nodes.size())
        ToolArguments::fail("--node counts the " + std::to_string(nodes.size()) + " content nodes from 1");
    Ref<HXModelContentNode> node = nodes[size_t(number - 1)];
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), package, node->orivanePubRelativePath());
    HXContentLoadResult result;
    // Has to exist before the read starts, because its reports are the explanation printed if the
    // read fails.
    OBAssertionCapture capture;
    const bool read = operation && hx_readContentDocument(operation.get(), HXModelContentLoadOperation::DocumentForm::Ordinary, result);
    if (!read) {
        std::string why;
        // Puts "; " between the messages but not before the first, so two reports read "a; b".
        // With no reports the general sentence below is used.
        for (const auto& report : capture.reports()) why += (why.empty() ? "" : "; ") + report.message;
        std::fprintf(stderr, "%s: %s\n", node->orivanePubRelativePath().c_str(), why.empty() ? "the document could not be read" : why.c_str());
        return 1;
    }
    OBDictionary out{{"entry", OBValue(node->orivanePubRelativePath())}};
    // Each body goes under "flow" or "paginated" by its type, so a layout the document lacks has
    // no key at all.
    for (const auto& [type, body] : result.bodies) {
        Ref<HXWPStorage> storage = body->bodyStorage();
        if (type->isFlow()) {
            // Prints at most the first 200 units while "length" tells the full count: a text of
            // 1500 prints 200 of them, one of 50 prints all 50.
            std::u16string text = storage->u16SubstringWithRange({0, std::min<uint64_t>(storage->length(), 200)});
            out.set("flow", OBValue(OBDictionary{{"length", OBValue(int64_t(storage->length()))},
                                                 {"paragraphs", OBValue(int64_t(storage->paragraphCount()))},
                                                 {"text", OBValue(obUTF8String(text))}}));
        } else {
            out.set("paginated", OBValue(OBDictionary{{"length", OBValue(int64_t(storage->length()))},
                                                      {"pages", OBValue(int64_t(body->pageCount()))}}));
        }
    }
    OBArray ids;
    // Prints the IDs alone; the read command prints the ranges that go with them.
    for (const std::string& key : result.anchors[HXStorageAnchorsForAnchorIDKey].dictionary().keys()) ids.push_back(OBValue(key));
    out.set("ids", OBValue(ids));
    return foliansTextbookPrintLine(OBValue(out)) ? 0 : 1;
}

// "read": one content node's layout with its styles, fonts and definitions; every failure one line, exit 1.
int foliansTextbookRead(ToolArguments& args) {
    // For mistakes in the request and documents that do not read, while failed is for packages
    // that do not open. Both return 1, so callers can return the result directly.
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "read: %s\n", why.c_str());
        return 1;
    };
    if (args.atEnd()) return refuse("a package is needed");
    const std::string package = args.takeWord("package");
    int64_t number = 0;
    std::string entry, layout = "paginated";
    while (!args.atEnd()) {
        // Options come as pairs of name and value, so the value is taken before the name is looked
        // at. An option given twice keeps its last value.
        const std::string option = args.takeWord("option");
        if (args.atEnd()) return refuse("'" + option + "' needs a value");
        const std::string value = args.takeWord("value");
        if (option == "--node") {
            // strtoll leaves end at the first character it could not use, so "3x" is refused for
            // the x. An empty value yields 0 and fails the lower bound.
            char* end = nullptr;
            number = std::strtoll(value.c_str(), &end, 10);
            if (!end || *end || number < 1) return refuse("--node is a number from 1");
        } else if (option == "--entry") {
            entry = value;
        } else if (option == "--layout") {
            if (value != "paginated" && value != "flow") return refuse("--layout is paginated or flow");
            layout = value;
        } else {
            return refuse("unknown option '" + option + "'");
        }
    }
    // The two sides are equal when both were given or neither was, and both cases are refused. An
    // empty --entry counts as not given.
    if ((number > 0) == !entry.empty()) return refuse("give one of --node N and --entry PATH");
    OpenedBook book;
    Ref<OBError> error;
    if (!readStructure(book, package, false, &error)) return failed(package, error);
    std::vector<Ref<HXModelContentNode>> nodes = contentNodes(book.root.get());
    Ref<HXModelContentNode> node;
    // A number past the list leaves the node null, and the refusal below then tells how many nodes
    // there are.
    if (number > 0 && uint64_t(number) <= nodes.size()) node = nodes[size_t(number - 1)];
    // The path has to match exactly as the node holds it. The loop does not stop at a match, so
    // the last node with that path is taken.
    for (const auto& candidate : nodes)
        if (!entry.empty() && candidate->orivanePubRelativePath() == entry) node = candidate;
    if (!node) return refuse(number > 0 ? "the book has " + std::to_string(nodes.size()) + " content nodes" : "no content node reads '" + entry + "'");
    auto operation = HXModelContentLoadOperation::makeWithDelegate_contentNode_documentRoot_orivanePubURL_documentEntryURI(
        nullptr, node.get(), book.root.get(), package, node->orivanePubRelativePath());
    // An EPUB package leaves the common path here. The layout defaults to paginated, so it is
    // refused unless --layout flow was given.
    if (isEpubPackage(package)) {
        if (layout != "flow") return refuse("an EPUB book reads into the flow layout only");
        return printEpubFlow(operation.get(), node.get(), package);
    }
    OBAssertionCapture capture;
    Ref<PFQWContentState> state;
    // Anything thrown while reading ends as a null state, so it is reported like any other
    // unreadable document, on one line and with exit code 1.
    try {
        if (operation) state = hx_readContentState(operation.get());
    } catch (...) {
        state = nullptr;
    }
    if (!state) return refuse(node->orivanePubRelativePath() + ": the document could not be read");
    // One state holds both layouts. The storage, drawables, widgets and pages printed below come
    // from the chosen one, while the anchors and SVG definitions come from the state itself.
    PFQWDocOrientationState* shown = layout == "flow" ? state->flowState() : state->paginatedState();
    OBArray storages;
    if (RVWPStorage* storage = shown->bodyStorage()) {
        // The hints are looked up by this very storage, so it has to be the one taken from the
        // chosen layout.
        storages.push_back(foliansTextbookStorageJSON(storage, "body", lineHintsJSON(state.get(), storage)));
    }
    // The flag has to agree with the layout chosen above, because it decides the mode printed for
    // floating drawables: 6 in flow, 1 otherwise.
    FoliansTextbookDrawables drawn = foliansTextbookDrawablesJSON(shown->contentNodeBody(), layout == "flow");
    OBArray definitions;
    // Only the identifiers are printed, not the definitions themselves.
    for (const auto& [identifier, definition] : state->svgDefinitionCache()) definitions.push_back(OBValue(identifier));
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(package);
    // The fonts and the widgets use the same root folder: the archive's if it could be made,
    // otherwise the package path as given.
    const std::string group = PFXStylesheet::fontGroupForDocumentRoot_packageFolder(book.root.get(), archive ? archive->rootPath() : package);
    return foliansTextbookPrintLine(OBValue(OBDictionary{{"entry", OBValue(node->orivanePubRelativePath())},
                                                         {"layout", OBValue(layout)},
                                                         {"storages", OBValue(storages)},
                                                         {"drawables", drawn.drawables},
                                                         {"tables", drawn.tables},
                                                         {"widgets", foliansTextbookWidgetsJSON(shown->contentNodeBody(),
                                                                                                archive ? archive->rootPath() : package)},
                                                         {"pages", foliansTextbookPagesJSON(shown->contentNodeBody())},
                                                         {"anchors", foliansTextbookAnchorsJSON(state->storageAnchorsForAnchorID())},
                                                         {"fonts", foliansTextbookFontsJSON(group)},
                                                         {"svgDefinitions", OBValue(definitions)}}))
               ? 0
               : 1;
}
