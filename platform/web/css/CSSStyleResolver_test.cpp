/*
 * Runs small XHTML pages through the cascade and compares the values read back with the expected
 * ones. Each test builds a document from style text and body markup, makes a resolver from it and
 * a set of sources, and reads computed values, font objects or sheets. Styles are worked out from
 * the root down, since each one needs its parent's. The import tests supply sheets from callbacks
 * that count requests by absolute URL, so they check how much was loaded as well as which rule
 * won.
 */
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include <gtest/gtest.h>
#include <map>

namespace {

Ref<DOMDocument> page(const std::string& head, const std::string& body) {
    std::string text = "<html xmlns='http://www.w3.org/1999/xhtml'><head>" + head + "</head><body>" + body + "</body></html>";
    return DOMDocumentBuilder::documentWithData(OBData::fromString(text), "application/xhtml+xml",
                                                OBURL::URLWithString("book://b/OEBPS/c.xhtml"), nullptr);
}

// The computed value along the element's ancestors, the way layout asks for it.
std::string computed(CSSStyleResolver* resolver, DOMElement* element, const std::string& property) {
    std::vector<DOMElement*> chain;
    // Inserting at the front turns the walk up through the parents into an order from the root
    // down.
    for (DOMElement* e = element; e; e = e->parentElement()) chain.insert(chain.begin(), e);
    std::optional<ComputedStyle> style;
    // The pointer passed in refers to the style already held here. styleFor returns its result
    // before the assignment replaces that style, so the parent is still intact while it is being
    // read.
    for (DOMElement* e : chain) style = resolver->styleFor(e, style ? &*style : nullptr);
    // The chain holds at least the element itself, so a style is present here as long as element
    // is not null.
    return style->value(property);
}

}  // namespace

// The rules overlap on purpose, so each paragraph settles one contest between origins,
// specificities or importance. Selectors such as .imp match several elements and querySelector
// gives the first in document order, so moving a paragraph can change which contest a case tests.
TEST(CSSStyleResolver, CascadeOrdersOriginsSpecificityAndImportance) {
    auto doc = page("<style>p { color: red } .c { color: green } #i { color: blue } p.c { margin-left: 2em }"
                    " .imp { color: teal !important } div > p { font-size: 20px } span { font-size: 50% }"
                    " .user { color: olive } .uimp { color: navy }</style>",
                    "<div><p id='i' class='c'>a</p><p class='c'>b<span>s</span></p><p style='color: gray'>c</p>"
                    "<p class='imp' style='color: gray'>d</p><p class='user'>e</p><p class='uimp' style='color: gray'>f</p>"
                    "<p style='color: gray !important' class='imp'>g</p><h1 style='font-size: inherit'>h</h1></div>");
    CSSStyleResolverSources sources;
    // The user's p { color: silver } matches every paragraph but never shows, because the author's
    // p { color: red } already beats it. The same words with !important, as on .uimp, outrank both
    // the author's navy and the style attribute's gray.
    sources.userSheet = ".user { color: maroon } .uimp { color: purple !important } p { color: silver }";
    auto resolver = CSSStyleResolver::make(doc.get(), sources);
    auto el = [&](const char* selector) { return doc->querySelector(selector).get(); };
    struct Case { const char* selector; const char* property; const char* expected; };
    // The lengths build on each other: div > p sets 20px, so margin-left: 2em gives 2 × 20 = 40px,
    // and the span's 50% of its parent's 20px gives 10px. The h1 inherits the 16px of its div,
    // where the default 2em would have given 32px.
    const Case cases[] = {
        {"#i", "color", "blue"},                 // id over class over tag
        {"p.c:not(#i)", "color", "green"},
        {"p.c:not(#i)", "margin-left", "40px"},  // ems of the element's own font (20px)
        {"p.c:not(#i)", "font-size", "20px"},
        {"span", "font-size", "10px"},           // percentages of the parent's size
        {"p[style='color: gray']", "color", "gray"},  // style attribute over rules
        {".imp", "color", "teal"},               // author !important over the style attribute
        {".user", "color", "olive"},             // author over user
        {".uimp", "color", "purple"},            // user !important over everything but UA !important
        {"p[style*=important]", "color", "gray"},
        {"h1", "font-size", "16px"},             // inherit beats the UA's 2em
        {"h1", "font-weight", "bold"},
        {"body", "margin-top", "8px"},
        {"head", "display", "none"},
        {"span", "display", "inline"},
    };
    for (const auto& c : cases) EXPECT_EQ(computed(resolver.get(), el(c.selector), c.property), c.expected) << c.selector;
}

// Values are read back in computed form: a prefixed property answers under another prefix,
// -webkit-auto comes back as start, and display: flex on the nav comes back as block.
TEST(CSSStyleResolver, ComputedValuesAliasesAndTextZoom) {
    auto doc = page("<style>body { -epub-writing-mode: vertical-rl; text-align: -webkit-auto; font: 12pt/1.5 \"Hiragino Mincho\", serif }"
                    " nav { display: flex } em { float: left; line-height: 30px }</style>",
                    "<nav><em>x</em></nav>");
    CSSStyleResolverSources sources;
    // Text zoom scales the px line height as well as the font size: 30px on the em element reads
    // back as 60px.
    sources.textZoom = 2;
    auto resolver = CSSStyleResolver::make(doc.get(), sources);
    EXPECT_EQ(computed(resolver.get(), doc->body(), "-webkit-writing-mode"), "vertical-rl");
    EXPECT_EQ(computed(resolver.get(), doc->body(), "text-align"), "start");
    EXPECT_EQ(computed(resolver.get(), doc->body(), "font-size"), "32px");  // 12pt = 16px, zoomed twice
    EXPECT_EQ(computed(resolver.get(), doc->body(), "font-family"), "\"Hiragino Mincho\", serif");
    auto* em = doc->querySelector("em").get();
    EXPECT_EQ(computed(resolver.get(), em, "display"), "block");  // floats are blocks
    EXPECT_EQ(computed(resolver.get(), em, "line-height"), "60px");
    EXPECT_EQ(computed(resolver.get(), em, "font-size"), "32px");  // inherited as computed, not zoomed again
    EXPECT_EQ(computed(resolver.get(), doc->querySelector("nav").get(), "display"), "block");
}

// Lengths given in px are zoomed where they are given; levels that inherit them zoom them no more.
TEST(CSSStyleResolver, InheritedLengthsAreZoomedOnce) {
    auto doc = page("<style>body { line-height: 20px; text-indent: 10px; letter-spacing: 2px }"
                    " .half { zoom: 0.5 } .twice { zoom: 2 } .inh { line-height: inherit }</style>",
                    "<ul><li><span id='a'>a</span></li></ul>"
                    "<div class='half'><div><p id='b'>b</p><p id='c' class='twice'>c</p></div></div>"
                    "<div class='half'><div><p id='d' class='inh'>d</p></div></div>");
    CSSStyleResolverSources sources;
    // With a text zoom of 1.5 the body's 20px line becomes 30px, and under zoom: 0.5 it becomes 20
    // × 1.5 × 0.5 = 15px. Applying either factor again at a descendant would show at once as
    // another number.
    sources.textZoom = 1.5;
    auto resolver = CSSStyleResolver::make(doc.get(), sources);
    struct Case { const char* selector; const char* property; const char* expected; };
    // Letter spacing follows the element's zoom but not the text zoom: 2px × 0.5 = 1px in #b,
    // where text zoom too would give 1.5px. In #c the zooms cancel out, 0.5 × 2 = 1, which brings
    // the line back to 30px.
    const Case cases[] = {
        {"body", "line-height", "30px"},  // text zoom, where the length is given
        {"#a", "line-height", "30px"},    // three levels down, not zoomed again
        {"#a", "text-indent", "10px"},  // text zoom leaves indents
        {".half", "line-height", "15px"},  // the element's own zoom, once
        {"#b", "line-height", "15px"},
        {"#b", "letter-spacing", "1px"},
        {"#c", "line-height", "30px"},     // zooms multiply: 0.5 × 2
        {"#d", "line-height", "15px"},     // an explicit inherit takes the parent's value the same way
    };
    for (const auto& c : cases)
        EXPECT_EQ(computed(resolver.get(), doc->querySelector(c.selector).get(), c.property), c.expected)
            << c.selector << " " << c.property;
}

// Font-family lists are interned: rules that name one list give every style the same object.
TEST(CSSStyleResolver, FontFamilyListsAreInterned) {
    auto doc = page("<style>p { font-family: \"DejaVu Sans\", serif } .x { font-family: \"DejaVu Sans\", serif }"
                    " .y { font-family: monospace }</style>",
                    "<p>a</p><div class='x'>b</div><div class='y'>c</div>");
    auto resolver = CSSStyleResolver::make(doc.get(), {});
    const ComputedStyle html = resolver->styleFor(doc->documentElement(), nullptr);
    const ComputedStyle body = resolver->styleFor(doc->body(), &html);
    // Every element here is given the body's style as its parent, which holds because p and both
    // divs are direct children of body.
    auto style = [&](const char* selector) { return resolver->styleFor(doc->querySelector(selector).get(), &body); };
    const ComputedStyle p = style("p"), x = style(".x"), y = style(".y");
    // These compare addresses, not contents: two equal lists held in separate objects would fail.
    // The three styles stay alive throughout, so an address cannot be reused by another list in
    // between.
    EXPECT_EQ(p.font().family.get(), x.font().family.get());
    // The family object holds the bare name, while value() writes the quotes back around it.
    EXPECT_EQ(p.font().family->first, "DejaVu Sans");
    EXPECT_NE(p.font().family.get(), y.font().family.get());
    // A list made directly, outside any cascade, must be the same object too, so the sharing is
    // not confined to one resolver.
    EXPECT_EQ(CSSFontFamily::make("monospace").get(), y.font().family.get());
    EXPECT_EQ(x.value("font-family"), "\"DejaVu Sans\", serif");
}

TEST(CSSStyleResolver, MediaQueries) {
    // Width 600, height 800 and pixel ratio 2: taller than wide, so portrait holds and landscape
    // does not. The min- cases sit exactly on 800 and 2, which checks that the bounds are
    // inclusive, and a comma list holds when one of its queries does.
    CSSMediaEnvironment env{600, 800, 2};
    struct Case { const char* media; bool expected; };
    const Case cases[] = {
        {"", true}, {"all", true}, {"screen", true}, {"print", false}, {"screen and (min-width: 500px)", true},
        {"(max-width: 500px)", false}, {"(orientation: portrait)", true}, {"(orientation: landscape)", false},
        {"(-webkit-min-device-pixel-ratio: 2)", true}, {"print, (min-height: 800px)", true}, {"not print", true},
        {"(monochrome)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CSSStyleResolver::mediaMatches(c.media, env), c.expected) << c.media;
}

TEST(CSSStyleResolver, ImportsLoadRelativeBoundedAndWithoutCycles) {
    auto doc = page("<style>@import 'a.css'; @import url(deep0.css) print;</style>", "<p>x</p>");
    std::map<std::string, int> loads;
    CSSStyleResolverSources sources;
    // The two sheets import each other, and b.css also imports itself. Its name arrives as
    // css/b.css from a.css and as plain b.css from itself, so the cycle is recognised only if each
    // import resolves against the URL of the sheet it stands in.
    sources.importedSheet = [&](const std::string& url) -> std::optional<std::string> {
        ++loads[url];
        if (url == "book://b/OEBPS/a.css") return "@import 'css/b.css'; p { color: red }";
        if (url == "book://b/OEBPS/css/b.css") return "@import '../a.css'; @import 'b.css'; p { font-weight: 900 }";
        return std::nullopt;
    };
    auto resolver = CSSStyleResolver::make(doc.get(), sources);
    auto* p = doc->querySelector("p").get();
    EXPECT_EQ(computed(resolver.get(), p, "color"), "red");
    EXPECT_EQ(computed(resolver.get(), p, "font-weight"), "900");
    EXPECT_EQ(loads["book://b/OEBPS/a.css"], 1);
    EXPECT_EQ(loads["book://b/OEBPS/css/b.css"], 1);
    // count() is used because loads[...] would insert the missing key with a zero.
    EXPECT_EQ(loads.count("book://b/OEBPS/deep0.css"), 0u);  // print media are not loaded
    // Imported sheets are not listed among the author sheets, so the one style element gives one
    // entry. The assertion stops the test here, as the next line indexes that entry.
    ASSERT_EQ(resolver->authorSheets().size(), 1u);
    EXPECT_NE(resolver->authorSheets()[0]->cssRules()[0]->styleSheet(), nullptr);

    std::map<std::string, int> chainLoads;
    // make takes the sources by value, so giving this copy another callback leaves the first
    // resolver as it was.
    sources.importedSheet = [&](const std::string& url) -> std::optional<std::string> {
        ++chainLoads[url];
        // The reply names a sheet not asked for before: x0 asks for x1, x1 for x2, and so on. No
        // URL repeats, so only the depth limit can end the chain, after x0 to x7.
        return "@import 'x" + std::to_string(chainLoads.size()) + ".css';";
    };
    auto deep = page("<style>@import 'x0.css';</style>", "<p>x</p>");
    // The resolver is dropped at once; the count below relies on imports being loaded while make
    // runs.
    CSSStyleResolver::make(deep.get(), sources);
    EXPECT_EQ(chainLoads.size(), size_t(CSSStyleResolver::kMaximumImportDepth));
}

// A sheet importing itself under twenty names passes the depth and chain checks at every step;
// each resource loads once and the imports taken stop at the document's bound.
TEST(CSSStyleResolver, SelfImportingSheetsCostBoundedWork) {
    std::string imports;
    // The query string makes each name a separate URL with the same text. f.css brings in 20
    // sheets and each of those the 19 others, 380 at the second level alone, which is already past
    // kMaximumImports.
    for (int i = 0; i < 20; ++i) imports += "@import \"f.css?" + std::to_string(i) + "\"; ";
    std::map<std::string, int> loads;
    CSSStyleResolverSources sources;
    sources.importedSheet = [&](const std::string& url) -> std::optional<std::string> {
        ++loads[url];
        return imports + "p { color: red }";
    };
    auto doc = page("<style>@import 'f.css';</style>", "<p>x</p>");
    auto resolver = CSSStyleResolver::make(doc.get(), sources);
    EXPECT_EQ(computed(resolver.get(), doc->querySelector("p").get(), "color"), "red");
    // One f.css and its twenty query variants.
    EXPECT_EQ(loads.size(), 21u);
    for (const auto& [url, count] : loads) EXPECT_EQ(count, 1) << url;
    // Indexed again (as after insertRule), nothing loads again and the bound holds again.
    resolver->sheetsDidChange();
    for (const auto& [url, count] : loads) EXPECT_EQ(count, 1) << url;
    EXPECT_EQ(computed(resolver.get(), doc->querySelector("p").get(), "color"), "red");

    // Bytes count too: sheets of a megabyte each stop at the document's total.
    loads.clear();
    // One mebibyte of spaces: it weighs on the byte total but adds no rules.
    const std::string big(1 << 20, ' ');
    sources.importedSheet = [&](const std::string& url) -> std::optional<std::string> {
        ++loads[url];
        // Only the last of the 41 sheets has a rule. The text stays black, so that sheet was not
        // taken in.
        return big + (url.ends_with("b40.css") ? "p { color: blue }" : "");
    };
    std::string many;
    for (int i = 0; i <= 40; ++i) many += "@import 'b" + std::to_string(i) + ".css'; ";
    auto heavy = page("<style>" + many + "</style>", "<p>x</p>");
    auto bounded = CSSStyleResolver::make(heavy.get(), sources);
    EXPECT_EQ(computed(bounded.get(), heavy->querySelector("p").get(), "color"), "black");
    // 16 MiB over 1 MiB allows 16 sheets. The one extra is there because a sheet's size is known
    // only once it has been loaded, so one may be fetched and then refused.
    EXPECT_LE(loads.size(), CSSStyleResolver::kMaximumImportBytes / big.size() + 1);
}
