#include "HXDocumentViewTestBook.h"

#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <memory>

using namespace hxdocumentviewtest;

namespace {

using ReadingStep = HXModelContentLoadOperation::ReadingStep;
using ReadPages = bool (*)(HXModelContentLoadOperation*, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult&);

// Whether the installed step is the books' own, leaving it installed.
bool booksStepInstalled() {
    ReadingStep current = HXModelContentLoadOperation::setReadingStep({});
    const ReadPages* target = current.target<ReadPages>();
    const bool ours = target && *target == &readPages;
    HXModelContentLoadOperation::setReadingStep(std::move(current));
    return ours;
}

class HXDocumentViewTestBookTest : public UXToolkitTest {};

}  // namespace

// A later book in the same program (one the importer's step reads) must not be read by the books' step.
TEST_F(HXDocumentViewTestBookTest, WhatTheProcessHadIsBackOnceTheLastOfOverlappingBooksGoes) {
    bool markerRan = false;
    ReadingStep before = HXModelContentLoadOperation::setReadingStep(
        [&](HXModelContentLoadOperation*, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult&) {
            markerRan = true;
            return false;
        });
    const bool metricsBefore = GFFont::usesTestMetrics();
    GFFont::setUsesTestMetrics(false);

    auto first = std::make_unique<Book>();
    EXPECT_TRUE(booksStepInstalled());
    EXPECT_TRUE(GFFont::usesTestMetrics());
    // The next book is made before the last one goes, as a case of a table does.
    auto second = std::make_unique<Book>();
    first = nullptr;
    EXPECT_TRUE(booksStepInstalled()) << "the living book still reads with its own step";
    EXPECT_TRUE(GFFont::usesTestMetrics());
    second = nullptr;
    const bool stepLeft = booksStepInstalled();
    const bool metricsLeft = GFFont::usesTestMetrics();
    // What the program had goes back before anything is checked, so a failure here leaves no later test astray.
    ReadingStep back = HXModelContentLoadOperation::setReadingStep(std::move(before));
    GFFont::setUsesTestMetrics(metricsBefore);

    EXPECT_FALSE(metricsLeft);
    ASSERT_FALSE(stepLeft);
    ASSERT_TRUE(back);
    HXContentLoadResult result;
    back(nullptr, HXModelContentLoadOperation::DocumentForm::Ordinary, result);
    EXPECT_TRUE(markerRan) << "the step installed before the books";
}
