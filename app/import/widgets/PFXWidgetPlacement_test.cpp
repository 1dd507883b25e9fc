/*
 * Checks what a frame widget's reader makes of its attributes and children: the expanded-only
 * flag, the grouped stage, the background and the fallback image. Each test builds a small page
 * with widget() and rect(), has WidgetRead read it through the real content readers, and looks at
 * the frame that frameOf() finds in the paginated text. A format version is passed only where the
 * outcome depends on it; otherwise the default of 2.2 applies.
 */
#include "app/import/widgets/PFXWidgetPlacement.h"

#include "app/import/widgets/PFXWidgetsTesting.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"

#include <gtest/gtest.h>

namespace {

using pfxwidgets::png;
using pfxwidgets::rect;
using pfxwidgets::widget;
using pfxwidgets::WidgetRead;

// The pointer is not owned, so the read has to stay alive while the frame is used.
HXWDrawablesWidgetInfo* frameOf(const WidgetRead& read) { return read.first<HXWDrawablesWidgetInfo>(read.paginated()); }

TEST(PFXWidgetPlacement, ExpandedOnlyByTheAttributeOfThePackagesVersion) {
    // The attribute that counts changes with the version: data-fullscreen-only at 2.1,
    // data-expanded-only from 2.2 on, and the other one is ignored. The 2.199999 row expects a
    // value a hair below 2.2 to count as 2.2, so an exact comparison would fail it.
    struct Case {
        double version;
        const char* attribute;
        bool expandedOnly;
    } cases[] = {
        {2.2, "data-fullscreen-only", false}, {2.2, "data-expanded-only", true}, {2.3, "data-expanded-only", true},
        {2.1, "data-fullscreen-only", true},  {2.1, "data-expanded-only", false}, {2.199999, "data-expanded-only", true},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("frame", std::string(c.attribute) + "=\"yes\"", rect(30, 20)), c.version);
        HXWDrawablesWidgetInfo* frame = frameOf(read);
        ASSERT_TRUE(frame) << c.version << " " << c.attribute;
        EXPECT_EQ(frame->isExpandedOnly(), c.expandedOnly) << c.version << " " << c.attribute;
        // The flag and the expanded stage have to agree: a frame that is not expanded-only must
        // have no expanded stage.
        EXPECT_EQ(frame->expandedStageDrawable() != nullptr, c.expandedOnly) << c.version << " " << c.attribute;
    }
}

TEST(PFXWidgetPlacement, SeveralStageDrawablesBecomeOneGroupInTheFirstOnesPlace) {
    auto placed = [](int left, int width) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\"><rect x=\"" + std::to_string(left) +
               "\" y=\"10\" width=\"" + std::to_string(width) + "\" height=\"10\"/></svg>";
    };
    // The title stands between the first and second drawings and must neither join the stage nor
    // split the group: four children go in, three come out.
    WidgetRead read(widget("frame", "", placed(40, 20) + rect(8, 8, "data-widget-object-type=\"title\"") + placed(60, 10) + placed(80, 10)));
    HXWDrawablesWidgetInfo* frame = frameOf(read);
    ASSERT_TRUE(frame);
    auto* group = dynamic_cast<RVDGroupInfo*>(frame->stageDrawable());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->childCount(), 3u);
    std::vector<Ref<OBObject>> children = group->childInfos();
    auto* first = dynamic_cast<RVDInfo*>(children[0].get());
    auto* second = dynamic_cast<RVDInfo*>(children[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->geometry()->position().x, 0) << "relative to the group, which stands where the first stood";
    // The rectangles start at x 40 and 60, so the first two stay 60 - 40 = 20 apart wherever the
    // group itself stands.
    EXPECT_EQ(second->geometry()->position().x - first->geometry()->position().x, 20)
        << first->geometry()->description() << " " << second->geometry()->description();
}

TEST(PFXWidgetPlacement, TheBackgroundIsListedAndAdornedOnlyWhenEnabled) {
    struct Case {
        const char* name;
        std::string attributes, inner;
        bool adorned;
        double radius;  // of the default rounded rectangle, 0 when the book's shape is used
    } cases[] = {
        {"enabled, none given: the default", "data-background-enabled=\"yes\" style=\"width:100px;height:50px\"", rect(30, 20), true, 8},
        {"the book's radius", "data-background-enabled=\"yes\" data-corner-radius=\"3\"", rect(30, 20), true, 3},
        {"not enabled: the book's shape is kept but not used", "data-content-layout=\"freeform\"",
         rect(30, 20) + rect(50, 50, "data-widget-object-type=\"background\""), false, 0},
    };
    for (const Case& c : cases) {
        WidgetRead read(widget("frame", c.attributes, c.inner));
        HXWDrawablesWidgetInfo* frame = frameOf(read);
        ASSERT_TRUE(frame) << c.name;
        HXWWidgetAdornmentInfo* adornment = frame->adornmentInfo();
        EXPECT_EQ(adornment && adornment->background(), c.adorned) << c.name;
        // Without a background there may be no adornment at all, so the checks that read through
        // it are left out.
        if (!c.adorned) continue;
        auto* path = dynamic_cast<RVDScalarPathSource*>(adornment->background()->pathSource());
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(path->scalar(), c.radius) << c.name;
        ASSERT_TRUE(adornment->insertionOrder().count(0)) << c.name << ": the background comes first";
        EXPECT_EQ(adornment->insertionOrder().at(0).get(), adornment->background()) << c.name;
    }
}

TEST(PFXWidgetPlacement, AVersionOnePackagesLastChildIsTheFallbackImage) {
    const std::map<std::string, std::string> files{{"OPS/p.png", png(4, 4)}};
    // Both versions read the same two children. At 1.0 the last one, the picture, is held back,
    // which leaves one stage drawable and no group; at 2.0 both are stage content and are grouped.
    const std::string inner = rect(30, 20) + "<img src=\"p.png\" width=\"4\" height=\"4\"/>";
    WidgetRead old(widget("frame", "", inner), 1.0, files);
    ASSERT_TRUE(frameOf(old));
    EXPECT_FALSE(dynamic_cast<RVDGroupInfo*>(frameOf(old)->stageDrawable())) << "the picture is no stage content";
    WidgetRead current(widget("frame", "", inner), 2.0, files);
    ASSERT_TRUE(frameOf(current));
    EXPECT_TRUE(dynamic_cast<RVDGroupInfo*>(frameOf(current)->stageDrawable()));
}

}  // namespace
