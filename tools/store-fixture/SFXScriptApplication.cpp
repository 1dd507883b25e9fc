#include "tools/store-fixture/SFXScriptApplication.h"

#include <array>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kStoreScript = R"JS(// The store's tabs, each rooted at a page the bag names, and what a store address shows.
App.onLaunch = function (options) {
    App.launches = (App.launches || 0) + 1;
    App.setTabs([
        {identifier: "featured", title: "Featured", root: {pageKey: "vyn-page-featured", title: "Featured"}},
        {identifier: "topcharts", title: "Top Charts", root: {pageKey: "vyn-page-charts", title: "Top Charts"}},
        {identifier: "purchased", title: "Purchased", root: {pageKey: "vyn-page-purchased", title: "Purchased"}},
        {identifier: "search", title: "Search", root: {pageKey: "vyn-page-search", title: "Search"}}
    ]);
};
App.onShowURL = function (url) {
    return {url: url, title: "Product"};
};
)JS";

// Scripts a client must survive: one that does not parse, one whose start throws, one that never ends.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kScripts{{
    {"store", kStoreScript},
    {"broken", "App.onLaunch = function (options) {"},
    {"throwing", "App.onLaunch = function (options) { throw new Error('no tabs today'); };"},
    {"endless", "App.onLaunch = function (options) { for (;;) {} };"},
}};

// The pages: bag key suffix and title.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPages{{
    {"featured", "Featured Books"},
    {"charts", "Top Charts"},
    {"purchased", "Purchased"},
    {"search", "Search the Store"},
}};

OBTestHTTPResponse page(std::string_view title) {
    OBTestHTTPResponse r = OBTestHTTPResponse::text("<!DOCTYPE html><html><head><title>" + std::string(title) +
                                                    "</title></head><body><h1 id=\"title\">" + std::string(title) +
                                                    "</h1></body></html>");
    r.contentType = "text/html; charset=utf-8";
    return r;
}

// Structured pages, as property lists: a list with a tall link row (shown in landscape only), a page of reviews,
// and a page with a navigation menu (places by addresses relative to it, two of them no web address).
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kStructuredPages{{
    {"structured", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>pageType</key><integer>0</integer><key>title</key><string>Staff Picks</string>
<key>protocol</key><dict><key>allowed-orientations</key><array><string>landscape-left</string><string>sideways</string>
<string>landscape-right</string></array></dict>
<key>sections</key><array><dict><key>title</key><string>This Week</string><key>items</key><array>
<dict><key>itemType</key><integer>3000</integer><key>title</key><string>The Reflowable Fixture</string>
<key>subtitle</key><string>A. Author</string><key>url</key><string>https://127.0.0.1/store/product-page?id=1001</string></dict>
<dict><key>itemType</key><integer>1</integer><key>title</key><string>Notes</string>
<key>url</key><string>javascript:alert(1)</string></dict>
</array></dict></array></dict></plist>)"},
    {"reviews", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>pageType</key><integer>2</integer><key>title</key><string>Reviews</string>
<key>sections</key><array><dict><key>items</key><array>
<dict><key>rating</key><integer>4</integer><key>title</key><string>Kept me up</string><key>body</key><string>Read it twice.</string></dict>
<dict><key>rating</key><integer>9</integer><key>title</key><string>Too many stars</string></dict>
</array></dict></array></dict></plist>)"},
    {"menu", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>pageType</key><integer>0</integer><key>title</key><string>Browse</string>
<key>navigationMenu</key><array>
<dict><key>title</key><string>Top Charts</string><key>url</key><string>charts</string></dict>
<dict><key>title</key><string>Notes</string><key>url</key><string>javascript:alert(1)</string></dict>
<dict><key>title</key><string>Staff Picks</string><key>url</key><string>structured</string><key>presentation</key><string>modal</string></dict>
<dict><key>title</key><string>Passwords</string><key>url</key><string>file:///etc/passwd</string></dict>
<dict><key>title</key><string>Featured</string><key>url</key><string>featured</string><key>presentation</key><string>overlay</string></dict>
</array>
<key>sections</key><array></array></dict></plist>)"},
}};

std::optional<OBTestHTTPResponse> structuredPage(std::string_view rest) {
    for (const auto& [name, plist] : kStructuredPages)
        if (rest == "page/" + std::string(name)) {
            OBTestHTTPResponse r = OBTestHTTPResponse::text(std::string(plist));
            r.contentType = "application/x-plist";
            return r;
        }
    return std::nullopt;
}

}  // namespace

OBTestHTTPResponse SFXScriptApplication::answer(const OBTestHTTPRequest& request) {
    const std::string_view rest = std::string_view(request.path).substr(prefix.size());
    if (rest == "metrics") return OBTestHTTPResponse::json(R"({"status":"ok"})");
    // Past what a client should take for a script: 5 MiB of comment.
    if (rest == "large.js") return OBTestHTTPResponse::text("//" + std::string(size_t(5) << 20, 'x'));
    for (const auto& [name, text] : kScripts)
        if (rest == std::string(name) + ".js") {
            OBTestHTTPResponse r = OBTestHTTPResponse::text(std::string(text));
            r.contentType = "text/javascript; charset=utf-8";
            return r;
        }
    for (const auto& [name, title] : kPages)
        if (rest == "page/" + std::string(name)) return page(title);
    if (std::optional<OBTestHTTPResponse> structured = structuredPage(rest)) return *structured;
    return OBTestHTTPResponse::text("not found", 404);
}

void SFXScriptApplication::addBagValues(OBDictionary& bag, const std::string& base) {
    bag.set("vyn-script-application", OBValue(base + std::string(prefix) + "store.js"));
    bag.set("metrics-url", OBValue(base + std::string(prefix) + "metrics"));
    for (const auto& [name, title] : kPages)
        bag.set("vyn-page-" + std::string(name), OBValue(base + std::string(prefix) + "page/" + std::string(name)));
    for (const auto& [name, plist] : kStructuredPages)
        bag.set("vyn-page-" + std::string(name), OBValue(base + std::string(prefix) + "page/" + std::string(name)));
}
