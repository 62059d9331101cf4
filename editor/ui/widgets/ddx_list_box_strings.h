// DDX_ListBoxStrings: how a page exchanges a list box's lines with its string array.
#pragma once

#include <string>
#include <vector>

class QListWidget;

namespace glowmere {

// Load (saveAndValidate false): the list gets one line per string, in array order.
// Save: the array gets the list's lines, in list order. Never fails. The list's own
// signals stay quiet meanwhile, as for any change the page makes itself.
void DDX_ListBoxStrings(bool saveAndValidate, QListWidget& list, std::vector<std::string>& strings);

}  // namespace glowmere
