#include "editor/ui/widgets/ddx_list_box_strings.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace glowmere {

void DDX_ListBoxStrings(bool saveAndValidate, QListWidget& list,
                        std::vector<std::string>& strings) {
    if (saveAndValidate) {
        strings.clear();
        strings.reserve(static_cast<size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            strings.push_back(list.item(i)->text().toStdString());
        return;
    }
    const QSignalBlocker quiet(list);
    list.clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(strings.size()));
    for (const std::string& text : strings)
        lines << QString::fromStdString(text);
    list.addItems(lines);
}

}  // namespace glowmere
