#pragma once
// For the text locator's tests and benchmark: a textbook package of paragraphs written by the test, read by
// the importer as the reader opens it, with a search index document made from its paragraphs (the words
// stemmed as the index's stemmer stems them, each paragraph one reference at its own CFI), and its
// annotations in a store folder that outlives one opening. The program registers the importer and the
// search (folders after this one).

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/search/RVLStemmer.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_css(OBRegistry&);
void obRegisterLibrary_app_textbook_search(OBRegistry&);

namespace hxlocatortest {

inline constexpr const char* kAssetID = "LOCATOR-1";
inline constexpr const char* kIndexEntry = "OPS/search/index.xml";

class TAsset : public OBObject {
public:
    std::string package;
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory(package, true); }
    std::string assetID() const { return kAssetID; }
    bool isManagedBook() const { return false; }
};

inline void registerOnce() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAsset, OBObject>("HXLocatorTestAsset")
            .exposed("url", &TAsset::url)
            .exposed("assetID", &TAsset::assetID)
            .exposed("isManagedBook", &TAsset::isManagedBook);
        obRegisterLibrary_app_import_textbook(r);
        obRegisterLibrary_app_import_css(r);
        obRegisterLibrary_app_textbook_search(r);
        return true;
    }();
    (void)once;
}

// Chapters of paragraphs (each chapter one lesson), as one version of the book.
using Chapters = std::vector<std::vector<std::string>>;

inline textbookfixture::Package packageOf(const std::string& version, const Chapters& chapters) {
    textbookfixture::Package p;
    p.title = "Rocks";
    p.bookVersion = version;
    p.declaresPages = false;
    p.chapters.clear();
    for (size_t i = 0; i < chapters.size(); ++i) {
        std::string body = "<h1>Chapter " + std::to_string(i + 1) + "</h1>";
        for (const std::string& paragraph : chapters[i]) body += "<p>" + textbookfixture::escape(paragraph) + "</p>";
        p.chapters.push_back({"Chapter " + std::to_string(i + 1), "OPS/c" + std::to_string(i + 1) + ".xhtml", {}, 1, body});
    }
    return p;
}

inline std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The index document of paragraphs at their CFIs: one reference each, every word an occurrence.
inline std::string indexDocument(const std::vector<std::pair<std::string, std::string>>& paragraphsAtCFIs) {
    Ref<RVLStemmer> stemmer = RVLStemmer::makeWithLocale("en");
    std::map<std::string, std::map<std::string, std::string>> terms;  // stem -> word -> occurrences
    std::string references;
    for (size_t i = 0; i < paragraphsAtCFIs.size(); ++i) {
        const std::string ref = "r" + std::to_string(i);
        std::map<std::string, int> instances;
        for (const std::string& word : wordsOf(paragraphsAtCFIs[i].first)) {
            const std::string stem = stemmer->stemWord(word);
            if (stem.empty()) continue;
            terms[stem][word] += "<o rk=\"10\" ri=\"" + ref + "\" oi=\"" + std::to_string(++instances[word]) + "\" pn=\"1\"/>";
        }
        references += "<r ri=\"" + ref + "\" fi=\"" + textbookfixture::escape(paragraphsAtCFIs[i].second) + "\"/>";
    }
    std::string body = "<ts>";
    for (const auto& [stem, words] : terms) {
        body += "<t s=\"" + stem + "\">";
        for (const auto& [word, occurrences] : words) body += "<i sr=\"" + word + "\">" + occurrences + "</i>";
        body += "</t>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:index xmlns:s=\"urn:search\" currentVersion=\"1.0\" requiredVersion=\"1.0\">" +
           body + "</ts><rs>" + references + "</rs></s:index>";
}

// One opening of the package over the stores folder, until it is destroyed.
struct Book {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;
    bool opened = false;

    // `open`: as the reader opens it (annotations and all); otherwise the package read only.
    Book(const std::string& package, const std::string& stores, bool open = true) {
        registerOnce();
        Ref<OBError> error;
        if (!HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), package, &error))
            throw std::runtime_error("the package " + package + " did not read: " + (error ? error->localizedDescription() : ""));
        root->properties()->setSearchIndexEntry(kIndexEntry);
        if (!open) return;
        auto asset = adopt(new TAsset());
        asset->package = package;
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
        provider = DXAnnotationProvider::makeWithStorePath(stores + "/DXAnnotations.sqlite", nullptr);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        opened = true;
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
        if (!controller) throw std::runtime_error("the book made no annotation controller");
    }
    ~Book() {
        if (opened) root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        OBTestPump::drain();
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    mutable std::map<const HXModelContentNode*, std::string> _texts;  // each lesson's text, read once

    // The rescue at open has placed what it could and saved.
    bool waitForRescue() const { return OBTestPump::runUntil([&] { return !controller->isMigrationHeld(); }); }
    std::vector<Ref<HXModelContentNode>> nodes() const {
        if (Ref<HXDocumentNavigationModel> model = root->navigationModel()) return model->contentNodes();
        // Read only: the lessons in the book's order.
        std::vector<Ref<HXModelContentNode>> found;
        if (auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get()))
            top->enumerateSubtreeUsingBlock([&](HXModelNode* node, uint64_t, bool*) {
                if (auto* content = dynamic_cast<HXModelContentNode*>(node)) found.emplace_back(content);
            });
        return found;
    }
    HXWPStorage* storage(HXModelContentNode* node) const {
        node->willRead();
        return node->bodyStorageForPresentationType(node->paginatedPresentationType()).get();
    }
    // The lesson and the range (UTF-16 units) of a paragraph, or none.
    std::pair<Ref<HXModelContentNode>, OBRange> find(const std::string& paragraph) const {
        for (const Ref<HXModelContentNode>& node : nodes()) {
            auto known = _texts.find(node.get());
            if (known == _texts.end()) {
                HXWPStorage* s = storage(node.get());
                known = _texts.emplace(node.get(), s ? s->substringWithRange({0, s->length()}) : std::string()).first;
            }
            const std::string& text = known->second;
            if (const size_t at = text.find(paragraph); at != std::string::npos)
                return {node, {obUTF16Length(std::string_view(text).substr(0, at)), obUTF16Length(paragraph)}};
        }
        return {nullptr, OBInvalidRange};
    }
    // Where each paragraph starts, as a CFI of its lesson's body.
    std::string cfiOf(const std::string& paragraph) const {
        auto [node, range] = find(paragraph);
        if (!node) throw std::runtime_error("no paragraph \"" + paragraph + "\"");
        return node->cfiForRange_storageUID_includeFilename({range.location, 0}, node->nodeUniqueIDForInfo(storage(node.get())), false);
    }
    // A highlight of the paragraph (its text and contexts taken from the storage, as the reader makes one).
    Ref<HXCachedAnnotation> highlight(const std::string& paragraph) const {
        auto [node, range] = find(paragraph);
        if (!node) throw std::runtime_error("no paragraph \"" + paragraph + "\"");
        return controller->addAnnotationForStorage_range_contentNode_style_undoContext(storage(node.get()), range, node.get(), 3, {});
    }
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A textbook's spine items are named "p" and their number, which a CFI's first bracketed step then shows: the
// CFI of a lesson's body text names no storage of its own.
inline void nameSpineItemsAsTextbooksDo(const std::string& package) {
    const std::filesystem::path opf = std::filesystem::path(package) / "OPS/content.opf";
    std::string text = readFile(opf);
    for (size_t at = 0; (at = text.find("\" id=\"c", at)) != std::string::npos;) {
        const size_t end = text.find("ref\"", at);
        if (end == std::string::npos) break;
        text.replace(at, end + 4 - at, "\" id=\"p" + text.substr(at + 7, end - at - 7) + "\"");
        at += 7;
    }
    textbookfixture::writeFile(opf, text);
}

// A restructured book: its lessons are new ones (other identifiers, so other node GUIDs), and the annotations
// of the old lessons belong to no node until they are placed again.
inline void renumberLessons(const std::string& package) {
    for (const char* entry : {"OPS/toc.ncx", "OPS/additions.plist"}) {
        std::string text = readFile(std::filesystem::path(package) / entry);
        for (size_t at = 0; (at = text.find("{6E000000-", at)) != std::string::npos; at += 10) text.replace(at, 10, "{6E110000-");
        textbookfixture::writeFile(std::filesystem::path(package) / entry, text);
    }
}

// Writes the package of a version with the index of its paragraphs, and answers its path.
inline std::string writeIndexedPackage(const std::string& folder, const std::string& version, const Chapters& chapters,
                                       bool newLessons = false) {
    const std::string package = textbookfixture::write(packageOf(version, chapters), folder);
    nameSpineItemsAsTextbooksDo(package);
    if (newLessons) renumberLessons(package);
    std::vector<std::pair<std::string, std::string>> paragraphs;
    {
        Book probe(package, {}, false);
        for (const auto& chapter : chapters)
            for (const std::string& paragraph : chapter) paragraphs.emplace_back(paragraph, probe.cfiOf(paragraph));
    }
    textbookfixture::writeFile(std::filesystem::path(package) / kIndexEntry, indexDocument(paragraphs));
    return package;
}

}  // namespace hxlocatortest
