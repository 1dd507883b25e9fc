#pragma once
// The welcome page the bag names ("welcome"): a web address only; anything else
// is logged and gives none.

#include "platform/core/OBURL.h"

#include <functional>

class VSURLBag;

// The loaded bag's value, now.
Ref<OBURL> fl_welcomeURL(const VSURLBag* bag);
// Once the bag has the value; the completion runs where the bag delivers it.
void fl_welcomeURLWithCompletion(VSURLBag* bag, std::function<void(Ref<OBURL>)> completion);
