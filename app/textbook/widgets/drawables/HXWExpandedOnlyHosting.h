#pragma once
// A widget meant to be seen expanded only: on the page it stands for the
// expanded view it opens.

inline constexpr const char* HXWExpandedOnlyHostingProtocol = "HXWExpandedOnlyHosting";

class HXWExpandedOnlyHosting {
public:
    virtual ~HXWExpandedOnlyHosting() = default;
    virtual bool isExpandedOnly() const = 0;            // "isExpandedOnly"
    virtual void setExpandedOnly(bool expandedOnly) = 0;  // "setExpandedOnly:"
};
