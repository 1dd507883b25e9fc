/*
 * Checks that a plist becomes rows whose accessors reach a live target object. The target is
 * registered with the runtime first, because accessor names are looked up there while the rows are
 * built. One plist mixes good and unusable entries, and the checks then follow each resulting row.
 */
#include "SPSSpecifier.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

class TRowTarget : public OBObject {
public:
    int64_t mode() { return stored; }
    void setMode_specifier(OBValue value, SPSSpecifier* row) {
        stored = value.longLongValue();
        setBy = row;
    }
    // Exists and can be called, but takes one argument, so it fits neither a getter nor a setter.
    void oneArgument(OBValue) {}
    int64_t stored = 1;
    // Kept only to compare addresses, to see that the row passed itself along.
    SPSSpecifier* setBy = nullptr;
    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TRowTarget, OBObject>("TRowTarget")
                .exposed("mode", &TRowTarget::mode)
                .exposed("setMode:specifier:", &TRowTarget::setMode_specifier)
                .exposed("oneArgument:", &TRowTarget::oneArgument);
            return true;
        }();
        (void)done;
    }
};

OBValue item(std::initializer_list<std::pair<const char*, OBValue>> entries) {
    OBDictionary d;
    for (const auto& [k, v] : entries) d.set(k, v);
    return OBValue(d);
}

}  // namespace

TEST(SPSSpecifier, RowsComeFromThePlistWithTheTargetsAccessors) {
    TRowTarget::registerOnce();
    auto target = make<TRowTarget>();
    OBValue plist = item({{"items", OBValue(OBArray{
        item({{"cell", "Group"}, {"label", "GROUP"}}),
        item({{"cell", "List"}, {"id", "MODE"}, {"label", "MODE_LABEL"},
              {"values", OBValue(OBArray{OBValue(int64_t(0)), OBValue(int64_t(1))})},
              {"titles", OBValue(OBArray{OBValue("ZERO"), OBValue("ONE"), OBValue("EXTRA")})},
              {"get", "mode"}, {"set", "setMode:specifier:"}}),
        item({{"cell", "Switch"}, {"label", "WRONG"}, {"get", "oneArgument:"}, {"set", "oneArgument:"}}),
        OBValue("not a row")})}});
    // With no bundle, labels and titles stay as their keys, so the test can compare them directly.
    auto rows = SPSSpecifier::specifiersFromPlist(plist, target.get(), nullptr, "Table");
    // Four entries give three rows, as the plain string is skipped.
    ASSERT_EQ(rows.size(), 3u);
    // This entry has no "id", so its label key serves as one.
    EXPECT_EQ(rows[0]->identifier(), "GROUP");
    EXPECT_EQ(rows[1]->identifier(), "MODE");
    // "EXTRA" is dropped because there are only two values.
    EXPECT_EQ(rows[1]->titles(), (std::vector<std::string>{"ZERO", "ONE"}));
    EXPECT_EQ(rows[1]->performGetter().longLongValue(), 1);
    // The target starts at 1, so reading 0 afterwards proves that the setter ran.
    EXPECT_TRUE(rows[1]->performSetter(OBValue(int64_t(0))));
    EXPECT_EQ(target->stored, 0);
    EXPECT_EQ(target->setBy, rows[1].get());
    EXPECT_TRUE(rows[2]->performGetter().isNull());  // accessors of the wrong shape are none
    EXPECT_FALSE(rows[2]->performSetter(OBValue(true)));
    // Both lists are replaced outright, not added to.
    rows[1]->setValues_titles(OBArray{OBValue(int64_t(5))}, {"FIVE"});
    EXPECT_EQ(rows[1]->titles(), std::vector<std::string>{"FIVE"});
}
