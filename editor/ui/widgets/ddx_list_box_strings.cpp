/*
 * Moves strings between a list widget and a vector. Each item stores the raw bytes of its string,
 * so a save returns exactly what a load put in, even where the bytes are not valid UTF-8 and the
 * shown text lost them.
 */
#include "editor/ui/widgets/ddx_list_box_strings.h"

#include <QByteArray>
#include <QListWidget>
#include <QSignalBlocker>

namespace glowmere {
namespace {

// Where a line keeps the bytes of its string.
constexpr int kBytesRole = Qt::UserRole + 1;

}  // namespace

QListWidgetItem* NewStringLine(const std::string& text) {
    auto* line = new QListWidgetItem(QString::fromStdString(text));
    // The bytes sit under a private role beside the display text.
    line->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return line;
}

std::string LineString(const QListWidgetItem& line) {
    const QVariant bytes = line.data(kBytesRole);
    // Items made without NewStringLine have no bytes and give their text as UTF-8.
    if (bytes.isValid())
        return bytes.toByteArray().toStdString();
    return line.text().toStdString();
}

void DDX_ListBoxStrings(bool saveAndValidate, QListWidget& list,
                        std::vector<std::string>& strings) {
    if (saveAndValidate) {
        strings.clear();
        strings.reserve(static_cast<size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            strings.push_back(LineString(*list.item(i)));
        return;
    }
    // The blocker stays in force through both the clear and the refill.
    const QSignalBlocker quiet(list);
    list.clear();
    for (const std::string& text : strings)
        list.addItem(NewStringLine(text));
}

}  // namespace glowmere
