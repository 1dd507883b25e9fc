/*
 * Reads the book's NCX navigation document and builds the model tree and the table of contents
 * from it. The head supplies metadata and a property list of additions, the title is kept in the
 * navigation state, and the navMap then turns each top navPoint into a container node with content
 * nodes and, if it is listed, a tile with landscape and portrait entries. Reading is a single
 * forward pass over the stream, so later parts use what earlier parts stored in the state. An
 * update first moves the old content nodes to a cache and then runs the same read.
 */
#include "app/import/textbook/PFQWNavigation.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamNode.h"
#include "app/import/reader/PFXStreamReader.h"
#include "app/import/textbook/HXModelContentNode+OrivanePubEntry.h"
#include "app/import/textbook/PFQWNavigationState.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <algorithm>
#include <cmath>
#include <vector>

OB_REGISTERS(PFQWNavigation);

namespace {

using Entries = std::vector<Ref<HXTOCTileModelEntry>>;

bool inNcx(xmlTextReaderPtr r) {
    // An element without a namespace has a null URI, which doesn't compare equal, so it counts as
    // foreign.
    return xmlStrEqual(xmlTextReaderConstNamespaceUri(r), BAD_CAST PFXConstants::kNcxNamespace);
}

// Random, so different at each read. It serves the root and the chapter containers; content nodes
// need a lasting GUID and use the function below.
std::string newGUID() { return OBUUID::UUID()->UUIDString(); }

// A content node's GUID heads the storage UID of every annotation in it and is cut from it by length,
// so it must be a braced GUID. A navPoint id that is one is kept; any other id gets a GUID named
// after it and its document, the same at every open, so saved highlights find their node again.
std::string contentNodeGUIDForNavPoint(const std::string& identifier, const std::string& entry) {
    // 38 is the 36 characters of a UUID plus two braces. The text between the braces must also
    // parse as a UUID, so 36 arbitrary characters in braces are not enough.
    if (identifier.size() == 38 && identifier.front() == '{' && identifier.back() == '}' &&
        OBUUID::makeWithUUIDString(std::string_view(identifier).substr(1, 36)))
        return identifier;
    std::string name = "navPoint";
    // The zero byte before each part keeps the parts apart: "ab" with "c" and "a" with "bc" would
    // otherwise give the same name and so the same GUID. Changing this string would change the
    // GUIDs saved highlights depend on.
    for (const std::string* part : {&identifier, &entry}) name += '\0' + *part;
    const OBData digest = OBData::fromString(name).sha1Digest();
    OBUUID::Bytes bytes{};
    // SHA-1 gives 20 bytes and a UUID has 16, so the last four are left out.
    std::copy_n(digest.bytes(), bytes.size(), bytes.begin());
    // Replaces the upper four bits with the version: 0xAB becomes 0x5B. The next line sets the two
    // variant bits the same way, so 0xFF becomes 0xBF.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x50);  // name-based, SHA-1
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    return "{" + OBUUID::makeWithUUIDBytes(bytes)->UUIDString() + "}";
}

bool boolSetting(const OBValue& settings, const char* key, bool fallback) {
    const OBValue& value = settings[key];
    // A string such as "0" is not a number and gives the fallback, not false.
    return value.isNumber() ? value.boolValue() : fallback;
}
std::optional<std::string> stringSetting(const OBValue& settings, const char* key) {
    const OBValue& value = settings[key];
    // A missing or differently typed setting gives no value, while an empty string is passed on as
    // a value of its own.
    if (!value.isString()) return std::nullopt;
    return value.string();
}

// One read of the navigation document: the text reader and what the chapters collect.
class NavigationRead {
public:
    NavigationRead(PFQWNavigationState* state)
        : _state(state), _stream(state->streamAPI()), _package(state->packageState()),
          _root(_package->hxDocumentRoot()), _context(_root->context()) {
        Ref<OBObject> description = _root->bookDescription();
        auto* book = dynamic_cast<HXBookDescription*>(description.get());
        // The book's own description decides; the archive is asked when the document has none.
        _isEpub = book ? book->isEpub() : _package->archive()->isEPUB();
    }

    bool readNavigation();

private:
    // Steps the reader; false at the end or on an error (then `_error`).
    bool next() {
        // libxml2 returns 1 for a node, 0 at the end and a negative number on an error. The loops
        // stop on both of the last two, so callers look at _error to tell a finished document from
        // a broken one.
        const int result = xmlTextReaderRead(_stream);
        if (result < 0) _error = true;
        return result == 1;
    }
    // Leaves the reader at the end of the subtree, so the caller's next step goes to what follows.
    // A failure is recorded in _error as well as returned.
    bool skip() { return PFXStreamReader::skipSubtreeWithStream(_stream, XML_READER_TYPE_END_ELEMENT, _state) || (_error = true, false); }
    // An element written as <a/> gets no end tag from the reader. A loop that waits for the end
    // tag must ask this first, or it would run on into the elements that follow.
    bool empty() const { return xmlTextReaderIsEmptyElement(_stream) == 1; }
    // The direct text children of the current element, concatenated.
    std::string text();
    // The text of the current navLabel's first "text" child.
    std::string navLabelText();
    std::optional<std::string> docTitle();
    bool readHead();
    bool readNavMap();
    // A chapter navPoint and everything inside it; false only on a broken read.
    bool readChapter(std::vector<Ref<HXTOCTileModel>>& tiles);
    Ref<HXModelContentNode> createContentNode(const std::string& identifier, const std::string& label,
                                              const std::string& entry, const OBValue& settings);
    Ref<HXTOCTileModelEntry> makeEntry(HXModelContentNode* node, int64_t indent, const std::string& label,
                                       const Ref<OBURL>& url, const OBValue& settings, uint64_t pageCount, bool include);
    Ref<OBURL> contentURL() {
        // Null when there is no src attribute. The navPoint then counts as having met its content,
        // but no node is made for it.
        std::optional<std::string> src = pfxStreamAttribute(_stream, "src");
        return src ? _state->absoluteUrlForRelativeUri(*src) : nullptr;
    }
    // A glossary's terms have a bound of their own: past it they are skipped, not the whole read failed.
    bool countGlossaryEntry() {
        if (++_glossaryEntries <= PFQWNavigation::kMaximumGlossaryEntries) return true;
        // True exactly once, at the first term past the bound, so a huge glossary writes one log
        // line and not one for each skipped term.
        if (_glossaryEntries == PFQWNavigation::kMaximumGlossaryEntries + 1) {
            static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
            log->error("Glossary entries past %zu skipped (%s)", PFQWNavigation::kMaximumGlossaryEntries,
                       _package->ncxEntryUri().c_str());
        }
        return false;
    }
    bool countNavPoint() {
        // Counts chapters and nested navPoints together over the whole document. Passing the bound
        // sets _error and so fails the read, unlike the glossary's bound above.
        if (++_navPoints <= PFQWPackageState::kMaximumItems) return true;
        _package->setLimitExceeded("at most 100000 navPoints (" + _package->ncxEntryUri() + ")");
        _error = true;
        return false;
    }

    // The constructor depends on this order: members are initialized as declared, and the package
    // is needed for the root and the root for the context. These are plain pointers, so the state
    // and the package must outlive the read.
    PFQWNavigationState* _state;
    xmlTextReaderPtr _stream;
    PFQWPackageState* _package;
    HXDocumentRoot* _root;
    RVPObjectContext* _context;
    bool _isEpub = false;
    bool _error = false;
    size_t _navPoints = 0;
    size_t _glossaryEntries = 0;
};

// Leaves the reader on the element's end tag, as skip does, so callers can treat both alike. Text
// inside child elements is left out: "a<b>c</b>d" gives "ad".
std::string NavigationRead::text() {
    std::string out;
    if (empty()) return out;
    const int depth = xmlTextReaderDepth(_stream);
    while (next() && !pfxStreamIsEndAt(_stream, depth)) {
        const int type = xmlTextReaderNodeType(_stream);
        if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
             type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_CDATA) &&
            xmlTextReaderDepth(_stream) == depth + 1)
            out += reinterpret_cast<const char*>(xmlTextReaderConstValue(_stream));
        else if (type == XML_READER_TYPE_ELEMENT && !skip())
            break;
    }
    return out;
}

std::string NavigationRead::navLabelText() {
    std::string label;
    // Kept apart from the label, because an empty first "text" must still stop a second one from
    // being taken.
    bool found = false;
    if (empty()) return label;
    const int depth = xmlTextReaderDepth(_stream);
    while (next() && !pfxStreamIsEndAt(_stream, depth)) {
        if (!pfxStreamIsElement(_stream)) continue;
        if (!found && pfxStreamIsNamed(_stream, "text")) {
            label = text();
            found = true;
        } else if (!skip()) {
            break;
        }
    }
    return label;
}

// No value when there is no "text" child, and then the title in the state is left as it was. An
// empty "text" child does give a value, the empty string.
std::optional<std::string> NavigationRead::docTitle() {
    std::optional<std::string> title;
    if (empty()) return title;
    const int depth = xmlTextReaderDepth(_stream);
    while (next() && !pfxStreamIsEndAt(_stream, depth)) {
        if (!pfxStreamIsElement(_stream)) continue;
        if (!title && pfxStreamIsNamed(_stream, "text")) title = text();
        else if (!skip()) break;
    }
    return title;
}

bool NavigationRead::readHead() {
    if (empty()) return true;
    const int depth = xmlTextReaderDepth(_stream);
    while (next() && !pfxStreamIsEndAt(_stream, depth)) {
        if (!pfxStreamIsElement(_stream)) continue;
        if (!pfxStreamIsNamed(_stream, "meta")) {
            if (!skip()) return false;
            continue;
        }
        const std::optional<std::string> name = pfxStreamAttribute(_stream, "name"), content = pfxStreamAttribute(_stream, "content");
        if (!name) continue;
        // Stored for every named meta, before the test for the additions, so the meta that points
        // to the additions is in the metadata too.
        _state->setMetadataContents_forName(content, name);
        if (*name != PFXConstants::kNcxAdditions) continue;
        // A package path, read through the archive only.
        const std::string path = _state->absoluteEntryForRelativeUri(content.value_or(std::string()));
        Ref<SFUDataRepresentation> entry = _package->archive()->entryWithName(path);
        // A document that names its additions must have them: a missing, oversized or unreadable
        // file raises an exception that leaves the whole load, instead of going on without
        // settings.
        if (!entry) OBException::raise(OBGenericException, "%s", "");
        // Read at every load of the structure: one past the bound is refused before it is read.
        if (entry->dataLength() > PFQWNavigation::kMaximumNcxAdditionsBytes)
            OBException::raise(OBGenericException, "%s", "File is invalid.");
        OBData data;
        if (!entry->readIntoData(&data)) OBException::raise(OBGenericException, "%s", "");
        Ref<OBError> error;
        OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &error);
        if (error) OBException::raise(OBGenericException, "%s", "File is invalid.");
        // A property list that parses but isn't a dictionary clears the additions, and the read
        // goes on without them.
        _state->setNcxAdditions(plist.isDictionary() ? plist : OBValue());
    }
    return !_error;
}

// Besides making the node, this adds thumbnails to the current tile, so a chapter has to set its
// tile before the call. The caller puts the node into its container.
Ref<HXModelContentNode> NavigationRead::createContentNode(const std::string& identifier, const std::string& label,
                                                          const std::string& entry, const OBValue& settings) {
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context(label, true, _context);
    node->setNodeGUID(contentNodeGUIDForNavPoint(identifier, entry));
    hx_setOrivanePubEntryID(node.get(), entry);
    // The node's content is loaded from the package it was read from.
    node->setOrivanePubURL(_package->orivanePubZipURL());
    hx_setOrivanePubURLWithState(node.get(), _package);
    hx_setCfiBaseWithState(node.get(), _package);
    // Without settings the node keeps the defaults it was made with and is listed in the table of
    // contents.
    if (!settings.isDictionary()) return node;
    node->setIncludeInTOC(boolSetting(settings, PFXConstants::kIncludeInTOC, true));
    Ref<HXDocumentProperties> properties = _root->properties();
    HXPresentationType* flow = properties ? properties->flowPresentationType().get() : nullptr;
    HXPresentationType* paginated = properties ? properties->paginatedPresentationType().get() : nullptr;
    if (settings[PFXConstants::kNumberOfPages].isNumber()) {
        const uint64_t pages = PFQWNavigation::countSetting(settings[PFXConstants::kNumberOfPages], 1);
        // A negative or otherwise unusable number arrives as the not-found value and sets no
        // paginated count. The flow layout gets 1 whatever the number is, and an EPUB gets no
        // paginated count here.
        if (!_isEpub && paginated && pages != PFQWNotFound) node->setPageCount_forPresentationType(pages, paginated);
        if (flow) node->setPageCount_forPresentationType(1, flow);
    }
    if (settings[PFXConstants::kDisplayStartPageNumber].isNumber()) {
        const uint64_t start = PFQWNavigation::countSetting(settings[PFXConstants::kDisplayStartPageNumber], PFQWNotFound);
        for (HXPresentationType* type : {flow, paginated})
            if (type) node->setDisplayStartingPageNumber_presentationType(int64_t(start), type);
    }
    if (std::optional<std::string> format = stringSetting(settings, PFXConstants::kDisplayNumberFormat))
        for (HXPresentationType* type : {flow, paginated})
            if (type) node->setDisplayStartingPageFormat_presentationType(PFQWNavigation::listNumberTypeForString(*format), type);
    static const OBSel termPathsSel = obSel("setGlossaryTermPaths:forContentNode:");
    if (const OBValue& paths = settings[PFXConstants::kGlossaryTermLink]; paths.isArray())
        if (Ref<OBObject> glossary = _root->glossary(); glossary && obRespondsToSelector(glossary.get(), termPathsSel))
            obSendBoxed(glossary.get(), termPathsSel, {paths, OBValue(Ref<OBObject>(node))});
    if (settings[PFXConstants::kGlossaryTermsExist].isNumber())
        node->setGlossaryTermExists(settings[PFXConstants::kGlossaryTermsExist].boolValue());
    // Nested navPoints add to the tile of the chapter around them. A chapter that isn't listed has
    // no tile, so its thumbnails aren't loaded.
    if (HXTOCTileModel* tile = _state->currentTocTile()) {
        for (const char* key : {"tinyThumbs", "largerThumbs"}) {
            const OBValue& thumbs = settings[key];
            if (!thumbs.isArray()) continue;
            for (const OBValue& path : thumbs.array()) {
                if (!path.isString()) continue;
                std::string entryPath = path.string();
                // Archive lookups use names without a leading slash: "/t/1.png" becomes "t/1.png".
                if (std::string_view(key) == "largerThumbs" && entryPath.starts_with('/')) entryPath.erase(0, 1);
                Ref<RVPData> image = PFQWNavigation::imageFromEntry_packageState(entryPath, _package);
                // An image that isn't in the archive is left out and the others are still added.
                if (!image) continue;
                if (std::string_view(key) == "tinyThumbs") tile->addTinyThumb(image);
                else tile->addLargerThumb(image);
            }
        }
    }
    return node;
}

// Makes one line of a tile's list. It points to the node by GUID and by a link, and several
// entries can share a node when they differ in the fragment.
Ref<HXTOCTileModelEntry> NavigationRead::makeEntry(HXModelContentNode* node, int64_t indent, const std::string& label,
                                                   const Ref<OBURL>& url, const OBValue& settings, uint64_t pageCount,
                                                   bool include) {
    Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
    entry->setNodeGUID(node->nodeGUID());
    entry->setIndentLevel(indent);
    entry->setTitle(label);
    const std::optional<std::string> fragment = url ? url->fragment() : std::nullopt;
    // For document id "d", file "c1.xhtml" and fragment "s2", the link has the path "/d/c1.xhtml"
    // and the fragment "s2". Without a fragment a null pointer is passed, not an empty string.
    entry->setModelLink(HXModelLink::makeWithPath_fragment_context(
        "/" + _root->orivanePubDocId() + "/" + node->orivanePubRelativePath(), fragment ? &*fragment : nullptr, _context));
    if (std::optional<std::string> section = stringSetting(settings, PFXConstants::kSectionIdentifier))
        entry->setSectionIdentifier(*section);
    entry->setPageCount(pageCount);
    // A missing start page becomes the not-found value, so it can't be mistaken for page 0.
    entry->setDisplayPageNumberValue(
        int64_t(PFQWNavigation::countSetting(settings[PFXConstants::kDisplayStartPageNumber], PFQWNotFound)));
    if (std::optional<std::string> format = stringSetting(settings, PFXConstants::kDisplayNumberFormat))
        entry->setDisplayPageNumberFormat(PFQWNavigation::listNumberTypeForString(*format));
    entry->setIncludeInTOC(include);
    return entry;
}

// One open navPoint of a chapter, on the read's own stack.
struct Frame {
    // Depth of the navPoint's own tag. Its end tag has the same depth and its direct children are
    // one deeper, which is how the loop tells them from the rest.
    int xmlDepth = 0;
    int64_t indent = 0;
    std::string identifier;
    std::string label;
    Ref<OBURL> url;
    bool done = false;          // its content was met and its node made
    bool landscape = false;     // whether its children still get landscape entries
};

// Walks the navPoint tree with a stack of frames instead of recursion, so deep nesting uses heap
// and not the call stack. A frame takes its label first, then its content, which makes the node,
// and then its child navPoints. Nodes of all depths go into the chapter's one container; the
// nesting is kept as the entries' indent.
bool NavigationRead::readChapter(std::vector<Ref<HXTOCTileModel>>& tiles) {
    const int chapterDepth = xmlTextReaderDepth(_stream);
    std::vector<Frame> stack;
    Frame chapterFrame;
    chapterFrame.xmlDepth = chapterDepth;
    chapterFrame.identifier = pfxStreamAttribute(_stream, "id").value_or(std::string());
    stack.push_back(std::move(chapterFrame));
    Entries landscape, portrait;
    Ref<HXTOCTileModel> tile;
    // Both of the first two are false until the chapter's content is met. If it has no src they
    // stay false, and the nested navPoints are walked without making anything.
    bool glossary = false, chapterMade = false, failed = false;
    static const OBSel addEntrySel = obSel("addEntryForPath:andTerm:"), loadedSel = obSel("setLoadedFromOrivanePub:"),
                       glossaryURLSel = obSel("setOrivanePubURLWithState:");
    Ref<OBObject> glossaryModel = _root->glossary();

    auto chapterContent = [&](Frame& chapter) {
        // Set before the early returns, because the loop opens child navPoints just for a frame
        // that is done, and a glossary's terms depend on that.
        chapter.done = true;
        if (!chapter.url) return;
        const std::string path = chapter.url->path();
        // The glossary chapter gets no container, node or tile; its nested navPoints become terms
        // of the glossary model instead.
        if (!_package->glossaryEntryUri().empty() && path == _package->glossaryEntryUri()) {
            glossary = true;
            if (glossaryModel && obRespondsToSelector(glossaryModel.get(), glossaryURLSel))
                obSend<void>(glossaryModel.get(), glossaryURLSel, static_cast<OBObject*>(_package));
            return;
        }
        const OBValue settings = _state->additionalPropertiesForNavPointId(chapter.identifier);
        const bool include = boolSetting(settings, PFXConstants::kIncludeInTOC, true);
        auto container = HXModelContainerNode::makeWithTitle_includeInTOC_context(chapter.label, true, _context);
        container->setNodeGUID(newGUID());
        if (auto* root = dynamic_cast<HXModelContainerNode*>(_root->rootNode().get())) root->addNode(container);
        // Nested navPoints find their container through the state, so it has to be current before
        // the next one is read.
        _state->setCurrentContainerNode(container);
        if (include) {
            tile = HXTOCTileModel::makeWithTOCModel(_root->tocModel().get());
            tile->setFrontOrdinalText(" ");
            tile->setBackOrdinalText(" ");
            tile->setFrontTitleText(chapter.label);
            tile->setBackTitleText(chapter.label);
            // Has to come before createContentNode, which puts the chapter's thumbnails on the
            // current tile.
            _state->setCurrentTocTile(tile);
        }
        Ref<HXModelContentNode> node = createContentNode(chapter.identifier, chapter.label, path, settings);
        container->addNode(node);
        // Registered by file, so a nested navPoint that points into the chapter's own file reuses
        // this node.
        _state->setContentNode_forEntry(node, path);
        chapterMade = true;
        chapter.landscape = include;
        if (!include) return;
        if (!_isEpub) {
            auto browser = HXModelContentNode::makeWithTitle_includeInTOC_context(chapter.label, false, _context);
            // Built from the navPoint's id and not random, so the browser page keeps its GUID
            // between reads.
            browser->setNodeGUID(chapter.identifier + "-browserPage");
            hx_setOrivanePubEntryID(browser.get(),
                                    stringSetting(settings, PFXConstants::kTocConfig).value_or(chapter.url->absoluteString()));
            browser->setOrivanePubURL(_package->orivanePubZipURL());
            hx_setOrivanePubURLWithState(browser.get(), _package);
            browser->setNavigationPageNode(true);
            tile->setBrowserPageNode(browser);
        }
        const uint64_t pages = settings[PFXConstants::kNumberOfPages].isNumber()
                                   ? PFQWNavigation::countSetting(settings[PFXConstants::kNumberOfPages], 1)
                                   : 1;
        portrait.push_back(makeEntry(node.get(), 0, chapter.label, chapter.url, settings, pages, true));
        for (const char* key : {PFXConstants::kTocThumb, PFXConstants::kNotesThumb}) {
            std::optional<std::string> thumb = stringSetting(settings, key);
            Ref<RVPData> image = thumb ? PFQWNavigation::imageFromEntry_packageState(*thumb, _package) : nullptr;
            if (!image) continue;
            // Compares pointers, which works because the key was taken from these very constants
            // in the loop's list.
            if (key == PFXConstants::kTocThumb) tile->setTocThumb(image);
            else tile->setNotesThumb(image);
        }
    };

    // Handles the content of a navPoint below the chapter: a term in a glossary, otherwise an
    // entry and, for a file not met before in this chapter, a node.
    auto nestedContent = [&](Frame& frame, bool parentLandscape) {
        frame.done = true;
        if (!frame.url) return;
        const std::string path = frame.url->path();
        if (glossary) {
            if (glossaryModel && obRespondsToSelector(glossaryModel.get(), addEntrySel)) {
                Ref<OBObject> entry = obSendBoxed(glossaryModel.get(), addEntrySel, {OBValue(path), OBValue(frame.label)}).object();
                if (entry && obRespondsToSelector(entry.get(), loadedSel)) obSendBoxed(entry.get(), loadedSel, {OBValue(true)});
            }
            return;
        }
        if (!chapterMade) return;
        const OBValue settings = _state->additionalPropertiesForNavPointId(frame.identifier);
        const bool include = boolSetting(settings, PFXConstants::kIncludeInTOC, true);
        uint64_t pages = settings[PFXConstants::kNumberOfPages].isNumber()
                             ? PFQWNavigation::countSetting(settings[PFXConstants::kNumberOfPages], 1)
                             : 1;
        // The path has no fragment, so "c1.xhtml#a" and "c1.xhtml#b" find the same node.
        Ref<HXModelContentNode> node(_state->contentNodeForEntry(path));
        frame.landscape = parentLandscape;
        if (node) {
            // The file's pages were already counted with its first entry. The not-found value
            // keeps this entry from moving the page indexes on in readNavMap.
            pages = PFQWNotFound;
        } else {
            node = createContentNode(frame.identifier, frame.label, path, settings);
            if (HXModelContainerNode* container = _state->currentContainerNode()) container->addNode(node);
            _state->setContentNode_forEntry(node, path);
            // Landscape entries are stricter than portrait ones: the node must be new and listed,
            // and no navPoint above it may have closed the landscape list.
            if (include && parentLandscape && tile)
                landscape.push_back(makeEntry(node.get(), frame.indent, frame.label, frame.url, settings, pages, true));
            // Closes the landscape list for everything below an unlisted navPoint, since children
            // copy the flag from their parent.
            if (!include) frame.landscape = false;
        }
        // Unlisted navPoints get a portrait entry too, marked as not included, so that their pages
        // still count in the running page index.
        if (tile) portrait.push_back(makeEntry(node.get(), frame.indent, frame.label, frame.url, settings, pages, include));
    };

    // An empty chapter element makes nothing and isn't an error.
    if (empty()) return true;
    while (!failed && next()) {
        // This reference is good until the stack is pushed or popped, so each branch that does
        // either must not use it afterwards.
        Frame& top = stack.back();
        const int depth = xmlTextReaderDepth(_stream);
        if (pfxStreamIsEndAt(_stream, top.xmlDepth)) {
            // A nested navPoint without content cannot be placed: the read fails.
            if (stack.size() > 1 && !top.done && !glossary && chapterMade) failed = true;
            stack.pop_back();
            if (stack.empty()) break;
            continue;
        }
        // Just direct children of the open navPoint are looked at; text and end tags of children
        // pass by here.
        if (!pfxStreamIsElement(_stream) || depth != top.xmlDepth + 1) continue;
        // A label is taken before the content alone, because the content builds the node and its
        // entries from it. A label that comes later is skipped, and so is a navPoint before the
        // content.
        if (!top.done && pfxStreamIsNamed(_stream, "navLabel")) {
            top.label = navLabelText();
        } else if (!top.done && pfxStreamIsNamed(_stream, "content")) {
            top.url = contentURL();
            if (stack.size() == 1) chapterContent(top);
            else nestedContent(top, stack[stack.size() - 2].landscape);
            // The content handlers don't move the reader, so children of the content element are
            // skipped here. An empty element has no end tag to skip to.
            if (!empty() && !skip()) failed = true;
        } else if (top.done && pfxStreamIsNamed(_stream, "navPoint") && inNcx(_stream)) {
            if (glossary && !countGlossaryEntry()) {
                if (!skip()) failed = true;
                continue;
            }
            if (!glossary && !countNavPoint()) return false;
            // Copied out, as the push below may move the frames and leave the reference to the
            // parent dangling.
            const bool parentLandscape = top.landscape;
            Frame child;
            child.xmlDepth = depth;
            child.indent = top.indent + 1;
            child.identifier = pfxStreamAttribute(_stream, "id").value_or(std::string());
            child.landscape = parentLandscape;
            // An empty navPoint has no content, so in a made chapter it fails the read like one
            // that closes without content. No frame is pushed, since no end tag would come to pop
            // it.
            if (empty()) {
                if (!glossary && chapterMade) failed = true;
                continue;
            }
            stack.push_back(std::move(child));
        } else if (!skip()) {
            failed = true;
        }
    }
    // A tile exists just for a listed chapter. The entries are handed over here, at the end,
    // because nested navPoints add to them until the chapter closes.
    if (tile) {
        tile->setLandscapeEntries(std::move(landscape));
        tile->setPortraitEntries(std::move(portrait));
        tiles.push_back(tile);
    }
    // Ends the sharing of nodes by file: a later chapter that points to the same file makes a node
    // of its own.
    _state->clearNodesByEntry();
    _state->setCurrentContainerNode(nullptr);
    _state->setCurrentTocTile(nullptr);
    if (failed) _error = true;
    return !failed && !_error;
}

// Starts with a new root, so nodes of an earlier read are no longer in the tree. On an update they
// have been put into the cache before this runs.
bool NavigationRead::readNavMap() {
    auto root = HXModelContainerNode::makeWithTitle_includeInTOC_context(_state->title(), false, _context);
    root->setNodeGUID(newGUID());
    _root->setRootNode(root);
    std::vector<Ref<HXTOCTileModel>> tiles;
    if (!empty()) {
        const int depth = xmlTextReaderDepth(_stream);
        while (next() && !pfxStreamIsEndAt(_stream, depth)) {
            if (!pfxStreamIsElement(_stream)) continue;
            if (pfxStreamIsNamed(_stream, "navPoint") && inNcx(_stream)) {
                if (!countNavPoint() || !readChapter(tiles)) return false;
            } else if (!skip()) {
                return false;
            }
        }
    }
    // Page indexes run across all tiles; the sum saturates below the not-found value.
    uint64_t sum = 0;
    for (const auto& tile : tiles)
        for (const auto& entry : tile->portraitEntries()) {
            if (entry->pageCount() == PFQWNotFound) {
                // Entries that share a node have no page index of their own. Counts of 3, not
                // found and 2 give the indexes 0, not found and 3.
                entry->setPageIndex(PFQWNotFound);
                continue;
            }
            entry->setPageIndex(sum);
            // The comparison is made by subtraction, before adding, so the sum can't wrap around.
            // Once it has reached the limit it stays there.
            sum = entry->pageCount() >= PFQWNotFound - 1 - sum ? PFQWNotFound - 1 : sum + entry->pageCount();
        }
    Ref<HXTOCModel> toc = _root->tocModel();
    // Title and additions come from the state, so they take effect here when docTitle and head
    // stand before navMap in the document.
    toc->setBookTitle(_state->title());
    toc->setBookSubtitle(_state->subtitle());
    toc->setTiles(tiles);
    const OBValue& additions = _state->ncxAdditions();
    if (additions.isDictionary()) {
        if (additions["tocHeaderImage"].isString())
            if (Ref<RVPData> image = PFQWNavigation::imageFromEntry_packageState(additions["tocHeaderImage"].string(), _package))
                toc->setTocHeaderImageData(image);
        if (additions[PFXConstants::kShowPageNumbers].isNumber())
            toc->setShowPageNumbers(additions[PFXConstants::kShowPageNumbers].boolValue());
        if (const OBValue& figures = additions[PFXConstants::kFigureReference]; figures.isDictionary()) {
            std::map<std::string, std::string> references;
            // References whose value isn't a string are left out; the others are kept.
            for (const auto& [key, value] : figures.dictionary())
                if (value.isString()) references[std::string(static_cast<const std::string&>(key))] = value.string();
            toc->setFigureReference(std::move(references));
        }
    }
    // A navMap without a single listed chapter counts as a failed read, although the new root and
    // an empty tile list are already in the document.
    return !tiles.empty() && !_error;
}

bool NavigationRead::readNavigation() {
    while (next()) {
        if (!pfxStreamIsElement(_stream)) continue;
        // Just an ncx element in the NCX namespace at the top of the document is read. Depth 0 is
        // also what the loop below uses to find its end tag.
        if (xmlTextReaderDepth(_stream) != 0 || !pfxStreamIsNamed(_stream, "ncx") || !inNcx(_stream)) {
            if (!skip()) return false;
            continue;
        }
        if (empty()) return !_error;
        while (next() && !pfxStreamIsEndAt(_stream, 0)) {
            if (!pfxStreamIsElement(_stream)) continue;
            if (!inNcx(_stream)) {
                if (!skip()) return false;
            } else if (pfxStreamIsNamed(_stream, "head")) {
                if (!readHead()) return false;
            } else if (pfxStreamIsNamed(_stream, "docTitle")) {
                if (std::optional<std::string> title = docTitle()) _state->setTitle(*title);
            } else if (pfxStreamIsNamed(_stream, "navMap")) {
                if (!readNavMap()) return false;
            } else if (!skip()) {
                return false;
            }
        }
        return !_error;
    }
    return !_error;
}

}  // namespace

// Separates a setting that isn't there from one that is unusable: null and other types give the
// fallback, while negative, infinite or huge numbers give the not-found value. A real number is
// cut, so 2.9 becomes 2.
uint64_t PFQWNavigation::countSetting(const OBValue& value, uint64_t fallback) {
    if (value.isNull()) return fallback;
    if (value.isInteger()) {
        const int64_t number = value.longLongValue();
        // An unsigned value past the signed range reads as negative.
        return number < 0 ? PFQWNotFound : uint64_t(number);
    }
    if (value.isReal()) {
        const double number = value.doubleValue();
        // The bound is a little below 2 to the power of 63, about 9.223e18, so the conversion is
        // defined and the result also fits a signed 64-bit number. NaN fails the finite test.
        return std::isfinite(number) && number >= 0 && number < 9.2e18 ? uint64_t(number) : PFQWNotFound;
    }
    return fallback;
}

int32_t PFQWNavigation::listNumberTypeForString(const std::string& text) {
    if (text == "upper-roman") return 3;
    if (text == "lower-roman") return 6;
    if (text == "lower-alpha") return 12;
    if (text == "upper-alpha") return 9;
    // Plain decimal and any name not listed above share this value.
    return 0;
}

Ref<RVPData> PFQWNavigation::imageFromEntry_packageState(const std::string& entry, PFQWPackageState* state) {
    if (!state || entry.empty()) return nullptr;
    // Turns "a%20b.png" into "a b.png". Text that can't be decoded is looked up as it stands.
    const std::string path = obStringByRemovingPercentEncoding(entry).value_or(entry);
    std::optional<OBData> data = state->archive()->dataWithName(path);
    if (!data) return nullptr;
    return RVPData::makeWithData_filename_context(std::move(*data), obLastPathComponent(path),
                                                  state->hxDocumentRoot()->context());
}

void PFQWNavigation::cacheAndTrimNode_inState(HXModelNode* node, PFQWNavigationState* state) {
    // Depth first, with our own stack: children before their container, each detached after its visit.
    struct Visit {
        Ref<HXModelNode> node;
        bool childrenDone;
    };
    std::vector<Visit> stack;
    if (node) stack.push_back({Ref<HXModelNode>(node), false});
    while (!stack.empty()) {
        Visit& top = stack.back();
        auto* container = dynamic_cast<HXModelContainerNode*>(top.node.get());
        if (container && !top.childrenDone) {
            // Set before the children are pushed, because pushing may move the stack's elements
            // and leave this reference dangling. At the second visit the flag sends the container
            // on to be detached.
            top.childrenDone = true;
            std::vector<Ref<HXModelNode>> children = container->childNodes();
            // Pushed in reverse, so the first child is on top: a root with children A and B is
            // visited as A, B, root.
            for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back({*child, false});
            continue;
        }
        // Takes the reference off the stack first, so the node stays alive while its parent lets
        // go of it below.
        Ref<HXModelNode> done = std::move(top.node);
        stack.pop_back();
        if (auto* content = dynamic_cast<HXModelContentNode*>(done.get())) state->addContentNodeToCache(Ref<HXModelContentNode>(content));
        if (HXModelContainerNode* parent = done->parent()) parent->removeNode(done.get());
    }
}

// Runs one read with a state of its own and returns whether it succeeded. Without an NCX entry it
// returns false before the timer is started.
bool PFQWNavigation::loadDocumentStructureWithState_isUpdate(PFQWPackageState* package, bool update) {
    if (!package || package->ncxEntryUri().empty()) return false;
    RVUPerformanceTest::sharedInstance()->startTimer("RarozAro:PackageNCX");
    Ref<PFQWNavigationState> state =
        PFQWNavigationState::makeWithEntry_inArchive(package->ncxEntryUri(), Ref<PFXEntryArchive>(package->archive()));
    state->setPackageState(Ref<PFQWPackageState>(package));
    bool read = false;
    if (state->streamAPI()) {
        // Has to come before the read, which replaces the document's root and would cut off the
        // old content nodes.
        if (update) cacheAndTrimNode_inState(package->hxDocumentRoot()->rootNode().get(), state.get());
        read = NavigationRead(state.get()).readNavigation();
    }
    // The state ends with this call, so a limit it ran into is handed to the package, with the
    // entry's name added.
    if (!state->limitExceeded().empty()) package->setLimitExceeded(state->limitExceeded() + " (" + package->ncxEntryUri() + ")");
    RVUPerformanceTest::sharedInstance()->endTimer("RarozAro:PackageNCX");
    return read;
}

bool PFQWNavigation::readDocumentWithState(PFQWPackageState* state) {
    if (!state) return false;
    HXDocumentRoot* root = state->hxDocumentRoot();
    // Gives the document a root even if the read never gets to a navMap. When it does, readNavMap
    // puts its own root in this one's place.
    if (!root->rootNode()) {
        auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("", false, root->context());
        top->setNodeGUID(newGUID());
        root->setRootNode(top);
    }
    return loadDocumentStructureWithState_isUpdate(state, false);
}

// Differs from the first read in that the old content nodes are cached and taken off the tree
// beforehand. A document without a root has nothing to cache and is read all the same.
bool PFQWNavigation::updateDocumentWithState(PFQWPackageState* state) {
    return loadDocumentStructureWithState_isUpdate(state, true);
}

void PFQWNavigation::obRegister(OBRegistry& r) {
    // The null factory fits a class whose work is done by functions that take the package or the
    // navigation state as an argument.
    r.def<PFQWNavigation, OBObject>("PFQWNavigation")
        .classMethod("listNumberTypeForString:", &PFQWNavigation::listNumberTypeForString)
        .factory(nullptr);
}
