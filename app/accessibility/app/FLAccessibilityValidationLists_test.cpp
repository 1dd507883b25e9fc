#include "app/accessibility/app/FLAccessibilityValidationLists.h"

#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

using K = RVAccessibilityValidationKind;

bool holds(const std::vector<RVAccessibilityValidationCheck>& checks, std::string_view owner, std::string_view member) {
    return std::any_of(checks.begin(), checks.end(),
                       [&](const auto& c) { return c.kind == K::Ivar && c.owner == owner && c.member == member; });
}

// Text selection runs through the interaction assistant from release Q, through a view of its own before it.
TEST(FLAccessibilityValidationLists, AppListChecksTheTextSelectionOfTheRunningRelease) {
    struct Case {
        VXAccessibilityRelease release;
        bool assistant;
    };
    for (Case c : {Case{VXAccessibilityRelease::P, false}, Case{VXAccessibilityRelease::Q, true},
                   Case{VXAccessibilityRelease::U, true}, Case{VXAccessibilityRelease::V, true}}) {
        SCOPED_TRACE(int(c.release));
        VXAccessibilityReleaseScope release(c.release);
        const auto checks = FLAccessibilityAppValidationChecks();
        EXPECT_EQ(holds(checks, "UXTextInteractionAssistant", "_selectionView"), c.assistant);
        EXPECT_EQ(holds(checks, "WebDocumentView", "_textSelectionAssistant"), c.assistant);
        EXPECT_EQ(holds(checks, "WebDocumentView", "_textSelectionView"), !c.assistant);
        EXPECT_EQ(checks.size(), c.assistant ? 232u : 231u);
    }
    EXPECT_EQ(VXAccessibilityMediaCoreValidationChecks().size(), 57u);
    EXPECT_EQ(DXAccessibilityReaderPluginValidationChecks().size(), 96u);
}

// The platform's side of each list passes over the platform classes this program links.
TEST(FLAccessibilityValidationLists, PlatformRowsPassOverTheLinkedPlatform) {
    for (VXAccessibilityRelease r : {VXAccessibilityRelease::P, VXAccessibilityRelease::V}) {
        VXAccessibilityReleaseScope release(r);
        std::vector<RVAccessibilityValidationCheck> platform;
        auto keep = [&](std::span<const RVAccessibilityValidationCheck> checks) {
            for (const auto& c : checks) {
                const bool platformOwner = c.owner.starts_with("UX") || c.owner.starts_with("Web") ||
                                           c.owner.starts_with("OB") || c.owner.starts_with("DOM") ||
                                           c.owner.starts_with("GF");
                if (platformOwner && obClassNamed(c.owner)) platform.push_back(c);
            }
        };
        keep(FLAccessibilityAppValidationChecks());
        keep(VXAccessibilityMediaCoreValidationChecks());
        keep(DXAccessibilityReaderPluginValidationChecks());
        RVAccessibilityValidationCapture capture;
        for (const auto* failed : RVAccessibilityRunValidationChecks(platform, false, false))
            ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
    }
}

// The app's classes the categories rely on: every failure is one line, printed by class, member and encoding
// (what the app has not registered yet).
TEST(FLAccessibilityValidationLists, PassOverTheLinkedAppReportsEachFailureByName) {
    RVAccessibilityValidationCapture capture;
    const auto app = FLAccessibilityAppValidationChecks();
    size_t failures = 0;
    for (std::span<const RVAccessibilityValidationCheck> list :
         {std::span<const RVAccessibilityValidationCheck>(app), VXAccessibilityMediaCoreValidationChecks(),
          DXAccessibilityReaderPluginValidationChecks()}) {
        for (const auto* failed : RVAccessibilityRunValidationChecks(list, false, false)) {
            std::cout << "not registered yet: " << RVAccessibilityDescribeValidationCheck(*failed) << "\n";
            ++failures;
        }
    }
    EXPECT_EQ(capture.lines.size(), failures);
}

// The book's rows hold before any book was read: its contents flag is an attribute of its entity, read by key.
TEST(FLAccessibilityValidationLists, TheBookRowsHoldOfItsManagedAttributes) {
    RVAccessibilityValidationCapture capture;
    std::vector<RVAccessibilityValidationCheck> book;
    for (const auto& c : DXAccessibilityReaderPluginValidationChecks())
        if (c.owner == "DXBookInfo") book.push_back(c);
    ASSERT_FALSE(book.empty());
    for (const auto* failed : RVAccessibilityRunValidationChecks(book, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}

}  // namespace
