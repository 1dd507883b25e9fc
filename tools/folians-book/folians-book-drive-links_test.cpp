/*
 * Writes a small unpacked book, runs the drive over it with taps at fixed points and checks the
 * fields it prints. The points depend on the heights of the blocks in writeBook, so a change to
 * that page moves the targets of the test. Narration comes from a silent sound file and a fake
 * media engine, which keeps the run free of audio hardware.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include <gtest/gtest.h>


namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// Wraps a body as XHTML. The epub namespace must be declared for the epub:type attributes to
// parse, and the zero margin keeps the browser's default one from shifting the blocks.
std::string page(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>t</title></head><body style=\"margin:0\">" + body + "</body></html>\n";
}

// Ten seconds of silence as 8-bit WAV: the narration of the media overlay.
std::string silentWAV() {
    // 10 seconds at 8000 samples a second make 80000 samples. Each takes one byte, so the same
    // number serves as the data size.
    const uint32_t samples = 10 * 8000;
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes first: 8000, or 0x1f40, is written 40
    // 1f 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += char((v >> (8 * i)) & 0xff); };
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data header make 36, and with the samples 80036.
    u32(36 + samples);
    wav += "WAVEfmt ";
    // In order: the chunk's length, PCM, one channel, samples a second, bytes a second, bytes in a
    // frame and bits in a sample.
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    wav += "data";
    u32(samples);
    // Samples of 8 bits are unsigned, so silence is the middle value 0x80 and not zero.
    return wav + std::string(samples, char(0x80));
}

// Blocks of 80 points, one under the other on the first page: a note reference to another document,
// a link to a side document, a paragraph read aloud, a table.
void writeBook(const std::string& folder) {
    // The overlay's two clips split the ten seconds at 5, and the second one's target, "word",
    // lies inside the first one's, "para". That nesting is what the read-aloud tap checks.
    foliansbooktest::writeFiles(
        folder,
        {{"mimetype", "application/epub+zip"},
         {"META-INF/container.xml", foliansbooktest::kContainerXML},
         {"OEBPS/content.opf",
          foliansbooktest::packageOPF("drive-links", "Links",
                                      "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\" media-overlay=\"s1\"/>"
                                      "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                      "<item id=\"side\" href=\"side.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                      "<item id=\"s1\" href=\"ch1.smil\" media-type=\"application/smil+xml\"/>"
                                      "<item id=\"wav\" href=\"voice.wav\" media-type=\"audio/wav\"/>",
                                      "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>")},
         {"OEBPS/ch1.xhtml",
          page("<p style=\"margin:0\"><a id=\"ref\" epub:type=\"noteref\" href=\"ch2.xhtml#n1\" style=\"display:block;height:80px\">note</a></p>"
               "<p style=\"margin:0\"><a href=\"side.xhtml\" style=\"display:block;height:80px\">side link</a></p>"
               "<p id=\"para\" style=\"margin:0;height:80px\">Read <span id=\"word\">this word</span> aloud here.</p>"
               "<table style=\"height:60px;width:200px\"><tr><td>cell</td></tr></table>")},
         {"OEBPS/ch2.xhtml", page("<p>Two.</p><aside id=\"n1\" epub:type=\"footnote\">The note in chapter two.</aside>")},
         {"OEBPS/side.xhtml", page("<p>The side document.</p>")},
         {"OEBPS/ch1.smil",
          "<?xml version=\"1.0\"?><smil xmlns=\"http://www.w3.org/ns/SMIL\" version=\"3.0\"><body>"
          "<par id=\"q1\"><text src=\"ch1.xhtml#para\"/><audio src=\"voice.wav\" clipBegin=\"0s\" clipEnd=\"5s\"/></par>"
          "<par id=\"q2\"><text src=\"ch1.xhtml#word\"/><audio src=\"voice.wav\" clipBegin=\"5s\" clipEnd=\"10s\"/></par></body></smil>"},
         {"OEBPS/voice.wav", silentWAV()}});
}

class FoliansBookDriveLinks : public foliansbooktest::DriveFixture {
protected:
    void SetUp() override { writeBook(book); }
    // The reader program plays no sound of its own: the narration runs on the test engine, on the drive's clock.
    OBValue last(const std::string& steps) { return DriveFixture::last(steps, "VYN_MEDIA_ENGINE=fake "); }
};

// The single taps at 98, 178 and 258 lie 80 points apart, one block each, and 330 falls in the
// table beneath them.
TEST_F(FoliansBookDriveLinks, TapsOpenNotesAndSideDocumentsAndDoubleTapsPreviewTables) {
    struct Case {
        const char* steps;
        const char* kind;  // "" for no popover
        const char* text;
    } cases[] = {
        {"tap 160,98", "footnote", "The note in chapter two."},
        {"tap 160,178", "preview", "The side document."},
        {"double-tap 60,330", "preview", "cell"},
        {"double-tap 60,98", "", ""},  // plain text: nothing to preview
    };
    for (const Case& c : cases) {
        const OBValue line = last(c.steps);
        EXPECT_EQ(line["ordinal"].longLongValue(), 0) << c.steps << ": the page stays";
        // With no popover there is no kind or text to compare, so the case ends here.
        if (!*c.kind) {
            EXPECT_TRUE(line["popover"].isNull()) << c.steps;
            continue;
        }
        EXPECT_EQ(line["popover"]["kind"].string(), c.kind) << c.steps;
        EXPECT_EQ(line["popover"]["text"].string(), c.text) << c.steps;
    }
    // A click on a word with its own narration inside a narrated paragraph reads from the paragraph, and
    // nothing is copied.
    const OBValue line = last("tap 120,258");
    EXPECT_TRUE(line["pasteboard"].isNull());
    EXPECT_EQ(line["readAloud"]["state"].longLongValue(), 1);
    EXPECT_TRUE(line["readAloud"]["reading"].boolValue());
    EXPECT_EQ(line["readAloud"]["ordinal"].longLongValue(), 0);
    EXPECT_EQ(line["readAloud"]["element"].string(), "para");
    EXPECT_EQ(line["ordinal"].longLongValue(), 0) << "a read-aloud click turns no page";
    // A point without a comma is a wrong argument and not a step that failed, so the tool must
    // exit with status 2.
    EXPECT_EQ(runTool(FOLIANS_BOOK_TOOL, "drive '" + book + "' double-tap 5", tmp, "bad").status, 2);
}

}  // namespace
