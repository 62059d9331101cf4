/*
 * Keeps the recent-project actions inside an existing menu, between a leading separator and an end
 * separator, both added by the constructor. Update rebuilds the items from the entry list,
 * deleting the old ones first, and skips the rebuild when the numbered texts are unchanged. Action
 * maps a command id back to its item.
 */
#include "editor/ui/recent_files_menu.h"

#include <QAction>
#include <QMenu>

#include "editor/document/main_wizard_rules.h"

namespace glowmere {

RecentFilesMenu::RecentFilesMenu(QMenu* menu, const QString& placeholder, int firstId,
                                 std::function<void(int id)> run)
    : menu_(menu), firstId_(firstId), run_(std::move(run)) {
    // New items are inserted before end_, so they land where the placeholder stood.
    separator_ = menu_->addSeparator();
    placeholder_ = menu_->addAction(placeholder);
    placeholder_->setEnabled(false);
    end_ = menu_->addSeparator();
}

void RecentFilesMenu::DropItems() {
    // The placeholder is deleted on the first drop and stays null from then on, where the delete
    // does nothing.
    delete placeholder_;
    placeholder_ = nullptr;
    for (QAction* action : items_)
        delete action;
    items_.clear();
}

void RecentFilesMenu::Update(const std::vector<std::string>& entries) {
    // The clear runs once per empty spell. shownTexts_ is emptied so that the next non-empty list
    // rebuilds its items.
    if (entries.empty() || entries.front().empty()) {
        if (!placeholderRemoved_) {
            DropItems();
            separator_->setVisible(false);
            shownTexts_.clear();
        }
        placeholderRemoved_ = true;
        return;
    }
    if (placeholderRemoved_) {
        separator_->setVisible(true);
        placeholderRemoved_ = false;
    }
    const std::vector<std::string> texts = RecentMenuTexts(entries);
    if (texts == shownTexts_)
        return;
    shownTexts_ = texts;
    DropItems();
    for (size_t i = 0; i < texts.size(); ++i) {
        // "&1 " numbers the entry; an '&' inside the path is the path's own.
        QString text = QString::fromStdString(texts[i]);
        // Example: "&1 /shows/a&b.gsp" has its blank at 2 and becomes "&1 /shows/a&&b.gsp", so '1'
        // remains the mnemonic. With no blank, indexOf gives -1 and the whole text is escaped.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        text = text.left(blank + 1) + text.mid(blank + 1).replace(QLatin1Char('&'), "&&");
        auto* action = new QAction(text, menu_);
        const int id = firstId_ + static_cast<int>(i);
        QObject::connect(action, &QAction::triggered, action, [this, id] { run_(id); });
        menu_->insertAction(end_, action);
        items_.push_back(action);
    }
}

QAction* RecentFilesMenu::Action(int id) const {
    // Ids outside firstId_ up to firstId_ plus the item count give null.
    const int index = id - firstId_;
    if (index >= 0 && index < static_cast<int>(items_.size()))
        return items_[static_cast<size_t>(index)];
    return nullptr;
}

}  // namespace glowmere
