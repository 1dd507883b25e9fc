#pragma once
// The base of a category's canned-replies editor: a subclass answers `category`,
// and the controller reads and writes that category's store, the replies of no
// particular language.

#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <vector>

class OBRegistry;
class BRCannedRepliesStore;

class BRCannedRepliesViewController : public UXViewController {
public:
    static Ref<BRCannedRepliesViewController> make() { return makeController<BRCannedRepliesViewController>(); }
    ~BRCannedRepliesViewController() override;

    // Dispatched: the category a subclass edits (the base edits none, 0).
    int64_t category();  // "category"

    BRCannedRepliesStore* store();
    std::vector<std::string> replies();
    bool setReplies(const std::vector<std::string>& replies);

    static void obRegister(OBRegistry&);

protected:
    BRCannedRepliesViewController() = default;

private:
    friend class UXViewController;
    int64_t impl_category() { return 0; }

    Ref<BRCannedRepliesStore> _store;
};
