/*
 * Sorts a textbook link by the scheme of its parsed URL and then by the shape of its fragment. The
 * URL is parsed when the link is made, and the questions about its kind work from that URL, not
 * from the target text. The scheme decides whether a fragment is handed on as a package fragment
 * or an app fragment, and each page, chapter or custom test reads just the one that concerns it. A
 * value the link does not have comes back as nullopt or OBNotFound.
 */
#include "HXModelLink.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(HXModelLink);

namespace {
// For a string of nothing but spaces the forward search stops at the end and the backward one at
// the start, so begin is not below end and the result is empty.
std::string trimmed(const std::string& s) {
    // The parameter is unsigned char because isspace is undefined for negative values, which a
    // plain char can hold in non-ASCII text.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(s.begin(), s.end(), space);
    auto end = std::find_if_not(s.rbegin(), s.rend(), space).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// substr cuts the length to what is there, so a string shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether the fragment, trimmed, is a call of the function: "name(" … ")".
bool isFunction(const std::optional<std::string>& fragment, std::string_view name) {
    if (!fragment) return false;
    const std::string t = trimmed(*fragment);
    // The opening parenthesis is part of the prefix, so "chapterguid(X)" does not pass as
    // "chapter". Empty parentheses do pass: "page()" is a call of "page".
    return startsWith(t, std::string(name) + "(") && t.size() > name.size() + 1 && t.back() == ')';
}

// The text between "name(" and the final ")"; none when it would be empty.
std::optional<std::string> functionParameter(const std::optional<std::string>& fragment, std::string_view name) {
    if (!isFunction(fragment, name)) return std::nullopt;
    const std::string t = trimmed(*fragment);
    const size_t k = name.size();
    // Two characters beyond the name are just the parentheses: "chapter()" has 9, which is 7 + 2,
    // and yields none.
    if (t.size() <= k + 2) return std::nullopt;
    // For "chapterguid(AB-12)" k is 11 and the size 18, so 5 characters are taken from position
    // 12: "AB-12".
    return t.substr(k + 1, t.size() - k - 2);
}

// Joins the half-open range [from, to) with slashes; from equal to to gives an empty string.
std::string joined(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i > from ? "/" : "") + parts[i];
    return out;
}
}  // namespace

HXModelLink::HXModelLink(std::string target, RVPObjectContext* context)
    : RVPObject(context), _target(std::move(target)), _url(OBURL::URLWithString(_target)) {}

// Replaces the target and the URL together, so that the kind tests answer for the new target.
HXModelLink* HXModelLink::initWithTarget_context(std::string target, RVPObjectContext* context) {
    setContext(context);
    _target = std::move(target);
    _url = OBURL::URLWithString(_target);
    return this;
}

Ref<HXModelLink> HXModelLink::makeWithTarget_context(std::string target, RVPObjectContext* context) {
    return adopt(new HXModelLink(std::move(target), context));
}

Ref<HXModelLink> HXModelLink::makeWithPath_fragment_context(std::string_view path, const std::string* fragment,
                                                            RVPObjectContext* context) {
    auto components = OBURLComponents::make();
    components->setScheme("opub");
    components->setPath(path);
    // The fragment is appended by hand after the components have built the string, so it goes in
    // exactly as given. A null fragment adds nothing, while an empty one still leaves a trailing
    // "#".
    std::string target = components->string().value_or("");
    if (fragment) target += obStringWithFormat("#%s", fragment->c_str());
    return makeWithTarget_context(std::move(target), context);
}

Ref<HXModelLink> HXModelLink::modelLinkWithChapterGUID_context(std::string_view guid, RVPObjectContext* context) {
    // An empty GUID would give "chapterguid()", which counts as a chapter GUID link but has no
    // GUID to read.
    if (guid.empty()) return {};
    return makeWithTarget_context(obStringWithFormat("folians:///#chapterguid(%s)", std::string(guid).c_str()), context);
}

void HXModelLink::setTarget(std::string target) {
    willModify();
    _target = std::move(target);
}

// Lowercased so that "OPUB:" and "opub:" are the same scheme to the callers. None when there is no
// URL or the URL has no scheme.
std::optional<std::string> HXModelLink::lowercaseScheme() const {
    if (!_url) return std::nullopt;
    auto scheme = _url->scheme();
    if (!scheme) return std::nullopt;
    std::string lower = *scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// A link without a URL or a scheme counts as a package link, which is how "chapter1.xhtml#p12" is
// taken as a place in the book.
bool HXModelLink::targetIsOrivanePub() const {
    auto scheme = lowercaseScheme();
    return !scheme || scheme->empty() || *scheme == "opub";
}

bool HXModelLink::targetIsFolians() const { return lowercaseScheme() == "folians"; }

std::optional<std::string> HXModelLink::docPath() const {
    if (!_url || !targetIsOrivanePub()) return std::nullopt;
    return _url->path();
}

// Uses the URL without a check, so callers must first have got a path from docPath. The first
// component is the root "/", so four is the least that holds the three parts of the document id.
std::optional<std::vector<std::string>> HXModelLink::absolutePathComponents(const char* method) const {
    auto components = _url->pathComponents();
    if (components.size() < 4) {
        RVU_ASSERT_FAILURE(method, "OrivanePub URL lacks isbn/uniq/vers at %s", _url->absoluteString().c_str());
        return std::nullopt;
    }
    return components;
}

std::optional<std::string> HXModelLink::docId() const {
    // A relative path carries no document id; that is normal and returns none without a report.
    auto path = docPath();
    if (!path || !startsWith(*path, "/")) return std::nullopt;
    auto parts = absolutePathComponents("-[HXModelLink docId]");
    // The components of "/0/0/0/OPS/chapter1.xhtml" are "/", "0", "0", "0", "OPS" and
    // "chapter1.xhtml"; entries 1 to 3 give "0/0/0".
    return parts ? std::optional(joined(*parts, 1, 4)) : std::nullopt;
}

std::optional<std::string> HXModelLink::docRelativePath() const {
    auto path = docPath();
    if (!path) return std::nullopt;
    if (!startsWith(*path, "/")) return path;
    auto parts = absolutePathComponents("-[HXModelLink docRelativePath]");
    // Everything after the id, "OPS/chapter1.xhtml" in the same example. A path that ends with the
    // id gives an empty string, not none.
    return parts ? std::optional(joined(*parts, 4, parts->size())) : std::nullopt;
}

std::optional<std::string> HXModelLink::fragment() const {
    // Links of other schemes, such as http, report no fragment even when their URL has one.
    if (!_url || !(targetIsOrivanePub() || targetIsFolians())) return std::nullopt;
    return _url->fragment();
}

std::optional<std::string> HXModelLink::packageFragment() const {
    return targetIsOrivanePub() ? fragment() : std::nullopt;
}
std::optional<std::string> HXModelLink::appFragment() const {
    return targetIsFolians() ? fragment() : std::nullopt;
}

bool HXModelLink::isRelative() const {
    if (!_url) return true;
    // A URL resolved against a base differs from its own relative string; one without a base is
    // still relative if its path does not start at the root.
    return _url->relativeString() != _url->absoluteString() || !startsWith(_url->path(), "/");
}

bool HXModelLink::isPageLink() const { return isFunction(appFragment(), "page"); }
bool HXModelLink::isChapterLink() const { return isFunction(appFragment(), "chapter"); }
bool HXModelLink::isChapterGuidLink() const { return isFunction(appFragment(), "chapterguid"); }

std::optional<std::string> HXModelLink::pageNumberString() const {
    if (!isPageLink()) return std::nullopt;
    const std::string t = trimmed(*appFragment());
    // "page(xii)" has 9 characters, so 3 are taken from position 5. Unlike the chapter getters,
    // "page()" gives an empty string here and not none.
    return t.substr(5, t.size() - 6);  // between "page(" and the final ")"
}
std::optional<std::string> HXModelLink::chapterString() const { return functionParameter(appFragment(), "chapter"); }
std::optional<std::string> HXModelLink::chapterGuidString() const {
    return functionParameter(appFragment(), "chapterguid");
}

// The custom page prefix begins with this shorter one, so a custom page link is also custom and
// therefore not ordinary.
bool HXModelLink::isCustom() const {
    auto f = packageFragment();
    return f && startsWith(*f, "x-orivane-");
}
bool HXModelLink::isCustomPage() const {
    auto f = packageFragment();
    return f && startsWith(*f, HXModelLinkCustomPagePrefix);
}
bool HXModelLink::isDynamic() const {
    auto f = packageFragment();
    return f && startsWith(*f, "xpointer");
}

uint64_t HXModelLink::customPageIndex() const {
    if (!isCustomPage()) return OBNotFound;
    const std::string digits = packageFragment()->substr(HXModelLinkCustomPagePrefix.size());
    if (digits.empty()) return OBNotFound;
    uint64_t value = 0;
    for (char c : digits) {
        // Signs, spaces and trailing letters reject the whole number; no leading part of it is
        // used.
        if (c < '0' || c > '9') return OBNotFound;
        const uint64_t d = uint64_t(c - '0');
        // Tested before multiplying so the value cannot wrap. With OBNotFound at
        // 9223372036854775807, the digits ending in 806 are accepted and those ending in 807 are
        // refused, so a parsed index never equals OBNotFound.
        if (value > (OBNotFound - 1 - d) / 10) return OBNotFound;  // past the largest index
        value = value * 10 + d;
    }
    return value;
}

std::string HXModelLink::description() const {
    // The page is added only once an index has been cached, and is shown zero-based as stored.
    const std::string page = _cachedAbsolutePageIndex != OBNotFound
                                 ? obStringWithFormat(" @p%lu", static_cast<unsigned long>(_cachedAbsolutePageIndex))
                                 : std::string();
    return obStringWithFormat("<link:%s%s>", _target.c_str(), page.c_str());
}

// The factory makes a link with an empty target and no context; the registered initializer then
// fills both in on that same object.
void HXModelLink::obRegister(OBRegistry& r) {
    r.def<HXModelLink, RVPObject>("HXModelLink")
        .factory([] { return Ref<OBObject>(adopt(new HXModelLink(std::string(), nullptr))); })
        .function("initWithTarget:context:", +[](OBObject* self, OBSel, std::string target, OBObject* context) -> OBObject* {
            return static_cast<HXModelLink*>(self)->initWithTarget_context(std::move(target), dynamic_cast<RVPObjectContext*>(context));
        })
        .ivar("_target", &HXModelLink::_target)
        .ivar("_cachedAbsolutePageIndex", &HXModelLink::_cachedAbsolutePageIndex)
        .exposed("target", &HXModelLink::target)
        .exposed("cachedAbsolutePageIndex", &HXModelLink::cachedAbsolutePageIndex)
        .exposed("isPageLink", &HXModelLink::isPageLink)
        .exposed("isChapterLink", &HXModelLink::isChapterLink)
        .exposed("isChapterGuidLink", &HXModelLink::isChapterGuidLink)
        .exposed("isCustomPage", &HXModelLink::isCustomPage)
        .exposed("isDynamic", &HXModelLink::isDynamic)
        .exposed("isOrdinary", &HXModelLink::isOrdinary)
        .exposed("targetIsOrivanePub", &HXModelLink::targetIsOrivanePub)
        .exposed("targetIsFolians", &HXModelLink::targetIsFolians);
}
