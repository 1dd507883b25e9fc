/*
 * Collects the screen reader's command line words one at a time and judges their combination
 * separately. A caller offers its arguments to take until that returns false, and asks problem
 * once the words are read, because --accessibility may follow the options that depend on it.
 */
#include "tools/folians-book/folians-book-accessibility-options.h"

bool FoliansBookAccessibilityOptions::take(ToolArguments& args) {
    if (args.take("--accessibility")) enabled = true;
    else if (args.take("--json")) json = true;
    else if (args.take("--activate")) activate = true;
    else if (args.take("--appearance")) appearance = true;
    else if (args.take("--action")) action = args.takeName("--action NAME");
    else if (args.take("--swipe")) swipes = int(args.takeInteger("--swipe", 0, 10000));
    else if (args.take("--scroll")) {
        const std::string side = args.takeWord("--scroll (left, right, next or previous)");
        if (side != "left" && side != "right" && side != "next" && side != "previous")
            ToolArguments::fail("--scroll takes left, right, next or previous");
        scroll = side;
    } else return false;
    return true;
}

std::string FoliansBookAccessibilityOptions::problem() const {
    // Tests whether swipes holds a value, so even --swipe 0 needs --accessibility.
    if (!enabled && (json || activate || swipes || scroll || action || appearance))
        return "--json, --swipe, --activate, --action, --scroll and --appearance go with --accessibility";
    return {};
}
