/*
 * Reads small bodies of widget markup and checks which widget infos reach the paginated and the
 * flowing text. One test runs a table of widget types through the read, and the other uses up the
 * document's widget bound and looks at what comes after it. Both build a WidgetRead from the
 * markup, require its `ok`, and then look into its storages.
 */
#include "app/import/widgets/PFXWidgetObject.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"

#include "platform/core/OBClass.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// A null object gives an empty name, the value the table uses for no widget.
std::string className(const Ref<OBObject>& object) { return object ? object->obClass()->name() : std::string(); }

// Each kind is read by its reader into the layouts it belongs to; unknown kinds leave nothing, not even their text.
TEST(PFXWidgetObject, TheWidgetTypeChoosesTheReader) {
    // "frame" is expected in the paginated text alone. "Gallery" differs from "gallery" just in
    // its first letter, so its empty row pins matching by case.
    struct Case {
        const char* type;
        const char* paginated;  // class of the widget in each body's text, "" for none
        const char* flow;
    } cases[] = {
        {"frame", "HXWDrawablesWidgetInfo", ""},
        {"gallery", "HXWGalleryInfo", "HXWGalleryInfo"},
        {"interactive-image", "HXWInteractiveImageWidgetInfo", "HXWInteractiveImageWidgetInfo"},
        {"review", "HXWReviewInfo", "HXWReviewInfo"},
        {"html", "HXWWebInfo", "HXWWebInfo"},
        {"showdeck", "HXWShowdeckInfo", "HXWShowdeckInfo"},
        {"3D", "HXWDrawablesWidgetInfo", "HXWDrawablesWidgetInfo"},
        {"viewport", "HXWViewportInfo", "HXWViewportInfo"},
        {"Gallery", "", ""},
        {"movie", "", ""},
    };
    for (const Case& c : cases) {
        // The widget holds a drawable and a paragraph of its own, so a skipped widget whose
        // content leaks into the text would show.
        WidgetRead read("<p>a</p>" + widget(c.type, "", rect(20, 20) + "<p>inside</p>") + "<p>b</p>");
        ASSERT_TRUE(read.ok) << c.type;
        for (auto [storage, expected] : {std::pair{read.paginated(), c.paginated}, std::pair{read.flow(), c.flow}}) {
            std::vector<Ref<OBObject>> drawables = WidgetRead::drawablesIn(storage);
            EXPECT_EQ(drawables.empty() ? std::string() : className(drawables[0]), expected) << c.type;
            // An empty `paginated` marks the two unknown kinds, so it stands for "skipped" in both
            // layouts. "frame" has an empty `flow` but is a known kind, and its text is not
            // checked.
            if (!*c.paginated) {
                EXPECT_EQ(pfxtest::shownText(storage).find("inside"), std::string::npos) << c.type;
            }
        }
    }
}

TEST(PFXWidgetObject, WidgetsPastTheDocumentsBoundAreSkipped) {
    std::string body;
    // Type "none" has no reader yet still counts, so these use up the bound exactly and the
    // gallery after them is the first one past it.
    for (uint64_t i = 0; i < PFXHtmlReaderState::kMaximumWidgets; ++i) body += widget("none", "", "");
    WidgetRead read(body + widget("gallery", "", "") + "<p>after</p>");
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.first<HXWGalleryInfo>(read.paginated()));
    EXPECT_NE(pfxtest::shownText(read.paginated()).find("after"), std::string::npos) << "the read goes on";
    // The same gallery after a single unread widget is found, so its absence above comes from the
    // bound and not from its markup.
    WidgetRead within(widget("none", "", "") + widget("gallery", "", ""));
    EXPECT_TRUE(within.first<HXWGalleryInfo>(within.paginated()));
}

}  // namespace
