#include "app/import/widgets/PFQWDualViewport.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::WidgetRead;

std::string footnote(const std::string& id) {
    return "<aside type=\"footnote\" id=\"" + id + "\">" +
           pfxwidgets::widget("viewport", "", pfxwidgets::rect(300, 200, "data-widget-object-type=\"background\"")) + "</aside>";
}

// A viewport in a footnote is the pop-up of the picture its note reference holds; a frame widget in a note
// reference keeps its own picture's, and the chapter still reads.
TEST(PFQWDualViewport, AFootnotesViewportIsThePopUpOfThePictureItsNoteReferenceHolds) {
    const std::map<std::string, std::string> files{{"OPS/red.png", pfxwidgets::png(4, 3)}};
    WidgetRead read("<p>a</p><a type=\"noteref\" href=\"#pop\"><img src=\"red.png\" width=\"40\" height=\"30\"/></a>" + footnote("pop") +
                        "<a type=\"noteref\" href=\"#framed\">" + pfxwidgets::widget("frame", "", "<img src=\"red.png\" width=\"40\" height=\"30\"/>") +
                        "</a>" + footnote("framed") + "<p>b</p>",
                    2.2, files);
    ASSERT_TRUE(read.ok);
    auto* picture = read.first<HXImageInfo>(read.paginated());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(obConformsToProtocol(picture, "RVWPopUpOwner"));
    EXPECT_TRUE(dynamic_cast<HXWViewportInfo*>(picture->popUpInfo()));
    ASSERT_TRUE(read.first<HXWDrawablesWidgetInfo>(read.paginated())) << "the framed picture's chapter read whole";
}

}  // namespace
