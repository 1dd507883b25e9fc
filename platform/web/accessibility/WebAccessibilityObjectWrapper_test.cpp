#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityValidationTesting.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"

#include <gtest/gtest.h>

namespace {

// A book chapter as an EPUB holds it: XHTML with a head, a heading, running text over inline markup,
// an image, a link and a script the reader never speaks.
constexpr std::string_view chapter = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>Chapter One</title><style>p { margin: 0 }</style></head>
<body>
  <h1 id="c1">Chapter One</h1>
  <p id="p1">It was a <em>bright</em> cold day.</p>
  <img src="clock.png" alt="A clock striking thirteen"/>
  <p><a id="next" href="chapter2.xhtml">Next chapter</a></p>
  <script>var unread = 1;</script>
</body>
</html>)";

Ref<DOMDocument> load() {
    Ref<OBError> error;
    Ref<DOMDocument> d = DOMDocumentBuilder::documentWithXML(chapter, "application/xhtml+xml", nullptr, &error);
    EXPECT_TRUE(d) << (error ? error->description() : "");
    return d;
}

std::vector<std::string> words(WebAccessibilityObjectWrapper* page) {
    std::vector<std::string> out;
    Ref<WebAccessibilityTextMarker> at = page->startTextMarker();
    for (int guard = 0; at && guard < 100; ++guard) {
        Ref<WebAccessibilityTextMarker> next = page->nextMarkerForMarker(at.get());
        Ref<DOMNode> node = at->liveNode();
        const std::string text = node->textContent().substr(size_t(at->offset()));
        out.push_back(text.substr(0, text.find_first_of(" \n\t")));
        at = next;
    }
    return out;
}

}  // namespace

TEST(WebAccessibilityObjectWrapper, AChapterReadsWithRolesTextAndWordMarkers) {
    Ref<DOMDocument> document = load();
    ASSERT_TRUE(document);
    Ref<WebAccessibilityObjectWrapper> page = WebAccessibilityObjectWrapper::wrapperForNode(document.get());
    EXPECT_EQ(page->role(), "WebArea");
    EXPECT_EQ(WebAccessibilityObjectWrapper::wrapperForNode(document.get()).get(), page.get()) << "one per node";

    Ref<WebAccessibilityObjectWrapper> body = WebAccessibilityObjectWrapper::wrapperForNode(document->body());
    std::vector<std::string> roles, labels;
    for (const Ref<OBObject>& c : obSend<std::vector<Ref<OBObject>>>(body.get(), obSel("accessibilityElements"))) {
        roles.push_back(obSend<std::string>(c.get(), obSel("accessibilityRole")));
        labels.push_back(obSend<std::string>(c.get(), obSel("accessibilityLabel")));
    }
    EXPECT_EQ(roles, (std::vector<std::string>{"Heading", "Paragraph", "Image", "Paragraph"}));
    EXPECT_EQ(labels[1], "It was a bright cold day.");
    EXPECT_EQ(labels[2], "A clock striking thirteen");
    Ref<WebAccessibilityObjectWrapper> link = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("next"));
    EXPECT_EQ(obSend<uint64_t>(link.get(), obSel("accessibilityTraits")), UXAccessibilityTraitLink);
    EXPECT_TRUE(obSend<bool>(link.get(), obSel("_accessibilityActivate")));

    // Word by word through inline markup; the head and the script are never read.
    EXPECT_EQ(words(page.get()), (std::vector<std::string>{"Chapter", "One", "It", "was", "a", "bright", "cold",
                                                           "day.", "Next", "chapter"}));
    Ref<WebAccessibilityTextMarker> it = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("p1"))
                                             ->startTextMarker();
    Ref<WebAccessibilityTextMarker> cold = page->nextMarkerForMarker(page->nextMarkerForMarker(
        page->nextMarkerForMarker(page->nextMarkerForMarker(it.get()).get()).get()).get());
    EXPECT_EQ(page->stringForTextMarkers({it, cold}), "It was a bright");
    EXPECT_EQ(page->stringForTextMarkers({cold, it}), "") << "out of order";
}

TEST(WebAccessibilityObjectWrapper, AMarkerToARemovedNodeAnswersNone) {
    Ref<DOMDocument> document = load();
    ASSERT_TRUE(document);
    Ref<WebAccessibilityObjectWrapper> paragraph =
        WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("p1"));
    Ref<WebAccessibilityTextMarker> marker = paragraph->startTextMarker();
    ASSERT_TRUE(marker);

    // Taken out but still held: out of its document, so none.
    Ref<DOMNode> removed = document->body()->removeChild(document->getElementById("p1"));
    EXPECT_FALSE(marker->liveNode());
    EXPECT_FALSE(paragraph->nextMarkerForMarker(marker.get()));
    EXPECT_EQ(paragraph->stringForTextMarkers({marker, marker}), "");
    // Freed: the wrapper and the marker hold it weakly and answer none.
    removed = nullptr;
    EXPECT_FALSE(paragraph->node());
    EXPECT_EQ(paragraph->label(), "");
    EXPECT_FALSE(marker->liveNode());
}

TEST(WebAccessibilityObjectWrapper, TheAppsValidationRowsForTheWrapperPass) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain));
    defaults->setBool(true, "ReportValidationErrors");
    using C = UXValidationCheck;
    std::vector<std::string> reports = UXValidationRun::run({
        {C::Own, "WebAccessibilityObjectWrapper", "nextMarkerForMarker:"},
        {C::Own, "WebAccessibilityObjectWrapper", "_accessibilityActivate"},
    });
    defaults->setBool(false, "ReportValidationErrors");
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0]);
}
