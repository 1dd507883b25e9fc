/*
 * Checks the stripper with tables of input and expected text, first with list conversion off, then
 * on, and last through the body extraction. The table cases each run on a new stripper, while the
 * later list checks reuse one on purpose to show what it keeps between calls.
 */
#include "app/mediacore/text/VXHTMLStripper.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* html;
    const char* text;
};

void expectStrips(bool convertListItems, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // Made anew for each case, since open lists and the item count outlive a call and would
        // change the next result.
        auto stripper = VXHTMLStripper::make();
        stripper->setConvertListItems(convertListItems);
        EXPECT_EQ(stripper->stripHTMLString(c.html), c.text) << c.html;
    }
}

}  // namespace

TEST(VXHTMLStripper, KeepsTextAndTurnsBlockTagsIntoSingleLineBreaks) {
    expectStrips(false, {
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"a&nbsp;b", "a b"},
        {"x <b> y </b> z", "xyz"},                      // spaces beside a tag go
        {"a<br>b", "a\nb"},
        {"a<br/>b", "ab"},                              // an empty-element br reads as an end tag
        {"a<br />b", "ab"},
        {"a</div><div>b", "a\nb"},                      // two block tags in a row: one break
        {"<div><p>a</p></div>", "a"},
        {"A<P>B", "AB"},                                // names are matched as written
        {"line\none<span class=\"x\">two</span>", "line\nonetwo"},
        {"&amp;&nbsp;&lt;", "&amp; &lt;"},              // only the non-breaking space is decoded
        {"<li>a</li><li>b</li>", "a\nb"},
        {"<ul><li>a</li></ul>", "a"},
        {"x<unclosed", "x"},
        {"", ""},
        {"  <p>  </p>  ", ""},
    });
}

TEST(VXHTMLStripper, ConvertsListItemsIntoNumbersAndBullets) {
    expectStrips(true, {
        {"<ul><li>a</li><li>b</li></ul><ol><li>x</li><li>y</li></ol>", "\xE2\x80\xA2 a\n\xE2\x80\xA2 b\n1. x\n2. y"},
        {"<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", "1. a\n\xE2\x80\xA2 b\n2. c"},
        {"<p>Intro</p><ol><li>x</li></ol>after", "Intro\n1. x\nafter"},
        {"<li>loose</li>", "\xE2\x80\xA2 loose"},
    });

    // An end tag that does not close the innermost list gives nothing and leaves the lists open.
    auto stripper = VXHTMLStripper::make();
    stripper->setConvertListItems(true);
    // The item sits in the inner "ul", so it gets a bullet. The "ol" end tag does not match "ul"
    // and adds no break, which puts "b" straight after "a".
    EXPECT_EQ(stripper->stripHTMLString("<ol><ul><li>a</li></ol>b"), "\xE2\x80\xA2 ab");
    EXPECT_EQ(stripper->enclosingListTags(), (std::vector<std::string>{"ol", "ul"}));
    // Clears the lists left open above. The count needs no reset here, as the next "ol" start tag
    // sets it to 0.
    stripper->setEnclosingListTags({});
    EXPECT_EQ(stripper->stripHTMLString("<ol><li>a</li><li>b</li>"), "1. a\n2. b");
    EXPECT_EQ(stripper->orderedListItemCount(), 2u);
}

TEST(VXHTMLStripper, ExtractsThePlainTextOfTheBody) {
    const char* page = "<html><head><title>Title</title></head>\n<body><p>Hello</p><ol><li>one</li></ol></body></html>";
    EXPECT_EQ(VXHTMLStripper::extractPlainTextBody(page), "Hello\n1. one");
    EXPECT_EQ(VXHTMLStripper::extractPlainTextBody("<p>no</p><p>body</p>"), "no\nbody");

    auto stripper = VXHTMLStripper::make();
    struct BodyCase {
        const char* html;
        const char* body;
    };
    // The start tag must match exactly, so one with an attribute is not found and the whole input
    // comes back. Two bodies are joined, with the text between them dropped and the second one's
    // leading space skipped.
    for (const BodyCase& c : {BodyCase{"<body>a</body>x<body> b</body>", "ab"}, BodyCase{"<body class=\"c\">a</body>", "<body class=\"c\">a</body>"},
                              BodyCase{"<body>open only", ""}, BodyCase{"   ", "   "}}) {
        EXPECT_EQ(stripper->htmlBody(c.html), c.body) << c.html;
    }
}
