#pragma once
// The system's opener of URLs the application does not handle itself: with no
// other programs to hand them to, it keeps what it was asked to open, in
// order, for tests and the command line to read.

#include "platform/core/OBObject.h"

#include <set>
#include <string>
#include <vector>

class OBRegistry;
class OBURL;

class UXURLOpener : public OBObject {
public:
    static UXURLOpener* shared();

    // Whether something on the system takes the URL: any URL with a scheme, unless the scheme
    // was marked as unavailable.
    bool canOpenURL(const OBURL* url) const;
    // Records the URL; false (and nothing recorded) when nothing takes it.
    bool openURL(const OBURL* url);
    const std::vector<std::string>& openedURLs() const noexcept { return _opened; }
    void setSchemeUnavailable(const std::string& scheme, bool unavailable);
    void reset();

    static void obRegister(OBRegistry&);

private:
    UXURLOpener() = default;
    std::vector<std::string> _opened;
    std::set<std::string> _unavailable;
};
