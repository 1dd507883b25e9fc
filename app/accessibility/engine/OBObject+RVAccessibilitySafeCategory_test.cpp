#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/dispatch/OBRunLoop.h"

#include <gtest/gtest.h>

namespace {

class TAXReadable : public OBObject {
public:
    bool flag = true;
    char charFlag = 1;
    int32_t count = 7;
    int64_t wide = 9;
    uint64_t unsignedWide = 11;
    double ratio = 0.5;
    GFRect frame{{1, 2}, {3, 4}};
    std::string _title = "title";

    bool flagValue() { return flag; }
    char charFlagValue() { return charFlag; }
    int32_t countValue() { return count; }
    int64_t wideValue() { return wide; }
    uint64_t unsignedWideValue() { return unsignedWide; }
    double ratioValue() { return ratio; }
    GFRect frameValue() { return frame; }
    void takeTwo(int32_t, double) {}

    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TAXReadable, OBObject>("TAXReadable")
                .exposed("flag", &TAXReadable::flagValue)
                .exposed("charFlag", &TAXReadable::charFlagValue)
                .exposed("count", &TAXReadable::countValue)
                .exposed("wide", &TAXReadable::wideValue)
                .exposed("unsignedWide", &TAXReadable::unsignedWideValue)
                .exposed("ratio", &TAXReadable::ratioValue)
                .exposed("frame", &TAXReadable::frameValue)
                .exposed("takeTwo:ratio:", &TAXReadable::takeTwo)
                .ivar("_title", &TAXReadable::_title)
                .ivar("_count", &TAXReadable::count);
            OBRegistry::shared().allocateClass("TAXReadableChild", obClassOf<TAXReadable>());
            return true;
        }();
        (void)done;
    }
};

class GuardedReads : public testing::Test {
protected:
    void SetUp() override {
        TAXReadable::registerOnce();
        object = make<TAXReadable>();
    }
    Ref<TAXReadable> object;
};

}  // namespace

TEST_F(GuardedReads, TypedReadsAcceptOnlyTheirEncodings) {
    EXPECT_TRUE(rvaxBoolValueForKey(object.get(), "flag")) << "B";
    EXPECT_TRUE(rvaxBoolValueForKey(object.get(), "charFlag")) << "c";
    EXPECT_TRUE(rvaxBoolValueForKey(object.get(), "count")) << "i";
    EXPECT_EQ(rvaxIntValueForKey(object.get(), "count"), 7);
    EXPECT_EQ(rvaxUnsignedIntValueForKey(object.get(), "count"), 7u);
    EXPECT_EQ(rvaxIntegerValueForKey(object.get(), "wide"), 9);
    EXPECT_EQ(rvaxUnsignedIntegerValueForKey(object.get(), "unsignedWide"), 11u);
    EXPECT_EQ(rvaxUnsignedIntegerValueForKey(object.get(), "wide"), 9u);
    EXPECT_EQ(rvaxDoubleValueForKey(object.get(), "ratio"), 0.5);
    EXPECT_EQ(rvaxGFRectValueForKey(object.get(), "frame"), (GFRect{{1, 2}, {3, 4}}));

    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(rvaxIntValueForKey(object.get(), "wide"), 0) << "an integer boxed with q is not an int";
    EXPECT_TRUE(capture.logged("actual type encoding: \"q\"; expected type encoding: \"i\"."));
    EXPECT_EQ(rvaxUnsignedIntegerValueForKey(object.get(), "count"), 0u);
    EXPECT_TRUE(capture.logged("expected type encodings: \"q\", \"Q\"."));
    EXPECT_EQ(rvaxGFPointValueForKey(object.get(), "frame"), GFPoint{});
    EXPECT_EQ(rvaxGFAffineTransformValueForKey(object.get(), "missing"), (GFAffineTransform{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(capture.logged("Caught exception 'OBUndefinedKeyException' while calling rvaxValueForKey:: Undefined key: "
                               "missing, for class TAXReadable"));
}

TEST_F(GuardedReads, StructureReadsCopyTheValueOrTheFallbackByTheEncodingsSize) {
    for (auto [encoding, size] : {std::pair{"{GFRect={GFPoint=dd}{GFSize=dd}}", 32}, std::pair{"{_OBRange=QQ}", 16},
                                  std::pair{"{?=SCC}", 4}, std::pair{"{?={?=SCC}{?=SS}}", 8}, std::pair{"{?=iQB}", 24},
                                  std::pair{"{?=c^{GFPoint=dd}}", 16}, std::pair{"{GFPoint=dd", 0}, std::pair{"x", 0},
                                  std::pair{"dd", 0}})
        EXPECT_EQ(rvaxSizeOfTypeEncoding(encoding), size_t(size)) << encoding;

    const GFRect fallback{{9, 9}, {9, 9}};
    GFRect read{};
    EXPECT_TRUE(rvaxStructValue(object.get(), &read, "frame", OBStructEncoding<GFRect>::value, &fallback));
    EXPECT_EQ(read, (GFRect{{1, 2}, {3, 4}}));
    RVAccessibilityValidationCapture capture;
    GFSize size{1, 1};
    const GFSize sizeFallback{5, 6};
    EXPECT_FALSE(rvaxStructValue(object.get(), &size, "frame", OBStructEncoding<GFSize>::value, &sizeFallback));
    EXPECT_EQ(size, sizeFallback) << "a rectangle is not read as a size";
    EXPECT_TRUE(capture.logged("expected type encoding: \"{GFSize=dd}\"."));

    // Through the runtime, as code found by name reaches them.
    obSend<void>(object.get(), obSel("rvaxStructValue:forKey:ofExpectedType:fallbackValue:"),
                 static_cast<void*>(&read), std::string("missing"), std::string(OBStructEncoding<GFRect>::value),
                 static_cast<const void*>(&fallback));
    EXPECT_EQ(read, fallback);
    OBValue count = obSend<OBValue>(object.get(), obSel("_rvaxValidatedValueForKey:expectedClass:expectedTypeEncoding:"),
                                    std::string("count"), static_cast<OBClass*>(nullptr), std::string("i"));
    EXPECT_EQ(count.longLongValue(), 7);
    OBValue wide = obSend<OBValue>(object.get(),
                                   obSel("_rvaxValidatedValueForKey:expectedClass:possibleExpectedTypeEncodings:"),
                                   std::string("wide"), static_cast<OBClass*>(nullptr),
                                   std::vector<std::string>{"i", "q", "", "Q"});
    EXPECT_EQ(wide.longLongValue(), 9);
    OBValue unsignedWide = obSend<OBValue>(
        object.get(), obSel("_rvaxValidatedValueForKey:expectedClass:possibleExpectedTypeEncodings:"),
        std::string("unsignedWide"), static_cast<OBClass*>(nullptr), std::vector<std::string>{"i", "q", "", "Q"});
    EXPECT_TRUE(unsignedWide.isNull()) << "encodings after the empty entry are not read";
}

TEST_F(GuardedReads, IvarsAreReadOnlyThroughTheirStatedType) {
    EXPECT_EQ(rvaxIvarValueForKey<std::string>(object.get(), "_title"), "title");
    EXPECT_EQ(rvaxIvarValueForKey<int32_t>(object.get(), "_count"), 7);
    RVAccessibilityValidationCapture capture;
    bool shouldAbort = true;
    EXPECT_EQ(rvaxIvarValueForKey<double>(object.get(), "_count", &shouldAbort), 0.0) << "never the int's bytes";
    EXPECT_FALSE(shouldAbort);
    EXPECT_TRUE(capture.logged("Ivar is not the right type: _count [Should be: d was: i]"));
    EXPECT_TRUE(__RVAccessibilitySafeIvarForKey(object.get(), "_none", "i").isNull());
    EXPECT_TRUE(capture.logged("Failed to retrieve ivar for key _none from instance of class TAXReadable."));
    EXPECT_EQ(__RVAccessibilitySafeIvarForKey(object.get(), "_title", "OBString").stringValue(), "title")
        << "a bare class name states an object of it";
}

TEST_F(GuardedReads, CastsAnswerTheObjectOnlyWhenItFits) {
    static const RVAccessibilitySafeCategoryDefinition readable("TAXReadableAccessibility", "TAXReadable");
    static const RVAccessibilitySafeCategoryDefinition missing("TAXLostAccessibility", "TAXLost");
    OBClass* category = readable.categoryClass();
    OBClass* lost = missing.categoryClass();
    EXPECT_EQ(__RVAccessibilityCastAsSafeCategory(category, object.get(), true), object.get());
    RVAccessibilityValidationCapture capture;
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_EQ(__RVAccessibilityCastAsSafeCategory(category, plain.get(), true), nullptr);
    EXPECT_TRUE(capture.logged("as safe category TAXReadableAccessibility"));
    EXPECT_EQ(__RVAccessibilityCastAsSafeCategory(lost, object.get(), true), nullptr);
    EXPECT_TRUE(capture.logged("Couldn't find target class named TAXLost for safe category class TAXLostAccessibility"));
    EXPECT_EQ(__RVAccessibilityCastAsClass(obClassOf<TAXReadable>(), plain.get(), false), nullptr);
    EXPECT_EQ(__RVAccessibilityCastAsClass(obClassOf<TAXReadable>(), nullptr, true), nullptr);
}

TEST(RVAccessibilityAssociatedValues, ZeroValuesRemoveAndMissingReadsZero) {
    static const char kRange = 0, kRect = 0, kTime = 0, kCount = 0, kFlag = 0;
    Ref<OBObject> o = make<OBObject>();
    __RVAccessibilitySetAssociatedRange(o.get(), &kRange, {2, 3});
    EXPECT_EQ(__RVAccessibilityGetAssociatedRange(o.get(), &kRange).length, 3u);
    __RVAccessibilitySetAssociatedRange(o.get(), &kRange, {0, 0});
    __RVAccessibilitySetAssociatedGFRect(o.get(), &kRect, GFRect{});
    __RVAccessibilitySetAssociatedTimeInterval(o.get(), &kTime, 0.0);
    __RVAccessibilitySetAssociatedUnsignedInteger(o.get(), &kCount, 0);
    __RVAccessibilitySetAssociatedBool(o.get(), &kFlag, false);
    for (const void* key : {&kRange, &kRect, &kTime, &kCount, &kFlag})
        EXPECT_TRUE(__RVAccessibilityGetAssociatedValue(o.get(), key).isNull());
    EXPECT_EQ(__RVAccessibilityGetAssociatedGFRect(o.get(), &kRect), GFRect{});
    EXPECT_FALSE(__RVAccessibilityGetAssociatedBool(o.get(), &kFlag));
}

TEST(RVAccessibilityAssociatedValues, NonRetainedValuesZeroWhenTheirObjectGoes) {
    static const char kKey = 0;
    Ref<OBObject> holder = make<OBObject>();
    Ref<OBObject> value = make<OBObject>();
    __RVAccessibilitySetAssociatedNonRetainedObject(holder.get(), &kKey, value.get());
    EXPECT_EQ(__RVAccessibilityGetAssociatedObject(holder.get(), &kKey), value);
    value = nullptr;
    EXPECT_EQ(__RVAccessibilityGetAssociatedObject(holder.get(), &kKey), nullptr);
}

TEST(RVAccessibilityStringForVariables, JoinsNonEmptyItemsUpToTheSentinel) {
    const OBValue& end = OBValue(__RVAccessibilityStringForVariablesSentinel);
    EXPECT_EQ(__RVAccessibilityStringForVariables(true, {OBValue("a"), OBValue(), OBValue(""), OBValue("b"), end}), "a, b");
    EXPECT_EQ(__RVAccessibilityStringForVariables(false, {OBValue("a"), OBValue(), OBValue("b"), end}), "a b");
    EXPECT_EQ(__RVAccessibilityStringForVariables(true, {OBValue(""), OBValue("b"), end, OBValue("c")}), "b");
    EXPECT_EQ(__RVAccessibilityStringForVariables(true, {end, OBValue("b"), end}), end.string() + ", b")
        << "the first item is never taken for the sentinel";
}

TEST_F(GuardedReads, ValidatorsReportWhatIsMissing) {
    RVAccessibilityValidationCapture capture;
    EXPECT_TRUE(__RVAccessibilityValidateClass("TAXReadable"));
    EXPECT_FALSE(__RVAccessibilityValidateClass("TAXNoSuch"));
    EXPECT_TRUE(capture.logged("Class not present: TAXNoSuch"));
    EXPECT_TRUE(__RVAccessibilityValidateIsKindOfClass("TAXReadableChild", "TAXReadable"));
    EXPECT_FALSE(__RVAccessibilityValidateIsKindOfClass("TAXReadable", "TAXReadable"));
    EXPECT_TRUE(__RVAccessibilityValidateInstanceMethod("TAXReadable", "count"));
    EXPECT_FALSE(__RVAccessibilityValidateInstanceMethod("TAXReadableChild", "count")) << "inherited";
    EXPECT_TRUE(__RVAccessibilityValidateInstanceMethodComplete("TAXReadableChild", "takeTwo:ratio:", "v", {"i", "d"}));
    EXPECT_TRUE(__RVAccessibilityValidateInstanceMethodComplete("TAXReadable", "takeTwo:ratio:", "v", {"i", "d", "q"}))
        << "more stated than the method has is not detected";
    EXPECT_FALSE(__RVAccessibilityValidateInstanceMethodComplete("TAXReadable", "takeTwo:ratio:", "v", {"i"}));
    EXPECT_TRUE(capture.logged("Argument count is different for method: -[TAXReadable takeTwo:ratio:]. Actual: 2, Stated: 1"));
    EXPECT_FALSE(__RVAccessibilityValidateInstanceMethodComplete("TAXReadable", "count", "q", {}));
    EXPECT_TRUE(capture.logged("Return type is different for method: -[TAXReadable count]. Actual: i, Stated: q"));
    EXPECT_TRUE(__RVAccessibilityValidateIvarType("TAXReadable", "_title", "OBString"));
    EXPECT_FALSE(__RVAccessibilityValidateIvar("TAXReadable", "_missing"));
    EXPECT_TRUE(capture.logged("TAXReadable : Ivar not present: _missing"));
}

TEST(RVAccessibilityValidation, SeveralErrorsAreLoggedBeforeOneAbortAfterThePass) {
    // A fresh process: a forked one would lack the clock's thread the delayed abort waits on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RVAccessibilityValidationCapture::setPreferences(true, true);
            __RVAccessibilityValidateClass("TAXFirstMissing");
            __RVAccessibilityValidateClass("TAXSecondMissing");
            std::fprintf(stderr, "pass finished\n");
            OBRunLoop::mainRunLoop()->runUntilDate(OBDate::withTimeIntervalSinceReferenceDate(OBDate::now().timeIntervalSinceReferenceDate() + 5));
            std::fprintf(stderr, "no abort\n");
            std::_Exit(0);
        },
        "TAXFirstMissing(.|\n)*TAXSecondMissing(.|\n)*pass finished(.|\n)*see log output above");
    RVAccessibilityValidationCapture::setPreferences(false, false);
}

TEST_F(GuardedReads, EveryObjectAnswersTheReadsByName) {
    EXPECT_EQ(obSend<int32_t>(object.get(), obSel("rvaxIntValueForKey:"), std::string("count")), 7);
    EXPECT_EQ(obSend<GFRect>(object.get(), obSel("rvaxGFRectValueForKey:"), std::string("frame")).size.height, 4);
    EXPECT_TRUE(obSend<OBValue>(object.get(), obSel("rvaxValueForKey:"), std::string("ratio")) == OBValue(0.5));
}

TEST(RVAccessibilityPerformSafeBlock, SwallowsExceptionsAndReportsThemWhenAsked) {
    EXPECT_FALSE(__RVAccessibilityPerformSafeBlock([] { OBException::raise("TAXBoom", "gone %d", 1); }));
    RVAccessibilityValidationCapture capture;
    bool ran = false;
    EXPECT_FALSE(__RVAccessibilityPerformSafeBlock([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(__RVAccessibilityPerformSafeBlock([] { OBException::raise("TAXBoom", "gone %d", 2); }));
    EXPECT_TRUE(capture.logged("Caught exception 'TAXBoom' while performing safe block; reason: 'gone 2'. Stacktrace:"));
}
