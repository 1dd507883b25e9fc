/*
 * Checks the round trip between errno values and the framework's error codes, the one-line
 * description, the code tests and the exception that carries an error. The errors are built by the
 * same factories that the framework's code calls, then read back through the matching query.
 * Several errno values share a code, so the cases pin down which side decides when both are there.
 */
#include "platform/frameworks/rekeep/RKError.h"

#include "platform/frameworks/rekeep/RKException.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(RKError, POSIXErrorsCarryTheirCodeAndErrnoBackAndForth) {
    struct Case {
        int err;
        int64_t code;
    };
    const Case cases[] = {{ENOENT, 4}, {EEXIST, 3},  {ENOTDIR, 5}, {EISDIR, 6},  {EACCES, 7},
                          {EPERM, 7},  {EINVAL, 21}, {ENOSPC, 105}, {EIO, 100}, {ETIMEDOUT, 100}};
    for (const Case& c : cases) {
        // The factory takes no errno argument, so the value has to be in place just before the
        // call.
        errno = c.err;
        Ref<OBError> e = RKError::posixErrorWithPath_format("/var/f", "open error");
        EXPECT_EQ(e->domain(), RKErrorDomain);
        EXPECT_EQ(e->code(), c.code) << c.err;
        EXPECT_EQ(e->userInfo()[OBFilePathErrorKey].string(), "/var/f");
        // The code alone could not give this answer: EACCES and EPERM both become 7, and EIO and
        // ETIMEDOUT both become 100.
        EXPECT_EQ(RKError::errnoForError(e.get()), c.err) << "the POSIX error underneath wins";
    }
    // Without one underneath, the code stands for an errno of its own.
    EXPECT_EQ(RKError::errnoForError(RKError::errorWithCode_format(4, "x").get()), ENOENT);
    EXPECT_EQ(RKError::errnoForError(RKError::errorWithCode_format(9, "x").get()), EAGAIN);
    // A code with no closer errno falls back to EIO.
    EXPECT_EQ(RKError::errnoForError(RKError::errorWithCode_format(205, "x").get()), EIO);
    EXPECT_EQ(RKError::errnoForError(OBError::fileError(ENOENT, "/x", false).get()), ENOENT);
}

TEST(RKError, TheDescriptionIsOneLineWithWhatLiesUnderneath) {
    // The line break in the format must come out as a space, and the inner text ends up in
    // parentheses after the outer one.
    Ref<OBError> inner = RKError::errorWithCode_format(4, "No such item:\n%@", "B/x");
    Ref<OBError> outer = RKError::errorWithCode_error_format(103, inner, "Error reading %@", "Status.plist");
    EXPECT_EQ(RKError::descriptionForError(outer.get()), "Error reading Status.plist (No such item: B/x)");
    EXPECT_EQ(RKError::descriptionForError(nullptr), "(null)");
}

TEST(RKError, CodeTestsLookOnlyAtTheFrameworksDomain) {
    Ref<OBError> e = RKError::errorWithCode_format(7, "denied");
    EXPECT_TRUE(RKError::isError_withCode(e.get(), 7));
    EXPECT_TRUE(RKError::isError_withCodes(e.get(), {4, 7, 9, 0}));
    EXPECT_FALSE(RKError::isError_withCodes(e.get(), {4, 0, 7}));  // the list ends at its 0
    // The same number in another domain is a different error, so a match needs domain and code
    // together.
    EXPECT_FALSE(RKError::isError_withCode(OBError::make("Other", 7, "x").get(), 7));
    EXPECT_EQ(RKError::codeForOBError(OBError::fileError(ENOENT, "/x", false).get()), 4);
    EXPECT_EQ(RKError::codeForOBError(OBError::posix(ENOTDIR).get()), 5);
    // Here EACCES gives 1, while posixErrorWithPath_format gives 7 for it: the two conversions do
    // not share one table.
    EXPECT_EQ(RKError::codeForOBError(OBError::posix(EACCES).get()), 1);
}

TEST(RKError, TheExceptionCarriesItsError) {
    try {
        RKException::raiseWithCode_format(11, "Unknown domain: %@", "Nowhere");
        // Reached only if the raise came back, which would break its noreturn promise.
        FAIL();
    } catch (const RKException& e) {
        EXPECT_EQ(e.error()->code(), 11);
        EXPECT_EQ(e.name(), "RKException");
        EXPECT_EQ(e.reason(), "Unknown domain: Nowhere");
    }
}
