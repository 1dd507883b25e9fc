/*
 * Reads a book's contents, landmarks and page list into flat vectors, where a contents entry's
 * depth survives as its level. The EPUB 3 parser collects the nav elements and runs the first list
 * of each known type through NavReader, whose callback decides what is kept; the NCX parser walks
 * nested navPoints and then the page targets. Both send links through resolveLink, which tells a
 * link to drop from an entry that merely has none. Both also end with the document's text check,
 * so a result is returned whole or not at all.
 */
#include "app/reader/bookmodel/FLEpubNavigationDocument.h"

#include "app/reader/bookmodel/DXMinimalTemplateText.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"

#include <algorithm>
#include <functional>

namespace {

using X = FLEpubXMLDocument;
namespace NS = FLEpubNamespace;

const Ref<OBLog>& navigationLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "FLEpubNavigationDocument");
    return log;
}

// Resolves a link of the document; a remote link or one of no path keeps no href. A link that
// leaves the book is nothing (logged): its entry is dropped, as a chapter's such link is, and the
// rest of the book opens.
std::optional<std::string> resolveLink(const std::string& raw, const std::string& documentPath) {
    // The two empty results differ: an empty string keeps the entry as a heading without a link,
    // while nullopt makes the caller drop it.
    if (raw.empty()) return std::string();
    // The error stays local and is only logged, so a dropped entry doesn't leave an error with a
    // caller whose parse succeeds.
    Ref<OBError> error;
    auto resolved = FLEpubBookFolder::resolveHref(raw, documentPath, &error);
    if (!resolved) {
        navigationLog()->error("Dropping a contents entry: %@", error);
        return std::nullopt;
    }
    return !resolved->remote && !resolved->path.empty() ? resolved->full() : std::string();
}

void findNavs(const X::Node* node, std::vector<const X::Node*>& navs) {
    for (const X::Node* c : X::childElements(node)) {
        // A nav found is not searched further, so a nav nested in another is not listed on its
        // own.
        if (X::isElement(c, "nav")) navs.push_back(c);
        else findNavs(c, navs);
    }
}

// "epub:type"; a book that forgot to declare the prefix still says what it means.
std::string epubType(const X::Node* node) {
    std::string type = X::attribute(node, "type", NS::OPS);
    return type.empty() ? X::attribute(node, "epub:type") : type;
}

// Holds the document's path by reference, so the string must outlive the reader.
struct NavReader {
    const std::string& path;

    // Calls `take` for each entry of a list and its sublists, in reading order.
    bool walkList(const X::Node* list, int64_t level,
                  const std::function<bool(const X::Node* label, const std::string& href, int64_t level)>& take) {
        for (const X::Node* li : X::childElements(list)) {
            if (!X::isElement(li, "li")) continue;
            const X::Node* label = nullptr;
            const X::Node* sublist = nullptr;
            for (const X::Node* c : X::childElements(li)) {
                // The first a or span is the label and the first ol the sublist; later ones in the
                // same li are ignored.
                if (!label && (X::isElement(c, "a") || X::isElement(c, "span"))) label = c;
                if (!sublist && X::isElement(c, "ol")) sublist = c;
            }
            if (label)
                if (std::optional<std::string> href = resolveLink(X::attribute(label, "href"), path))
                    if (!take(label, *href, level)) return false;
            // The sublist is walked even when the li has no label or its link was dropped, so its
            // entries stay, one level deeper than the missing parent. At level 64 the minimum
            // keeps deeper entries at 64 instead of cutting them off.
            if (sublist && !walkList(sublist, std::min(level + 1, FLEpubNavigationDocument::kMaxLevel), take))
                return false;
        }
        return true;
    }
};

}  // namespace

std::optional<FLEpubNavigationDocument> FLEpubNavigationDocument::parseNavigationDocument(
    const FLEpubBookFolder& folder, const std::string& path, Ref<OBError>* outError) {
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(path, outError);
    if (!document) return std::nullopt;
    std::vector<const X::Node*> navs;
    findNavs(document->root(), navs);

    FLEpubNavigationDocument result;
    NavReader reader{path};
    bool sawToc = false, sawLandmarks = false, sawPages = false;
    for (const X::Node* nav : navs) {
        const std::string type = epubType(nav);
        const X::Node* list = X::firstChild(nav, "ol");
        // A nav without a list is passed over before its type is marked as seen, so a later nav of
        // that type can still be used.
        if (!list) continue;
        bool ok = true;
        if (type == "toc" && !sawToc) {
            sawToc = true;
            ok = reader.walkList(list, 0, [&](const X::Node* label, const std::string& href, int64_t level) {
                // Contents entries are kept with an empty href too, since a heading groups the
                // entries below it; landmarks and page targets without one have nowhere to go and
                // are left out.
                result.toc.push_back({X::collapsedText(label), X::innerXML(label), href, level});
                return true;
            });
        } else if (type == "landmarks" && !sawLandmarks) {
            sawLandmarks = true;
            ok = reader.walkList(list, 0, [&](const X::Node* label, const std::string& href, int64_t) {
                std::string kind = epubType(label);
                if (!href.empty()) result.landmarks.push_back({kind, X::collapsedText(label), href});
                return true;
            });
        } else if (type == "page-list" && !sawPages) {
            sawPages = true;
            ok = reader.walkList(list, 0, [&](const X::Node* label, const std::string& href, int64_t) {
                if (!href.empty()) result.pageList.push_back({X::collapsedText(label), href});
                return true;
            });
        }
        if (!ok) return std::nullopt;
    }
    // The check comes after the lists are built, when the labels have been read, and a failure
    // discards them all.
    if (!document->checkTextReads(outError)) return std::nullopt;
    return result;
}

std::optional<FLEpubNavigationDocument> FLEpubNavigationDocument::parseNCX(const FLEpubBookFolder& folder,
                                                                          const std::string& path,
                                                                          Ref<OBError>* outError) {
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(path, outError);
    if (!document) return std::nullopt;
    FLEpubNavigationDocument result;
    auto label = [](const X::Node* point) {
        return X::collapsedText(X::firstChild(X::firstChild(point, "navLabel"), "text"));
    };
    auto source = [&](const X::Node* point) {
        return resolveLink(X::attribute(X::firstChild(point, "content"), "src"), path);
    };
    // A std::function, because the lambda calls itself by name to go down into nested navPoints.
    std::function<bool(const X::Node*, int64_t)> walk = [&](const X::Node* parent, int64_t level) {
        for (const X::Node* point : X::childElements(parent)) {
            if (!X::isElement(point, "navPoint")) continue;
            if (std::optional<std::string> href = source(point)) {
                std::string title = label(point);
                // An NCX label is taken as plain text, so its HTML form has to be escaped: "A & B"
                // must not reach a reader of markup with a bare ampersand.
                result.toc.push_back({title, dxEscapeForHTML(title), *href, level});
            }
            // Runs outside the link test, so the children of a dropped navPoint are still read, at
            // the level they would have had.
            if (!walk(point, std::min(level + 1, kMaxLevel))) return false;
        }
        return true;
    };
    const X::Node* root = document->root();
    if (!walk(X::firstChild(root, "navMap"), 0)) return std::nullopt;
    for (const X::Node* target : X::childElements(X::firstChild(root, "pageList"))) {
        if (!X::isElement(target, "pageTarget")) continue;
        std::optional<std::string> href = source(target);
        // A dropped link and an empty one end the same way here: a printed page needs a target.
        if (!href || href->empty()) continue;
        std::string name = label(target);
        // A page target without label text takes its name from the value attribute.
        if (name.empty()) name = X::attribute(target, "value");
        result.pageList.push_back({name, *href});
    }
    if (!document->checkTextReads(outError)) return std::nullopt;
    return result;
}
