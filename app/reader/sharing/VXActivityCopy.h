/*
 * Preparation joins the string items into _text, and performing writes that text out, so
 * prepareWithActivityItems has to come first. URLs are ignored, and items without a string cannot
 * be performed. Preparing again replaces the text.
 */
#pragma once
// Copies the items' text to the general pasteboard as plain text.

#include "app/reader/sharing/VXActivity.h"

class VXActivityCopy : public VXActivity {
public:
    static Ref<VXActivityCopy> make() { return adopt(new VXActivityCopy()); }

    std::string activityType() override;
    std::string activityTitle() override { return "Copy"; }
    bool canPerformActivityItems(const OBArray& items) override { return hasTextItem(items, false); }
    void prepareWithActivityItems(const OBArray& items) override { _text = joinedStrings(items); }
    void performActivity() override;
    const std::string& text() const noexcept { return _text; }

    static void obRegister(OBRegistry&);

private:
    VXActivityCopy() = default;
    std::string _text;
};
