/*
 * Walks parsed content documents to answer two questions. The page size comes from a depth-first
 * search of the head for a viewport `meta`, whose content text is scanned once for each dimension.
 * The link CFIs come from a recursive walk that carries the steps from the root to the current
 * element and appends them to the document's own path.
 */
#include "app/reader/bookmodel/FLEpubContentDocument.h"

#include "app/reader/bookmodel/FLEpubCFI.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace {

using X = FLEpubXMLDocument;

// "width=1200, height=800" (also ";" or blanks between, "px" after the numbers).
std::optional<int64_t> viewportValue(std::string_view content, std::string_view key) {
    size_t at = 0;
    while ((at = content.find(key, at)) != std::string_view::npos) {
        // A key inside a longer word is passed over: "width" in "xwidth=5" follows a letter and
        // does not count.
        bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(content[at - 1]));
        size_t p = at + key.size();
        while (p < content.size() && content[p] == ' ') ++p;
        if (starts && p < content.size() && content[p] == '=') {
            ++p;
            while (p < content.size() && content[p] == ' ') ++p;
            double value = 0;
            auto [end, ec] = std::from_chars(content.data() + p, content.data() + content.size(), value);
            // Parsing stops at the first character that is not part of the number, so "1200px"
            // gives 1200, and a fraction is cut off. The range test also turns away infinity and
            // NaN, which from_chars accepts, before the cast to an integer.
            if (ec == std::errc() && end != content.data() + p && value >= 1 && value < 1e6) return int64_t(value);
            return std::nullopt;
        }
        at = p;
    }
    return std::nullopt;
}

void findViewport(const X::Node* node, std::optional<FLEpubViewportSize>& size) {
    for (const X::Node* c : X::childElements(node)) {
        if (size) return;
        if (X::isElement(c, "meta") && X::attribute(c, "name") == "viewport") {
            std::string content = X::attribute(c, "content");
            auto w = viewportValue(content, "width"), h = viewportValue(content, "height");
            // A viewport lacking either dimension is passed over and the search goes on, so the
            // first complete one wins.
            if (w && h) size = FLEpubViewportSize{*w, *h};
            continue;
        }
        findViewport(c, size);
    }
}

}  // namespace

std::optional<FLEpubViewportSize> FLEpubContentDocument::viewportSize(const FLEpubXMLDocument& document) {
    std::optional<FLEpubViewportSize> size;
    findViewport(X::firstChild(document.root(), "head"), size);
    return size;
}

std::vector<std::pair<std::string, std::string>> FLEpubContentDocument::linkElementCFIs(
    const FLEpubXMLDocument& document, int64_t spineStep, int64_t ordinal, const std::string& idref) {
    std::vector<std::pair<std::string, std::string>> result;
    const FLEpubCFIPath base = FLEpubCFI::documentPath(spineStep, ordinal, idref);
    // Answers whether the subtree holds a link; records the elements with ids on the way.
    std::function<bool(const X::Node*, std::vector<FLEpubCFIStep>&)> walk = [&](const X::Node* node,
                                                                                std::vector<FLEpubCFIStep>& steps) {
        bool containsLink = X::isElement(node, "a") && X::hasAttribute(node, "href");
        // Descendants are appended from here on. An index is kept, not an iterator, because the
        // vector may reallocate as it grows.
        const size_t recordAt = result.size();
        for (const X::Node* child : X::childElements(node)) {
            // With no steps yet, the child is directly below the root, and its step is the one
            // that must carry the "!" into the document.
            steps.push_back({2 * X::elementIndex(child), X::attribute(child, "id"), steps.empty()});
            // The recursive call must stay on the left of "||": on the right, the first link found
            // would stop later siblings from being walked and recorded.
            containsLink = walk(child, steps) || containsLink;
            steps.pop_back();
        }
        const std::string id = X::attribute(node, "id");
        // The root has no steps of its own and is left out even when it has an id.
        if (containsLink && !id.empty() && !steps.empty()) {
            FLEpubCFIPath path = base;
            path.steps.insert(path.steps.end(), steps.begin(), steps.end());
            FLEpubCFI cfi;
            cfi.path = std::move(path);
            // Parents before the elements inside them.
            result.insert(result.begin() + std::ptrdiff_t(recordAt), {cfi.string(), id});
        }
        return containsLink;
    };
    std::vector<FLEpubCFIStep> steps;
    walk(document.root(), steps);
    return result;
}
