/*
 * Appends an item and its bounds together, keeping indexes matched.
 */
#include "platform/web/paint/WebDisplayList.h"

void WebDisplayList::add(WebDisplayItem item, GFRect itemBounds) {
    items.push_back(std::move(item));
    bounds.push_back(itemBounds);
}
