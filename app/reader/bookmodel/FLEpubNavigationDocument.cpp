#include "app/reader/bookmodel/FLEpubNavigationDocument.h"

#include "app/reader/bookmodel/DXMinimalTemplateText.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"

#include <algorithm>
#include <functional>

namespace {

using X = FLEpubXMLDocument;
namespace NS = FLEpubNamespace;

// Resolves a link of the document; a remote link or one of no path is kept out.
bool resolveLink(const std::string& raw, const std::string& documentPath, std::string& href, Ref<OBError>* outError) {
    href.clear();
    if (raw.empty()) return true;
    auto resolved = FLEpubBookFolder::resolveHref(raw, documentPath, outError);
    if (!resolved) return false;
    if (!resolved->remote && !resolved->path.empty()) href = resolved->full();
    return true;
}

void findNavs(const X::Node* node, std::vector<const X::Node*>& navs) {
    for (const X::Node* c : X::childElements(node)) {
        if (X::isElement(c, "nav")) navs.push_back(c);
        else findNavs(c, navs);
    }
}

// "epub:type"; a book that forgot to declare the prefix still says what it means.
std::string epubType(const X::Node* node) {
    std::string type = X::attribute(node, "type", NS::OPS);
    return type.empty() ? X::attribute(node, "epub:type") : type;
}

struct NavReader {
    const std::string& path;
    Ref<OBError>* outError;

    // Calls `take` for each entry of a list and its sublists, in reading order.
    bool walkList(const X::Node* list, int64_t level,
                  const std::function<bool(const X::Node* label, const std::string& href, int64_t level)>& take) {
        for (const X::Node* li : X::childElements(list)) {
            if (!X::isElement(li, "li")) continue;
            const X::Node* label = nullptr;
            const X::Node* sublist = nullptr;
            for (const X::Node* c : X::childElements(li)) {
                if (!label && (X::isElement(c, "a") || X::isElement(c, "span"))) label = c;
                if (!sublist && X::isElement(c, "ol")) sublist = c;
            }
            if (label) {
                std::string href;
                if (!resolveLink(X::attribute(label, "href"), path, href, outError)) return false;
                if (!take(label, href, level)) return false;
            }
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
    NavReader reader{path, outError};
    bool sawToc = false, sawLandmarks = false, sawPages = false;
    for (const X::Node* nav : navs) {
        const std::string type = epubType(nav);
        const X::Node* list = X::firstChild(nav, "ol");
        if (!list) continue;
        bool ok = true;
        if (type == "toc" && !sawToc) {
            sawToc = true;
            ok = reader.walkList(list, 0, [&](const X::Node* label, const std::string& href, int64_t level) {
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
    auto source = [&](const X::Node* point, std::string& href) {
        return resolveLink(X::attribute(X::firstChild(point, "content"), "src"), path, href, outError);
    };
    std::function<bool(const X::Node*, int64_t)> walk = [&](const X::Node* parent, int64_t level) {
        for (const X::Node* point : X::childElements(parent)) {
            if (!X::isElement(point, "navPoint")) continue;
            std::string href;
            if (!source(point, href)) return false;
            std::string title = label(point);
            result.toc.push_back({title, dxEscapeForHTML(title), href, level});
            if (!walk(point, std::min(level + 1, kMaxLevel))) return false;
        }
        return true;
    };
    const X::Node* root = document->root();
    if (!walk(X::firstChild(root, "navMap"), 0)) return std::nullopt;
    for (const X::Node* target : X::childElements(X::firstChild(root, "pageList"))) {
        if (!X::isElement(target, "pageTarget")) continue;
        std::string href;
        if (!source(target, href)) return std::nullopt;
        std::string name = label(target);
        if (name.empty()) name = X::attribute(target, "value");
        if (!href.empty()) result.pageList.push_back({name, href});
    }
    if (!document->checkTextReads(outError)) return std::nullopt;
    return result;
}
