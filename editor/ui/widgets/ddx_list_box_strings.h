// DDX_ListBoxStrings: how a page exchanges a list box's lines with its string array;
// and the lines themselves, which keep the bytes of the strings they stand for.
#pragma once

#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace glowmere {

// Load (saveAndValidate false): the list gets one line per string, in array order.
// Save: the array gets the list's lines, in list order. Never fails. The list's own
// signals stay quiet meanwhile, as for any change the page makes itself.
void DDX_ListBoxStrings(bool saveAndValidate, QListWidget& list, std::vector<std::string>& strings);

// A line for `text`, a file's path: shown as UTF-8, and keeping the bytes as they
// are. A Linux file name may be any bytes, which the text shown cannot hold.
QListWidgetItem* NewStringLine(const std::string& text);
// The string a line stands for: the bytes it keeps, else its text.
std::string LineString(const QListWidgetItem& line);

}  // namespace glowmere
