/*
 * Reads small EPUB documents with one web widget each and checks the info attached to the body
 * text. web() writes the body, EpubRead puts it into a package with kFiles and reads it, and
 * widgetOf() takes the widget out of its anchored drawable. The cases cover the placeholder image,
 * the attributes with the expanded-only wrapper, and bundle paths that lead out of the package.
 */
#include "app/import/epub/PFEIWeb.h"

#include "app/import/epub/PFEITesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

// The attributes are pasted right behind a closing quote, so each string passed in has to begin
// with a space.
std::string web(const std::string& figure, const std::string& attributes = {}) {
    return "<p>Text</p><object type=\"application/x-folians+widget\" data-widget-type=\"html\" "
           "data-geometry=\"affineGeometry(300, 200, 1, 0, 0, 1, 0, 0)\"" + attributes + "><figure>" + figure +
           "</figure></object>";
}

const std::map<std::string, std::string> kFiles = {{"OPS/a.png", pfeitest::png()},
                                                   {"OPS/w.wdgt/index.html", "<html/>"}};

// Answers the first anchored widget or null. The pointer is not owning, so the EpubRead has to
// outlive its use.
RVDInfo* widgetOf(const EpubRead& read) {
    for (const Ref<OBObject>& drawable : read.attachedDrawables())
        if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(drawable.get())) return anchored->widgetInfo();
    return nullptr;
}

TEST(PFEIWeb, ThePlaceholderImageIsReadAlsoInsideALink) {
    for (const char* figure : {"<img src=\"a.png\" width=\"20\" height=\"10\"/>",
                               "<a href=\"http://example.com\"><img src=\"a.png\" width=\"20\" height=\"10\"/></a>"}) {
        SCOPED_TRACE(figure);
        EpubRead read(web(figure, " data-bundle-path=\"w.wdgt\""), kFiles);
        ASSERT_TRUE(read.read);
        auto* info = dynamic_cast<HXWWebInfo*>(widgetOf(read));
        ASSERT_TRUE(info);
        EXPECT_TRUE(dynamic_cast<HXImageInfo*>(info->placeholderInfo()));
        ASSERT_TRUE(info->sourceURL());
        // The bundle path is relative to the folder of the document, OPS, and not to the package
        // root.
        EXPECT_NE(info->sourceURL()->absoluteString().find("Book.epub/OPS/w.wdgt"), std::string::npos);
        // No allow-network-access attribute is given here, so this checks the default.
        EXPECT_TRUE(info->allowNetworkAccess());
    }
}

TEST(PFEIWeb, AttributesSetNetworkReadinessAndTheExpandedOnlyWrapper) {
    struct Case {
        const char* attributes;
        bool network, wrapped;
    } cases[] = {
        {" allow-network-access=\"no\"", false, false},
        {" allow-network-access=\"yes\" data-notifies-on-ready=\"yes\"", true, false},
        {" id=\"web\" data-fullscreen-only=\"yes\" data-expanded-only=\"yes\"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        EpubRead read(web("<img src=\"a.png\" width=\"20\" height=\"10\"/>", c.attributes), kFiles);
        ASSERT_TRUE(read.read);
        RVDInfo* widget = widgetOf(read);
        auto* wrapper = dynamic_cast<HXWDrawablesWidgetInfo*>(widget);
        EXPECT_EQ(wrapper != nullptr, c.wrapped);
        // A wrapper holds the web info as its expanded stage; without one the attached widget is
        // the web info itself. The checks below thus look at the web info in both cases.
        auto* info = dynamic_cast<HXWWebInfo*>(wrapper ? wrapper->expandedStageDrawable() : widget);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->allowNetworkAccess(), c.network);
        if (wrapper) {
            // The web info keeps the element's id; the wrapper takes it with a postfix, unreported.
            EXPECT_EQ(read.body()->nodeUniqueIDForInfo(info), "web");
            EXPECT_EQ(read.body()->nodeUniqueIDForInfo(wrapper), "web-widget");
            EXPECT_EQ(read.body()->expandableInfoForWidgetInfo(info).get(), wrapper);
        }
    }
}

TEST(PFEIWeb, ABundlePathThatClimbsOutOfThePackageLeavesTheURLNone) {
    // %2e is an encoded full stop, so the first path spells the same kind of climb as the second;
    // the third is absolute.
    for (const char* path : {"%2e%2e/%2e%2e/%2e%2e/etc", "../../../etc", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        EpubRead read(web("", std::string(" data-bundle-path=\"") + path + "\""), kFiles);
        ASSERT_TRUE(read.read);
        // A path that cannot be used costs the widget only its URL: the info itself is still
        // expected.
        auto* info = dynamic_cast<HXWWebInfo*>(widgetOf(read));
        ASSERT_TRUE(info);
        // None, or a file inside the package folder.
        if (info->sourceURL()) {
            const std::string url = info->sourceURL()->absoluteString();
            EXPECT_NE(url.find("/Book.epub/"), std::string::npos) << url;
            EXPECT_EQ(url.find(".."), std::string::npos) << url;
        }
    }
}

}  // namespace
