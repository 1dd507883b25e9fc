#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

class HXSearchRefTextLoadOperation;

class HXSearchRefTextLoadOperationDelegate {
public:
    virtual ~HXSearchRefTextLoadOperationDelegate() = default;
    // The delegate's own lock: the read holds it for its whole run, and the texts are handed over under it.
    virtual std::recursive_mutex& searchRefTextLock() = 0;
    // "searchRefTextLoadOperationFailed:".
    virtual void searchRefTextLoadOperationFailed(HXSearchRefTextLoadOperation* operation) = 0;
    // "setSearchRefText:": reference id -> text (what was read, possibly none after a failure).
    virtual void setSearchRefText(std::unordered_map<std::string, std::string> texts) = 0;
};
