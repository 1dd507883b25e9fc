/*
 * Checks that a MathML equation inside a paragraph becomes an equation drawable attached to the
 * body text, with its markup kept and a wrap set.
 */
#include "app/import/drawables/PFXMath.h"

#include "app/import/drawables/PFXDrawablesTesting.h"
#include "platform/frameworks/rvreading/infos/RVWPEquationInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

TEST(PFXMath, AnEquationInlineWithItsMathMLAndNoText) {
    pfxdrawables::Read read("<p>x is <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>a</mi><mo>+</mo><mn>1</mn>"
                            "</math> here</p>");
    ASSERT_TRUE(read.ok);
    // The three escaped bytes are U+FFFC in UTF-8, the one character that stands for the
    // attachment. Counting T, x, space, i, s, space puts it at character 6, the index looked up
    // below.
    EXPECT_EQ(read.text(), "Tx is \xEF\xBF\xBC here");  // the head title is read as text here
    auto* attachment = dynamic_cast<RVWPDrawableAttachment*>(read.storage->attachmentAtCharIndex(6).get());
    ASSERT_TRUE(attachment);
    auto* equation = dynamic_cast<RVWPEquationInfo*>(attachment->drawable().get());
    ASSERT_TRUE(equation);
    EXPECT_NE(equation->source().find("<mi>a</mi><mo>+</mo><mn>1</mn>"), std::string::npos);
    EXPECT_NE(equation->equation(), nullptr) << "the source as the book had it reads as MathML: " << equation->source();
    ASSERT_TRUE(equation->exteriorTextWrap());
    EXPECT_EQ(equation->exteriorTextWrap()->direction(), 2);
    EXPECT_FALSE(equation->exteriorTextWrap()->isHTMLWrap());
}

}  // namespace
