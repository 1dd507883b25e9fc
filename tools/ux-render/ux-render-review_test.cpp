// A review on the textbook canvas: the real review widget draws its first question page and its button row, and
// keys it cannot read are one line and status 1.

#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/draw/GFImage.h"

#include <fstream>

namespace {

// Puts one review into a tree file, runs the tool on it and looks at the pixels of the picture it
// writes. At scale 1 a point is a pixel, and the frame [100, 200, 400, 344] places the stage at y
// 200 to 500 and the button row at 500 to 544; the coordinates in the tests follow from that.
class UXRenderReview : public UXRenderTextbookCanvasTest {
protected:
    UXRenderReview() : UXRenderTextbookCanvasTest("ux-render-review-") {}
    // Returns the tool's exit status. The review is pasted in as JSON text, and image may be null
    // when the status is all that matters; it is filled after status 0 alone.
    int draw(const std::string& review, Ref<GFImage>* image) {
        std::ofstream(at("tree.json")) << R"({"class": "RVDCanvasView", "frame": [0, 0, 768, 1024], "textbookCanvas": true,)"
                                       << R"( "infos": [{"frame": [100, 200, 400, 344], "review": )" << review << "}],"
                                       << R"( "gestures": [{"wait": 0.5}]})";
        const int status = run("--device tablet --scale 1 " + at("out.png") + " " + at("tree.json"));
        if (status == 0 && image) *image = GFImage::makeWithContentsOfFile(at("out.png"));
        return status;
    }
    // Whether some pixel of the rectangle is darker than the page's white.
    static bool inked(const GFImage& image, GFRect r) {
        for (GFFloat y = r.origin.y; y < GFRectGetMaxY(r); y += 1)
            for (GFFloat x = r.origin.x; x < GFRectGetMaxX(r); x += 1)
                if (!isColour(image, int(x), int(y), 255, 255, 255)) return true;
        return false;
    }
};

// Two text questions: the first page's number, prompt and answers, and the row's outlined check button, show.
const char* kTwo = R"({"questions": [
    {"type": "multipleChoice", "prompt": "Which colour is warm?", "choices": [{"text": "Red", "fraction": 1}, {"text": "Blue"}]},
    {"prompt": "Which is a number?", "choices": [{"text": "Seven", "fraction": 1}, {"text": "Apple"}]}], "page": 0})";

}  // namespace

TEST_F(UXRenderReview, TwoTextQuestionsDrawTheirFirstPageAndTheButtonRow) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(kTwo, &image), 0) << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(inked(*image, {{110, 205}, {380, 60}})) << "the number and prompt at the top of the stage";
    EXPECT_TRUE(inked(*image, {{250, 345}, {100, 70}})) << "the two answers with their radio buttons";
    // Ends at y 490, short of the stage's bottom edge at 500, so that the outline does not count
    // as ink.
    EXPECT_FALSE(inked(*image, {{120, 440}, {360, 50}})) << "the stage's lower part is empty";
    // Lies within the button row, which runs from 500 to 544.
    EXPECT_TRUE(inked(*image, {{245, 508}, {110, 30}})) << "the check-answer button below the stage";
    EXPECT_FALSE(inked(*image, {{600, 300}, {100, 100}})) << "nothing beside the widget";
    // Four pixels across the widget's left edge at x 100.
    EXPECT_TRUE(inked(*image, {{98, 300}, {4, 10}})) << "the stage's outline at the widget's left edge";
    // Above the widget's top at y 200; ink here would come from something drawn outside the frame.
    EXPECT_FALSE(inked(*image, {{380, 40}, {40, 120}})) << "not at the canvas's origin";
}

TEST_F(UXRenderReview, APageKeyOpensThatQuestionAndOnePastTheLastOpensTheFirst) {
    // Gives the prompt's band as a list of inked or blank samples, every second pixel of 380 by
    // 60, which makes 5700. Two pages drawn alike give equal lists, so pages can be compared
    // without knowing their glyphs. The checks inside are EXPECTs because an ASSERT cannot return
    // from a lambda that gives a value.
    auto prompt = [this](const std::string& page) {
        std::string review = kTwo;
        // The 9 is the length of the text being replaced, quotes and space included. That text
        // must stay in kTwo exactly so, since replace throws when find comes back empty-handed.
        review.replace(review.find("\"page\": 0"), 9, "\"page\": " + page);
        Ref<GFImage> image;
        EXPECT_EQ(draw(review, &image), 0) << read("stderr");
        std::vector<bool> ink;
        for (GFFloat y = 205; image && y < 265; y += 2)
            for (GFFloat x = 110; x < 490; x += 2) ink.push_back(!isColour(*image, int(x), int(y), 255, 255, 255));
        return ink;
    };
    const std::vector<bool> first = prompt("0");
    EXPECT_NE(prompt("1"), first) << "the second question's number and prompt";
    EXPECT_EQ(prompt("9"), first) << "a page past the last opens the first";
}

TEST_F(UXRenderReview, AnImageQuestionShowsItsRedGreenAndBlueAnswers) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(R"({"questions": [{"prompt": "Pick the green one", "choices": [{"image": "#ff0000"},
                        {"image": "#00ff00", "fraction": 1}, {"image": "#0000ff"}]}, {"prompt": "Next"}]})",
                   &image),
              0)
        << read("stderr");
    ASSERT_TRUE(image);
    // Two in the first row, the third centred under them.
    EXPECT_TRUE(isColour(*image, 230, 320, 255, 0, 0)) << "red";
    EXPECT_TRUE(isColour(*image, 400, 320, 0, 255, 0)) << "green";
    // Halfway between the two samples above: (230 + 400) / 2 = 315.
    EXPECT_TRUE(isColour(*image, 315, 425, 0, 0, 255)) << "blue";
}

// Goes through the reference picture, a target and a question with 0 choices. No pixel is checked,
// just that the tool succeeds and its picture can be read.
TEST_F(UXRenderReview, PicturesAndAQuestionWithoutChoicesDrawWithoutError) {
    Ref<GFImage> image;
    ASSERT_EQ(draw(R"({"questions": [{"type": "imageWithTargets", "prompt": "Drag", "image": "#00ff00"},
                        {"prompt": "Pick", "image": "#ff0000", "choices": [{"image": "#0000ff", "fraction": 1, "target": [0, 0, 10, 10]}]}]})",
                   &image),
              0)
        << read("stderr");
    ASSERT_TRUE(image);
}

// The cases stop at different checks: questions that are no list, an unknown type, a choice with
// neither text nor image, a target holding a string, and a page that is no whole number. An empty
// question list is accepted, so in the last case it is the page that fails.
TEST_F(UXRenderReview, KeysItCannotReadAreOneLineAndStatusOne) {
    const char* bad[] = {
        R"({"questions": 3})",
        R"({"questions": [{"type": "essay"}]})",
        R"({"questions": [{"choices": [{"fraction": 1}]}]})",
        R"({"questions": [{"choices": [{"text": "A", "target": [0, 0, "inf", 1]}]}]})",
        R"({"questions": [], "page": "last"})",
    };
    for (const char* review : bad) {
        EXPECT_EQ(draw(review, nullptr), 1) << review;
        EXPECT_NE(read("stderr").find("ux-render: "), std::string::npos) << review;
    }
}
