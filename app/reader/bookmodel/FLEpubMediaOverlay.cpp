/*
 * Flattens a SMIL document into a list of clips, depth first, so that they stand in document
 * order. parse reads the XML through the book folder, walks down from the body and makes one clip
 * of a par whose text points at a fragment in the book, resolving hrefs against the overlay's own
 * path. clockValue, which needs no document, turns the clip times into seconds. A text or audio
 * href that can't be resolved stops the walk, and parse then returns nothing rather than a partial
 * list.
 */
#include "app/reader/bookmodel/FLEpubMediaOverlay.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace {

using X = FLEpubXMLDocument;

std::optional<double> number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so it has to have reached the end:
    // "12x" is no number rather than 12. Negative values are turned down too.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<double> FLEpubMediaOverlay::clockValue(std::string_view text) {
    text = trimmed(text);
    // Timecounts with a unit.
    static const std::pair<std::string_view, double> units[] = {{"ms", 0.001}, {"min", 60}, {"h", 3600}, {"s", 1}};
    // "ms" has to be tried before "s": "250ms" ends in both, and taking off just the "s" would
    // leave "250m", which is no number. As "ms" it gives 250 × 0.001 = 0.25.
    for (const auto& [suffix, scale] : units) {
        if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
            auto n = number(text.substr(0, text.size() - suffix.size()));
            return n ? std::optional<double>(*n * scale) : std::nullopt;
        }
    }
    // Full and partial clock values: [[hh:]mm:]ss[.fraction]; minutes and seconds below 60.
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() > 3) return std::nullopt;
    double total = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const bool last = i + 1 == fields.size();
        auto n = number(fields[i]);
        if (!n || (!last && fields[i].find('.') != std::string_view::npos)) return std::nullopt;
        // The leading field has no upper bound: "90:00" is 5400 seconds, while "1:60" is refused.
        if (fields.size() > 1 && i > 0 && *n >= 60) return std::nullopt;
        // Each further field moves the sum up by 60, so "0:01:02.5" runs through 0, 1 and 62.5.
        total = total * 60 + *n;
    }
    return total;
}

std::optional<FLEpubMediaOverlay> FLEpubMediaOverlay::parse(const FLEpubBookFolder& folder, const std::string& path,
                                                           Ref<OBError>* outError) {
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(path, outError);
    if (!document) return std::nullopt;
    FLEpubMediaOverlay overlay;
    auto resolve = [&](const std::string& raw, FLEpubHref& href) {
        auto resolved = FLEpubBookFolder::resolveHref(raw, path, outError);
        if (!resolved) return false;
        href = *resolved;
        return true;
    };
    std::function<bool(const X::Node*)> walk = [&](const X::Node* node) {
        for (const X::Node* c : X::childElements(node)) {
            // Any element but a par is a container to go down into; a par's own children are not
            // walked.
            if (!X::isElement(c, "par")) {
                if (!walk(c)) return false;
                continue;
            }
            const X::Node* text = X::firstChild(c, "text");
            const X::Node* audio = X::firstChild(c, "audio");
            FLEpubHref textHref, audioHref;
            if (!text || !resolve(X::attribute(text, "src"), textHref)) {
                // A par without a text is skipped, but one whose text doesn't resolve fails the
                // whole overlay.
                if (text) return false;
                continue;
            }
            if (audio && !resolve(X::attribute(audio, "src"), audioHref)) return false;
            if (textHref.remote || textHref.fragment.empty()) continue;
            FLEpubMediaOverlayClip clip{textHref.path, textHref.fragment, audio ? audioHref.path : std::string()};
            // Text that is no clock value, the empty string included, counts as 0, which for
            // clipEnd means the audio's end.
            clip.clipBegin = clockValue(X::attribute(audio, "clipBegin")).value_or(0);
            clip.clipEnd = clockValue(X::attribute(audio, "clipEnd")).value_or(0);
            overlay.clips.push_back(std::move(clip));
        }
        return true;
    };
    if (!walk(X::firstChild(document->root(), "body"))) return std::nullopt;
    return overlay;
}
