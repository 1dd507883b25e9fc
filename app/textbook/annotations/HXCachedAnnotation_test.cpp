/*
 * Checks the cached annotation through its two faces: the values that can be read by name at run
 * time, and the C++ methods for equality, description and copying. Both tests build their objects
 * with one helper, which fixes the fields and lets only the note and the selected text vary.
 */
#include "HXCachedAnnotation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

namespace {

// Each call uses the UUID "U1", so two samples are equal even when their notes differ. The
// selected text is empty by default, which keeps annotationSelectedText from reporting.
Ref<HXCachedAnnotation> sample(std::optional<std::string> note, std::string selected = {}) {
    HXCachedAnnotation::Fields f;
    f.annotationUuid = "U1";
    f.annotationType = HXAnnotationKindHighlight;
    f.annotationStyle = 6;
    f.annotationNote = std::move(note);
    f.annotationRepresentativeText = "words";
    f.annotationSelectedText = std::move(selected);
    f.annotationStorageUID = "{N}-body";
    f.annotationContentNodeID = "{N}";
    f.annotationStorageRange = {3, 5};
    return HXCachedAnnotation::makeWithFields(std::move(f));
}

}  // namespace

TEST(HXCachedAnnotation, AccessibilityReadsItsValuesByName) {
    using R = OBValidationRow;
    // Each row pairs a registered name with its expected type encoding; an empty failure list
    // means that all four matched.
    EXPECT_TRUE(obValidationFailures({
                                         {R::Ivar, "HXCachedAnnotation", "_annotationStyle", "i"},
                                         {R::Ivar, "HXCachedAnnotation", "_annotationNote", "@\"OBString\""},
                                         {R::Ivar, "HXCachedAnnotation", "_annotationRepresentativeText", "@\"OBString\""},
                                         {R::Method, "HXCachedAnnotation", "annotationStorageRange", kOBRangeEncoding},
                                     })
                    .empty());
    Ref<HXCachedAnnotation> a = sample(std::string("why"));
    // Sends by selector and unpacks the boxed result, so the range {3, 5} has to survive the trip
    // through the runtime.
    EXPECT_EQ(obSendBoxed(a.get(), obSel("annotationStorageRange")).structAs<OBRange>(), (OBRange{3, 5}));
}

TEST(HXCachedAnnotation, EqualByUUIDAndDescribedWithWhatItHas) {
    Ref<HXCachedAnnotation> a = sample(std::string("why")), b = sample(std::nullopt);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_TRUE(a->annotationIsUnderline());
    // The closing bracket in the expected text pins the note as the last part of the description.
    EXPECT_NE(a->description().find(" note=\"why\">"), std::string::npos) << a->description();
    EXPECT_EQ(b->description().find("note="), std::string::npos);
    Ref<HXCachedAnnotation> titled = a->annotationWithChapterTitle_physicalPageNumber(std::string("One"), std::string("iv"));
    // Page number comes before chapter title, in the order description appends them.
    EXPECT_NE(titled->description().find(" pageNumber=iv chapterTitle=\"One\""), std::string::npos) << titled->description();
    // Has to exist before the next call, so that the report raised there is captured. The sample
    // carries "old" as selected text, yet "words" is returned.
    OBAssertionCapture capture;
    EXPECT_EQ(sample(std::nullopt, "old")->annotationSelectedText(), "words");
    EXPECT_TRUE(capture.contains("didn't expect the selectedText field to be used"));
}
