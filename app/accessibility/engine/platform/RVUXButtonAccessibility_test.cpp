/*
 * Exercises the spoken names of image buttons and the link between a button and a popover. The
 * suite installs the category once and makes a temporary folder; helpers then write small images
 * there and load them back, so that each image carries a file name for the label lookup. Labels
 * are read through UXAccessibility, the route that reaches the installed category, while the
 * popover methods are sent by selector.
 */
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class RVUXButtonAccessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        RVAccessibilityInstallSafeCategory("RVUXButtonAccessibility");
        // The process id keeps test processes that run at the same time from sharing, and then
        // deleting, one folder.
        folder = (std::filesystem::temp_directory_path() / ("rvax-button-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // An image read from a file of the name, as engine art is.
    static Ref<UXImage> imageFile(const std::string& name) {
        // The pixels do not matter to the label; the drawing only has to give a valid PNG to
        // write.
        Ref<GFImage> image = GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); });
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(image->writeToFile(path, GFImageFileType::PNG));
        return UXImage::imageWithContentsOfFile(path);
    }
    // A null image or an empty title is left unset, so a test can build a button that has just one
    // of the two.
    static Ref<UXButton> buttonWithImage(Ref<UXImage> image, const std::string& title = "") {
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
        if (image) button->setImage_forState(image, UXControlStateNormal);
        if (!title.empty()) button->setTitle_forState(title, UXControlStateNormal);
        return button;
    }
    static inline std::string folder;
};

}  // namespace

TEST_F(RVUXButtonAccessibility, ImageOnlyButtonsSpeakTheWordsForTheirFileName) {
    struct Case {
        const char* file;
        const char* spoken;
    };
    // Preview, Center and DeleteGlyph are answered by the table, the other four by prefix. The
    // "RVA_New" button has no superview, so it takes the general word and not a toolbar's.
    for (Case c : {Case{"RVA_Preview_N.png", "Preview"}, Case{"RVA_Delete_glyph.png", "Delete"},
                   Case{"RVA_Sync_now.png", "Sync"}, Case{"RVA_New_document.png", "New"},
                   Case{"sw_tb_icon_play.png", "Play"}, Case{"RVWP_align-H_center_N.png", "Center"},
                   Case{"DeleteGlyph.png", "Delete"}})
        EXPECT_EQ(UXAccessibility::label(buttonWithImage(imageFile(c.file)).get()), c.spoken) << c.file;
}

TEST_F(RVUXButtonAccessibility, TheImagesOwnLabelAndTheButtonsOwnWordsComeFirstAndLast) {
    Ref<UXImage> labelled = imageFile("RVA_Preview_N.png");
    obSend<void>(labelled.get(), obSel("setAccessibilityLabel:"), std::string("Look at it"));
    EXPECT_EQ(UXAccessibility::label(buttonWithImage(labelled).get()), "Look at it") << "even with a table entry";

    Ref<UXImage> named = imageFile("RVA_Preview_N.png");
    // Replaces the identifier with a bare name, which the table does not hold in that form.
    obSend<void>(named.get(), obSel("setAccessibilityIdentifier:"), std::string("RVA_Preview_N"));
    EXPECT_EQ(UXAccessibility::label(buttonWithImage(named).get()), "Preview") << "found with \".png\" appended";

    EXPECT_EQ(UXAccessibility::label(buttonWithImage(nullptr, "Done").get()), "Done") << "no image: its own words";
    // Neither the table nor a prefix knows this file, so the lookup ends at the button's title.
    EXPECT_EQ(UXAccessibility::label(buttonWithImage(imageFile("unknown_art.png"), "Go").get()), "Go");
}

TEST_F(RVUXButtonAccessibility, WithoutAnAssociatedPopoverTheButtonActivatesAsItWould) {
    Ref<UXButton> button = buttonWithImage(nullptr, "Done");
    EXPECT_FALSE(obSend<bool>(button.get(), obSel("_accessibilitySupportsActivateAction")));
    EXPECT_FALSE(obSend<bool>(button.get(), obSel("_rvaxDismissAssociatedPopoverControllerIfAppropriate")));
    // A plain object shows no visible popover, which leads to the stale-link branch.
    Ref<OBObject> controller = adopt(new OBObject());
    obSend<void>(button.get(), obSel("rvaxSetAssociatedPopoverController:"), controller.get());
    // Must exist before the query below, so that the report is caught.
    RVAccessibilityValidationCapture capture;
    EXPECT_FALSE(obSend<bool>(button.get(), obSel("_rvaxCanDismissAssociatedPopoverController")));
    EXPECT_TRUE(capture.logged("_rvaxAssociatedPopoverController should be cleared when the popover goes away"));
    // Drops the test's reference; were the link an owning one, the next read would still find the
    // object.
    controller = nullptr;
    EXPECT_EQ(obSend<Ref<OBObject>>(button.get(), obSel("rvaxAssociatedPopoverController")), nullptr)
        << "not retained: gone with its owner";
}
