/*
 * Checks class editing and true sizes on elements of a chapter loaded into a real web view.
 */
#include "app/reader/webutil/DOMElement+FoliansAdditions.h"

#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/web/dom/DOMElement.h"

TEST(DOMElementFoliansAdditions, ClassEditingKeepsTheBooksOwnText) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"p\">x</p>"));
    DOMElement* p = documentOf(view.get())->getElementById("p");
    // A null before means the element starts without a class attribute, and a null after means it
    // must still have none.
    struct Case { const char* before; bool append; const char* name; const char* after; };
    const Case cases[] = {
        {"a  c", true, "b", "a  c b"},   {"a b", true, "b", "a b"},      {nullptr, true, "b", "b"},
        {"a  b c", false, "b", "a  c"}, {"b b", false, "b", "b"},       {"a\tb", false, "b", "a"},
        {"a c", false, "b", "a c"},     {nullptr, false, "b", nullptr},
    };
    for (const Case& c : cases) {
        // The cases share one element, so each sets or removes the attribute first and owes
        // nothing to the case before.
        if (c.before) p->setAttribute_value("class", c.before);
        else p->removeAttribute("class");
        c.append ? appendClass(p, c.name) : removeClass(p, c.name);
        const std::optional<std::string> after = p->attribute("class");
        if (c.after) EXPECT_EQ(after, std::optional<std::string>(c.after)) << (c.before ? c.before : "(none)");
        else EXPECT_FALSE(after);
    }
}

TEST(DOMElementFoliansAdditions, TrueSizeIsTheLargestMeasure) {
    // Two borders of 2px make the box 104 by 24. The body margin is zeroed because it would
    // otherwise shift the 900px block and widen the scroll size; the view itself must be no wider
    // than 900 for that block to decide the result.
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(
        "<div id=\"d\" style=\"width:100px;height:20px;padding:0;border:2px solid black\"></div>"
        "<div style=\"width:900px;height:10px\"></div>", "body { margin: 0 }"));
    DOMDocument* d = documentOf(view.get());
    EXPECT_EQ(trueWidth(d->getElementById("d")), 104);  // the border counts: the offset size wins
    EXPECT_EQ(trueHeight(d->getElementById("d")), 24);
    EXPECT_EQ(trueWidth(d->documentElement()), 900);  // wider content: the scroll size wins
    EXPECT_EQ(trueWidth(nullptr), 0);
}
