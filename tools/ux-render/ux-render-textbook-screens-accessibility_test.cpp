// The screen reader over a textbook's glossary, notes and study screens of a package the test writes: the
// glossary's terms are labelled rows, the notes screen reads its note and its chapter, the study card reads the
// side showing and hints at the other; with validation reports on, none names these screens' categories.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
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
    void expectNoReportNamesTheseScreensCategories() const {
        size_t reports = 0;
        std::istringstream err(read("stderr"));
        for (std::string line; std::getline(err, line);) {
            if (line.find("RVAccessibility validation error") == std::string::npos) continue;
            ++reports;
            for (const char* name : {"HXGlossary", "HXModelGlossaryEntry", "HXNotes", "HXNoteCard", "HXVynStudy", "NoteCardInfo",
                                     "HXCachedAnnotation", "HXDXAnnotationPopover", "HXDXHighlightColorEditor", "HXDXMarginNotes"})
                EXPECT_EQ(line.find(name), std::string::npos) << line;
        }
        EXPECT_GT(reports, 0u) << "the preference is read: the categories of screens not in this program are reported";
    }
    // The first element whose label is `text`, or begins with it.
    static const OBValue* labelled(const std::vector<OBValue>& elements, const std::string& text, bool prefix = false) {
        for (const OBValue& e : elements)
            if (prefix ? e["label"].string().rfind(text, 0) == 0 : e["label"].string() == text) return &e;
        return nullptr;
    }
};

constexpr const char* kHighlight = R"(, "chapter": 1, "annotations": [{"chapter": 1, "text": "walls", "style": 3, "note": "Stiff ones"}])";

}  // namespace

TEST_F(UXRenderTextbookScreensAccessibility, TheGlossaryNotesAndStudyScreensSpeakTheirTermsNotesAndCards) {
    writeGlossaryBook();
    // With "ReportValidationErrors" on, the categories these screens speak through install and name nothing missing.
    const auto preferences = dir / "root/var/mobile/Library/Preferences";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences / "com.orivane.Accessibility.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>ReportValidationErrors</key><true/></dict></plist>)";
    struct Case {
        const char* screen;
        std::string rest;
        std::vector<std::string> labels;  // each one element's label
        std::string start;                // the start of another's, when given
    } cases[] = {
        {"glossary", R"(, "entry": "Osmosis")", {"Water", "Cell Wall", "Osmosis"}, ""},
        // The sidebar's chapters, the table's chapter heading, and its row (the date last).
        {"notes", kHighlight, {"All Chapters, 1 note", "Cells, 1 note", "Cells"}, "yellow highlight, walls, note: Stiff ones, page"},
        {"study", kHighlight, {"yellow highlight, walls, 1 of 1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const std::vector<OBValue> elements = elementsOf(c.screen, c.rest);
        expectNoReportNamesTheseScreensCategories();
        for (const std::string& text : c.labels) EXPECT_TRUE(labelled(elements, text)) << text << " in\n" << read("stdout");
        if (!c.start.empty()) {
            EXPECT_TRUE(labelled(elements, c.start, true)) << c.start << " in\n" << read("stdout");
        }
    }
    // The study card names the side showing, hints at the note on the other, and is where the card is drawn.
    const std::vector<OBValue> study = elementsOf("study", kHighlight);
    const OBValue* card = labelled(study, "yellow highlight, walls, 1 of 1");
    ASSERT_TRUE(card) << read("stdout");
    EXPECT_EQ((*card)["hint"].string(), "Double tap to show the note.") << read("stdout");
    const GFRect frame = frameOf((*card)["frame"]);
    EXPECT_GT(frame.size.width, 300) << read("stdout");
    EXPECT_TRUE(GFRectContainsPoint(frame, {512, 384})) << "the card in the middle of the screen: " << read("stdout");
}
