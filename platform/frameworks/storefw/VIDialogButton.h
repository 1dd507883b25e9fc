#pragma once
// One button of a store dialog: its title and, for a button that opens a page,
// a web address (any other scheme is dropped).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class OBRegistry;

class VIDialogButton : public OBObject {
public:
    static Ref<VIDialogButton> buttonWithTitle(std::string title, Ref<OBURL> url = nullptr);

    const std::string& title() const noexcept { return _title; }
    OBURL* URL() const noexcept { return _URL.get(); }
    // What choosing it does by itself: a button with a web address opens it.
    void performDefaultActionForDialog(class VIDialog* dialog) const;

    static void obRegister(OBRegistry&);

private:
    VIDialogButton(std::string title, Ref<OBURL> url) : _title(std::move(title)), _URL(std::move(url)) {}
    std::string _title;
    Ref<OBURL> _URL;
};
