#include "platform/frameworks/vxcommoncore/DXAnnotation+DXAttributedText.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

// Asked by name (the screen reader's lists do): the passage in all of its kept context, the selection styled;
// the operation with a length cuts the context down.
TEST(DXAnnotation, ItsAnnotatedTextByNameIsTheWholePassageWithTheSelectionStyled) {
    OBTemporaryDeviceRoot root;
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", nullptr);
    auto context = provider->newManagedObjectContext();
    Ref<DXAnnotation> note = DXAnnotation::newAnnotationInContext(context.get());
    const std::string around = "Before the passage there is much text. The marked words. And after them, more text to come.";
    note->setAnnotationRepresentativeText(around);
    note->setAnnotationSelectedText("The marked words.");
    note->setAnnotationStyle(3);

    Ref<GFAttributedString> whole = obSend<Ref<GFAttributedString>>(note.get(), obSel("annotatedAttributedString"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->string(), around);
    GFRange styled{};
    const OBValue style = whole->attributeAtIndex(kDXAnnotationStyleAttributeName, int64_t(around.find("marked")), &styled);
    EXPECT_EQ(style, OBValue(int64_t(3)));
    EXPECT_EQ(styled.location, int64_t(around.find("The marked")));
    EXPECT_EQ(styled.length, int64_t(std::string("The marked words.").size()));

    Ref<GFAttributedString> cut = annotatedAttributedStringForAnnotation_withPossibleLength(note.get(), 20);
    ASSERT_TRUE(cut);
    EXPECT_LT(cut->length(), whole->length());
    EXPECT_NE(cut->string().find("The marked words."), std::string::npos);
}
