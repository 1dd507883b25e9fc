// The screen reader over a textbook's glossary, notes and study screens of a package the test writes: the
// glossary's terms are labelled rows, the notes screen reads its note and its chapter, the study card reads the
// side showing and hints at the other.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <string>
#include <vector>

namespace {

class UXRenderTextbookScreensAccessibility : public UXRenderTextbookTest {
protected:
    UXRenderTextbookScreensAccessibility() : UXRenderTextbookTest("ux-render-textbook-screens-accessibility-") {}

    // The elements of `screen`'s textbook (its other keys in `rest`), with the screen reader on.
    std::vector<OBValue> elementsOf(const std::string& screen, const std::string& rest) {
        std::ofstream(at("tree.json")) << R"({"textbook": {"package": "Plants.folians", "screen": ")" << screen << "\"" << rest << "}}";
        EXPECT_EQ(run("--device tablet --landscape --scale 1 " + at("out.png") + " " + at("tree.json") + " --accessibility --json"), 0)
            << read("stderr");
        return accessibilityElements();
    }
    static const OBValue* labelled(const std::vector<OBValue>& elements, const std::string& text) {
        for (const OBValue& e : elements)
            if (e["label"].string().find(text) != std::string::npos) return &e;
        return nullptr;
    }
};

constexpr const char* kHighlight = R"(, "chapter": 1, "annotations": [{"chapter": 1, "text": "walls", "style": 3, "note": "Stiff ones"}])";

}  // namespace

TEST_F(UXRenderTextbookScreensAccessibility, TheGlossaryNotesAndStudyScreensSpeakTheirTermsNotesAndCards) {
    writeGlossaryBook();
    struct Case {
        const char* screen;
        std::string rest;
        std::vector<std::string> labels;  // each the part of one element's label
    } cases[] = {
        {"glossary", R"(, "entry": "Osmosis")", {"Water", "Cell Wall", "Osmosis"}},
        {"notes", kHighlight, {"walls", "note: Stiff ones", "Cells"}},
        {"study", kHighlight, {"walls"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const std::vector<OBValue> elements = elementsOf(c.screen, c.rest);
        for (const std::string& text : c.labels) EXPECT_TRUE(labelled(elements, text)) << text << " in\n" << read("stdout");
    }
    // The study card names the side showing and hints at the note on the other.
    const std::vector<OBValue> study = elementsOf("study", kHighlight);
    const OBValue* card = labelled(study, "walls");
    ASSERT_TRUE(card) << read("stdout");
    EXPECT_EQ((*card)["hint"].string(), "Double tap to show the note.") << read("stdout");
}
