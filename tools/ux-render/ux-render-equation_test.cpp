/*
 * Writes small canvas trees, runs the tool on them and reads back its accessibility lines or its
 * error text. The first half checks what three good infos report, in the order they were written;
 * the second checks that each bad equation makes the run fail with its own message.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBJSONSerialization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class UXRenderEquation : public UXRenderToolTest {
protected:
    UXRenderEquation() : UXRenderToolTest("ux-render-equation-") {}
    // The tool prints one JSON object per line, not one array, so each line is parsed on its own.
    std::vector<OBValue> jsonLines() const {
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
    // The infos are pasted in as raw JSON, so a caller with several must put the commas between
    // them itself.
    void write(const std::string& infos) {
        std::ofstream(at("tree.json")) << R"({"subviews": [{"class": "RVDCanvasView", "frame": [0, 0, 375, 400], "infos": [)" << infos
                                       << "]}]}";
    }
};

}  // namespace

TEST_F(UXRenderEquation, EquationsAndTextBoxesAreReadAndBadOnesRefused) {
    // A TeX equation is still an element with the math trait, with no structure to offer.
    write(R"({"frame": [20, 20, 80, 40], "equation": {"mathml": "\\frac{x}{2}"}},
             {"frame": [20, 100, 200, 40], "textBox": "Boxed words"}, {"frame": [20, 200, 200, 40], "text": "Shaped words"})");
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
    const std::vector<OBValue> lines = jsonLines();
    ASSERT_EQ(lines.size(), 3u) << read("stdout");
    // The math trait is bit 42 alone, 4398046511104, so the equality also fails if another trait
    // is set beside it.
    EXPECT_EQ(lines[0]["traits"].longLongValue(), int64_t(1) << 42);
    EXPECT_FALSE(lines[0].dictionary().contains("math")) << "no MathML, no math";
    EXPECT_EQ(lines[1]["value"].stringValue(), "Boxed words");
    EXPECT_EQ(lines[2]["value"].stringValue(), "Shaped words");

    struct Case {
        const char* info;
        const char* message;
    };
    // Each info has one thing wrong. The last one's equation is good and only its frame is
    // missing, which readEquationInfo does not check, so that message comes from the code that
    // reads the geometry.
    for (const Case& c : {Case{R"({"frame": [0, 0, 10, 10], "equation": {}})", "needs its \"mathml\""},
                          Case{R"({"frame": [0, 0, 10, 10], "equation": {"mathml": "<math/>", "image": 3}})", "image is a file name"},
                          Case{R"({"frame": [0, 0, 10, 10], "equation": {"mathml": "<math/>", "image": "gone.png"}})", "cannot read"},
                          Case{R"({"equation": {"mathml": "<math/>"}})", "needs a frame"}}) {
        write(c.info);
        EXPECT_NE(run(at("out.png") + " " + at("tree.json")), 0) << c.info;
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}
