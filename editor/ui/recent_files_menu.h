// RecentFilesMenu: the File menu's recent projects. One item per project ("&1 " and
// its path) between a separator of their own and the separator below them; with no
// project neither the items nor their separator show. Until the list is first
// shown a gray "Recent File" stands in their place.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace glowmere {

class RecentFilesMenu {
  public:
    // The items' place is at the end of `menu` as it stands, closed by a separator;
    // choosing item i runs `run` with the command number `firstId` + i.
    RecentFilesMenu(QMenu* menu, const QString& placeholder, int firstId,
                    std::function<void(int id)> run);

    // Shows the projects of `entries` (newest first, up to the first empty one).
    // Texts that have not changed keep their items, unless Forget came between.
    void Update(const std::vector<std::string>& entries);
    // The next Update makes the items again.
    void Forget() { shownTexts_.clear(); }
    // The item of command `id`, or null.
    QAction* Action(int id) const;

  private:
    void DropItems();

    QMenu* menu_;
    int firstId_;
    std::function<void(int id)> run_;
    QAction* separator_ = nullptr;
    QAction* placeholder_ = nullptr;
    QAction* end_ = nullptr;
    std::vector<QAction*> items_;
    std::vector<std::string> shownTexts_;
    bool placeholderRemoved_ = false;
};

}  // namespace glowmere
