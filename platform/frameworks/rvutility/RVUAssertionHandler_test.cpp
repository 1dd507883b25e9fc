/*
 * Checks that a failure reaches the platform's handler with its text formatted and its path
 * shortened, then tries the shortening alone on a table of paths.
 */
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

TEST(RVUAssertionHandler, ReportsWithThePathFromClassesAndReturns) {
    // Must exist before the failure is raised, so that the report is captured.
    OBAssertionCapture capture;
    RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
        "-[SWBuildShimmer setup]", "/build/src/Tamble/Classes/Widgets/SWBuildShimmer.mm", 363, "missing %@", "texture");
    // ASSERT stops the test here if nothing arrived, before the first report is read.
    ASSERT_EQ(capture.reports().size(), 1u);
    const auto report = capture.reports()[0];
    EXPECT_EQ(report.method, "-[SWBuildShimmer setup]");
    EXPECT_EQ(report.file, "Tamble/Classes/Widgets/SWBuildShimmer.mm");
    EXPECT_EQ(report.line, 363);
    EXPECT_EQ(report.message, "missing texture");
}

TEST(RVUAssertionHandler, SourcePathsTable) {
    struct Case { const char* file; const char* path; };
    // Covers a project folder with and without a path before it, "Classes/" at the very start, and
    // paths without it, which stay whole.
    const Case cases[] = {
        {"/a/b/Tamble/Classes/X.mm", "Tamble/Classes/X.mm"},
        {"Tamble/Classes/X.mm", "Tamble/Classes/X.mm"},
        {"Classes/Widgets/Y.mm", "Classes/Widgets/Y.mm"},
        {"/src/other/Z.cpp", "/src/other/Z.cpp"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RVUAssertionHandler::sourcePathFromClasses(c.file), c.path) << c.file;
}
