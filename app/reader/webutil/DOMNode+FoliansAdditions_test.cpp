/*
 * Loads small chapters into a web view and checks the node helpers against the resulting document:
 * computed writing modes, alt text, enclosing links, and which node kinds count offsets in
 * characters. Each test holds its view in a Ref while it works with the raw document and node
 * pointers taken from it.
 */
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"

#include "app/reader/webutil/DOMDocument+FoliansAdditions.h"
#include "app/reader/webutil/DOMNode+FoliansUtilityAdditions.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMElement.h"

TEST(DOMNodeFoliansAdditions, WritingModesOfNodesAndDocuments) {
    struct Case { const char* style; const char* body; const char* mode; bool vertical; };
    // The third case styles only the paragraph: asked of the document, the mode stays horizontal,
    // since a paragraph's own mode does not spread upwards.
    const Case cases[] = {
        {"", "<p id=\"x\">a</p>", "horizontal-tb", false},
        {"body { -webkit-writing-mode: vertical-rl }", "<p id=\"x\">a</p>", "vertical-rl", true},
        {"#x { -webkit-writing-mode: vertical-lr }", "<p id=\"x\">a</p>", "horizontal-tb", false},
    };
    for (const Case& c : cases) {
        Ref<UXWebView> view = webViewShowing(xhtmlChapter(c.body, c.style));
        DOMDocument* d = documentOf(view.get());
        EXPECT_EQ(flWritingMode(d), std::optional<std::string>(c.mode)) << c.style;
        EXPECT_EQ(isVertical(d), c.vertical) << c.style;
    }
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"x\">a</p>", "#x { -webkit-writing-mode: vertical-lr }"));
    DOMDocument* d = documentOf(view.get());
    // A text node has no style of its own, so the mode comes from the paragraph around it.
    EXPECT_EQ(flWritingMode(d->getElementById("x")->firstChild()), std::optional<std::string>("vertical-lr"));
    EXPECT_TRUE(isVertical(d->getElementById("x")));
    // The hoisted writing mode on the body wins over its style.
    d->body()->setAttribute_value(std::string(FLHoistWritingModeAttribute), "vertical-rl");
    EXPECT_TRUE(isVertical(d));
    // The cast gives the null pointer a node type, so that the node version is the one called.
    EXPECT_FALSE(flWritingMode(static_cast<const DOMNode*>(nullptr)));
}

TEST(DOMNodeFoliansAdditions, AltTextAndLinks) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(
        "<div id=\"d\"><span alt=\"  \"/><p><img alt=\"\n  A lamp \" src=\"a.png\"/></p></div>"
        "<div id=\"none\"><img alt=\" \" src=\"b.png\"/></div><div id=\"bare\"><b>x</b></div>"
        "<a id=\"l\" href=\"ch2.xhtml#n\"><b id=\"in\">x</b></a><a id=\"nohref\"><b id=\"in2\">y</b></a>"));
    DOMDocument* d = documentOf(view.get());
    // The span's alt is blank and is passed over; the image deeper down supplies the text, trimmed
    // of its line break and spaces.
    EXPECT_EQ(getAltTextForNodeOrChildren(d->getElementById("d")), std::optional<std::string>("A lamp"));
    // A lone blank alt gives a present but empty string, unlike the next case, where no element
    // has an alt and there is no value.
    EXPECT_EQ(getAltTextForNodeOrChildren(d->getElementById("none")), std::optional<std::string>(""));
    EXPECT_FALSE(getAltTextForNodeOrChildren(d->getElementById("bare")));
    EXPECT_FALSE(getAltTextForNodeOrChildren(d->getElementById("bare")->firstChild()->firstChild()));
    Ref<OBURL> link = ancestorLinkURL(d->getElementById("in")->firstChild());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->absoluteString(), "folians://BOOK/OPS/ch2.xhtml#n");
    EXPECT_FALSE(ancestorLinkURL(d->getElementById("l")));  // the node itself does not count
    // The search ends without a link here, because the enclosing anchor has no href.
    EXPECT_FALSE(ancestorLinkURL(d->getElementById("in2")));
}

TEST(DOMNodeFoliansAdditions, OffsetsCountCharactersInTextLikeNodesOnly) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"p\">t<!--c--><?pi d?><![CDATA[x]]></p>"));
    DOMNode* p = documentOf(view.get())->getElementById("p");
    // In child order: text, comment, processing instruction, CDATA section.
    const bool expected[] = {true, false, true, true};
    ASSERT_EQ(p->childCount(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(offsetInCharacters(p->childAt(i)), expected[i]) << i;
    EXPECT_FALSE(offsetInCharacters(p));
}
