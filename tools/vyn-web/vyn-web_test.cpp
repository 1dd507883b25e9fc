/*
 * Runs the command-line tool that VYN_WEB_TOOL names through the shell and compares its exit
 * status, standard output and standard error with what is expected. The fixture makes a directory
 * of small documents before a test and removes it afterwards; tests add their own pages and style
 * sheets, call run() and read back what the tool wrote. The expected statuses follow one pattern:
 * 0 for success, 1 for a document that does not load or a page that does not exist, 2 for bad
 * arguments, a bad selector or a script that throws or runs out of time.
 */
#include "platform/draw/GFImage.h"
#include "platform/web/layout/LayoutTestBooks.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

class VynWeb : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("vyn-web-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // In document order from 0: html, head, title, body, p, div, p, script, so the paragraphs
        // have the indexes 4 and 6. The script runs after both are parsed and leaves 2 in pages.
        write("c.xhtml",
              "<html xmlns='http://www.w3.org/1999/xhtml'><head><title>T</title></head><body>"
              "<p id='a'>one</p><div><p>two</p></div><script>var pages = document.getElementsByTagName('p').length;</script>"
              "</body></html>");
        // The HTML parser adds what is left out: html 0, head 1, body 2, p 3, table 4, tbody 5, tr
        // 6, td 7. It also lowercases the tag name P.
        write("page.html", "<!DOCTYPE html><P ID=x>Hi<table><tr><td>1</table>");
        write("loop.xhtml", "<html xmlns='http://www.w3.org/1999/xhtml'><body/></html>");
        write("bad.svg", "<svg xmlns='http://www.w3.org/2000/svg'><g></svg>");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool can be started on it.
    void write(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
    std::string at(const char* name) const { return (dir / name).string(); }
    // Keeps the shell from acting on characters such as > and spaces; the text must not hold a
    // single quote itself.
    static std::string quote(const std::string& s) { return "'" + s + "'"; }

    // args goes to the shell as it stands, so callers quote what needs it. The next call
    // overwrites both capture files, hence their text is copied into the result here.
    ToolRun run(const std::string& args) const {
        const std::string command = std::string(VYN_WEB_TOOL) + " " + args + " > " + at("stdout") + " 2> " + at("stderr");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(at("stdout")), read(at("stderr"))};
    }
    static std::string read(const std::string& path) {
        // A file that cannot be opened reads as an empty string, so tests that compare two files
        // also check that one is not empty.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

}  // namespace

TEST_F(VynWeb, QueryPrintsMatchesWithTheirPlaceAmongElements) {
    ToolRun r = run("query " + at("c.xhtml") + " " + quote("p"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"count\": 2, \"matches\": [{\"localName\": \"p\", \"id\": \"a\", \"index\": 4}, "
                     "{\"localName\": \"p\", \"id\": null, \"index\": 6}]}\n");
    r = run("query " + at("page.html") + " " + quote("tbody > tr, #x"));
    // Matches come in document order, not in the order of the selector list: p before tr.
    EXPECT_EQ(r.out, "{\"count\": 2, \"matches\": [{\"localName\": \"p\", \"id\": \"x\", \"index\": 3}, "
                     "{\"localName\": \"tr\", \"id\": null, \"index\": 6}]}\n");
    r = run("query " + at("c.xhtml") + " " + quote("p >"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("SYNTAX_ERR"), std::string::npos);
}

TEST_F(VynWeb, EvalRunsScriptInTheLoadedPage) {
    ToolRun r = run("eval " + at("c.xhtml") + " " + quote("document.title + \" \" + pages"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "T 2\n");
    r = run("eval " + at("c.xhtml") + " " + quote("nothing.here"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "exception: ReferenceError: identifier 'nothing' undefined\n");
    r = run("eval --time-limit 0.05 " + at("loop.xhtml") + " " + quote("while (true) {}"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("timeout"), std::string::npos);
    // One builtin call over a sparse array of 10^9 elements is within the budget too.
    r = run("eval --time-limit 0.2 " + at("loop.xhtml") + " " + quote("var a = []; a.length = 1e9; a.indexOf(1)"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("timeout"), std::string::npos) << r.err;
}

TEST_F(VynWeb, EvalReportsAFailedLoad) {
    ToolRun r = run("eval " + at("bad.svg") + " 1");
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(r.err.rfind("DOMDocumentBuilderErrorDomain 4: ", 0), 0u) << r.err;
    r = run("eval " + at("missing.xhtml") + " 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    r = run("eval --time-limit x " + at("c.xhtml") + " 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("vyn-web: --time-limit", 0), 0u) << r.err;
}

TEST_F(VynWeb, LayoutPrintsPagesScrollSizeAndTheRenderTree) {
    write("book.xhtml", "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>aaaa bbbb cccc dddd</p></body></html>");
    write("user.css", "body, p { margin: 0; font-size: 16px; line-height: 20px }");
    // 40 px words, two a 100 px line, one line a 20 px page: two pages 100 wide with a gap of 10.
    ToolRun r = run("layout " + at("book.xhtml") + " --width 100 --height 20 --mode 1 --gap 10 --user-css " + at("user.css"));
    EXPECT_EQ(r.status, 0) << r.err;
    // A character is 8 px wide, so nine make 72, and a third word would need 112 of the 100 px.
    // The 16 px text sits 2 px down in its 20 px line. The second page starts at 100 + 10 = 110,
    // and the scroll width is 110 + 100 = 210.
    EXPECT_EQ(r.out, "{\"pageCount\": 2, \"scrollWidth\": 210, \"scrollHeight\": 20, \"renderTree\": "
                     "\"block html (0,0 100x20)\\n  block body (0,0 100x20)\\n    block p (0,0 100x20)\\n"
                     "      line (0,0 100x20)\\n        text \\\"aaaa bbbb\\\" (0,2 72x16)\\n"
                     "      line (110,0 100x20)\\n        text \\\"cccc dddd\\\" (110,2 72x16)\\n\"}\n");
    struct Case { const char* args; int status; };
    // In order: no mode, an unknown mode, an unknown metrics name, an unknown option.
    const Case errors[] = {
        {"--width 100 --height 20", 2}, {"--width 100 --height 20 --mode 7", 2}, {"--width 100 --height 20 --mode 1 --metrics x", 2},
        {"--width 100 --height 20 --mode 1 --bogus", 2},
    };
    for (const auto& c : errors) EXPECT_EQ(run("layout " + at("book.xhtml") + " " + c.args).status, c.status) << c.args;
    EXPECT_EQ(run("layout " + at("missing.xhtml") + " --width 100 --height 20 --mode 1").status, 1);
}

TEST_F(VynWeb, PaintWritesEachPageAsThePagesAreLaidOut) {
    write("book.xhtml", "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>aaaa bbbb cc dddd</p></body></html>");
    write("user.css", "body, p { margin: 0; font-size: 16px; line-height: 20px }");
    const std::string common = at("book.xhtml") + " --width 100 --height 20 --mode 1 --gap 10 --user-css " + at("user.css");
    // The colour is quoted because a word that starts with # begins a shell comment.
    ToolRun r = run("paint " + common + " --all --page-color '#102030' --out " + at("p.png"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"pageCount\": 2, \"files\": [\"" + at("p-0.png") + "\", \"" + at("p-1.png") + "\"]}\n");
    // Page 1 alone is the same bytes as the second of --all, and so is a second run.
    EXPECT_EQ(run("paint " + common + " --page 1 --page-color '#102030' --out " + at("one.png")).status, 0);
    EXPECT_EQ(read(at("one.png")), read(at("p-1.png")));
    EXPECT_FALSE(read(at("one.png")).empty());
    EXPECT_NE(read(at("p-0.png")), read(at("p-1.png")));
    // The page colour under the text: the first pixel row lies above the text's ascent.
    auto image = GFImage::makeWithContentsOfFile(at("one.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 100u);
    EXPECT_EQ(image->argbAt(0, 0), 0xFF102030u);
    EXPECT_EQ(image->argbAt(4, 10), 0xFF000000u);  // inside "c"'s box
    // Pages count from 0, so two pages end at 1 and page 2 does not exist.
    EXPECT_EQ(run("paint " + common + " --page 2 --out " + at("none.png")).status, 1);
    EXPECT_EQ(run("paint " + common + " --page-color red --out " + at("none.png")).status, 2);
    EXPECT_EQ(run("paint " + common).status, 2);  // no --out
}

TEST_F(VynWeb, FindPrintsEveryVisibleMatchWithItsNodePaths) {
    // The first match crosses from the b element into the text after it. The hidden paragraph
    // gives no match but still counts in p[3]. Offsets count the source's characters: with two
    // spaces, the second match there starts at 3 + 2 = 5 and ends before 8.
    write("find.xhtml", "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>One <b>TW</b>o</p><p style='display: none'>two</p>"
                        "<p>two  Two</p></body></html>");
    ToolRun r = run("find " + at("find.xhtml") + " two --case-insensitive");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"count\": 3, \"matches\": ["
                     "{\"startPath\": \"/html[1]/body[1]/p[1]/b[1]/text()[1]\", \"startOffset\": 0, \"endPath\": \"/html[1]/body[1]/p[1]/text()[2]\", \"endOffset\": 1}, "
                     "{\"startPath\": \"/html[1]/body[1]/p[3]/text()[1]\", \"startOffset\": 0, \"endPath\": \"/html[1]/body[1]/p[3]/text()[1]\", \"endOffset\": 3}, "
                     "{\"startPath\": \"/html[1]/body[1]/p[3]/text()[1]\", \"startOffset\": 5, \"endPath\": \"/html[1]/body[1]/p[3]/text()[1]\", \"endOffset\": 8}]}\n");
    r = run("find " + at("find.xhtml") + " two");
    // With case respected, "TWo" and "Two" drop out, and the hidden "two" stays out.
    EXPECT_EQ(r.out.rfind("{\"count\": 1, ", 0), 0u) << r.out;
    EXPECT_EQ(run("find " + at("missing.xhtml") + " two").status, 1);
    EXPECT_EQ(run("find " + at("find.xhtml")).status, 2);
}

TEST_F(VynWeb, PaintAllOfARealChapterGivesEveryPageTheSameInTwoRuns) {
    const char* book = kBooks[0];
    const std::string name = largestChapter(book);
    const auto text = name.empty() ? std::nullopt : entryText(book, name);
    if (!text) GTEST_SKIP() << "live-manual-epub is not installed";
    write("chapter.xhtml", *text);
    const std::string common = at("chapter.xhtml") + " --width 600 --height 800 --mode 1 --gap 20 --metrics pango";
    ToolRun layout = run("layout " + common);
    ASSERT_EQ(layout.status, 0) << layout.err;
    // The page count is the first value in the output, so it follows the first colon; stoull skips
    // the space and stops at the comma.
    const uint64_t pages = std::stoull(layout.out.substr(layout.out.find(':') + 1));
    ASSERT_GT(pages, 1u);
    ToolRun first = run("paint " + common + " --all --out " + at("a.png"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out.rfind("{\"pageCount\": " + std::to_string(pages) + ", ", 0), 0u) << first.out;
    ASSERT_EQ(run("paint " + common + " --all --out " + at("b.png")).status, 0);
    for (uint64_t n = 0; n < pages; ++n) {
        const std::string a = read(at(("a-" + std::to_string(n) + ".png").c_str())), b = read(at(("b-" + std::to_string(n) + ".png").c_str()));
        EXPECT_FALSE(a.empty()) << n;
        EXPECT_EQ(a, b) << n;
    }
    EXPECT_FALSE(fs::exists(dir / ("a-" + std::to_string(pages) + ".png")));
}
