#pragma once
// One dependency check of the validation lists, as data: which validator runs,
// on which class or protocol, with the member and encodings it states. The lists
// are tables of these, run top to bottom by RVAccessibilityRunValidationChecks.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class RVAccessibilityValidationKind : unsigned char {
    Exists,                  // the class exists
    KindOf,                  // member names a proper ancestor
    OwnInstanceMethod,       // the class itself defines member
    ClassMethod,             // the class answers class method member
    CompleteInstanceMethod,  // member returns encoding and takes arguments
    CompleteClassMethod,
    Ivar,                    // instance variable member exists
    IvarType,                // instance variable member has encoding
    RequiredInstanceMethod,  // the protocol declares member as required
    OptionalInstanceMethod,
};

// A check that runs only while the controller answers yes to the support flag.
enum class RVAccessibilityValidationGuard : unsigned char { None, Charts, TableEditing };

struct RVAccessibilityValidationCheck {
    RVAccessibilityValidationKind kind;
    std::string_view owner;     // class or protocol name
    std::string_view member;    // selector, variable or ancestor name
    std::string_view encoding;  // return or variable encoding
    std::array<std::string_view, 6> arguments{};  // parameter encodings, ending at the first empty one
    RVAccessibilityValidationGuard guard = RVAccessibilityValidationGuard::None;
};

// Runs each check whose guard is open, in order, through its validator (which
// reports a failure); answers the checks that failed. Nothing runs with reporting off.
std::vector<const RVAccessibilityValidationCheck*> RVAccessibilityRunValidationChecks(
    std::span<const RVAccessibilityValidationCheck> checks, bool supportsCharts, bool supportsTableEditing);

// "RVDCanvas viewScale: d ()", the way a failure is named in a test's output.
std::string RVAccessibilityDescribeValidationCheck(const RVAccessibilityValidationCheck& check);
