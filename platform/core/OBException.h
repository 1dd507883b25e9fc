/*
 * Carries a failure as two strings and an OBValue, and joins the strings for what(), so code that
 * catches std::exception still gets a readable message. Code that knows the type can compare
 * name() with the constants below. OBValue is only declared here, so it is held through a pointer.
 */
#pragma once
// The system's exceptions: a name ("OBInvalidArgumentException"), a reason and
// user info. Thrown wherever the system's text says an exception is raised.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

class OBValue;

inline constexpr std::string_view OBInvalidArgumentException = "OBInvalidArgumentException";
inline constexpr std::string_view OBRangeException = "OBRangeException";
inline constexpr std::string_view OBInternalInconsistencyException = "OBInternalInconsistencyException";
inline constexpr std::string_view OBGenericException = "OBGenericException";
inline constexpr std::string_view OBUndefinedKeyException = "OBUndefinedKeyException";
inline constexpr std::string_view OBInvalidUnarchiveOperationException = "OBInvalidUnarchiveOperationException";

class OBException : public std::exception {
public:
    OBException(std::string_view name, std::string reason);
    OBException(std::string_view name, std::string reason, const OBValue& userInfo);
    OBException(const OBException&);
    OBException& operator=(const OBException&);
    ~OBException() override;

    const std::string& name() const noexcept { return _name; }
    const std::string& reason() const noexcept { return _reason; }
    const OBValue& userInfo() const noexcept;
    const char* what() const noexcept override { return _what.c_str(); }

    // printf-style reason, for the system's formatted messages.
    [[noreturn]] static void raise(std::string_view name, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

private:
    std::string _name;
    std::string _reason;
    std::string _what;
    // Never null: both constructors and the copies allocate a value, and declaring the copy
    // operations suppresses implicit moves that would empty the pointer. userInfo() dereferences
    // it without a check.
    std::unique_ptr<OBValue> _userInfo;
};
