/*
 * Runs the built tool through the shell and judges it by exit status and by the file it leaves,
 * reopening the written PDF with the document class to count its pages.
 */
#include "platform/pdf/GFPDFDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int runTool(const std::string& args) {
    int status = std::system((std::string(VYN_PDF_FIXTURE_TOOL) + " " + args + " > /dev/null 2>&1").c_str());
    // system() returns a wait status, not the exit code; -1 stands for a run that did not exit
    // normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PdfFixture, WritesANamedFixtureAndRefusesUnknownOnes) {
    // The process ID keeps parallel runs out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("pdf-fixture-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string out = (dir / "outline.pdf").string();
    EXPECT_EQ(runTool("outline " + out), 0);
    auto doc = GFPDFDocument::makeWithPath(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 4);
    EXPECT_EQ(runTool("--list"), 0);
    EXPECT_EQ(runTool("no-such-fixture " + (dir / "x.pdf").string()), 1);
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
    EXPECT_EQ(runTool("outline"), 2);
    fs::remove_all(dir);
}
