#pragma once
// What the show's rep asks the widget rep above it: to follow a hyperlink of
// the show that its player did not follow itself.

class OBObject;
class OBURL;

inline constexpr const char* HXWShowdeckShowRepDelegateProtocol = "HXWShowdeckShowRepDelegate";

class HXWShowdeckShowRepDelegate {
public:
    virtual ~HXWShowdeckShowRepDelegate() = default;
    // "showdeckShowRep:handleURL:": true when the link was taken.
    virtual bool showdeckShowRep_handleURL(OBObject* showRep, OBURL* url) = 0;
};
