// The File menu's recent projects offscreen: the gray stand-in until the list is
// first shown, one numbered item per project with the path's own '&' kept, the
// command number each item runs, and nothing left when the list is empty.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "editor/ui/recent_files_menu.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

constexpr int kFirstId = 500;

// The texts of the menu's visible items; "-" for a separator, "(gray)" after a
// disabled item.
std::vector<std::string> VisibleTexts(const QMenu& menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        std::string text = action->isSeparator() ? "-" : action->text().toStdString();
        if (!action->isEnabled())
            text += " (gray)";
        texts.push_back(text);
    }
    return texts;
}

TEST(RecentFilesMenuTest, ItemsFollowTheListAndRunTheirNumbers) {
    testing::EditorApplication();
    QMenu menu;
    menu.addAction("Above");
    std::vector<int> run;
    RecentFilesMenu recent(&menu, "Recent File", kFirstId, [&](int id) { run.push_back(id); });
    EXPECT_EQ(VisibleTexts(menu),
              (std::vector<std::string>{"Above", "-", "Recent File (gray)", "-"}));

    recent.Update({"/shows/R&B.lvx", "/two.lvx"});
    EXPECT_EQ(VisibleTexts(menu),
              (std::vector<std::string>{"Above", "-", "&1 /shows/R&&B.lvx", "&2 /two.lvx", "-"}));
    ASSERT_NE(recent.Action(kFirstId + 1), nullptr);
    EXPECT_EQ(recent.Action(kFirstId + 2), nullptr);
    EXPECT_EQ(recent.Action(kFirstId - 1), nullptr);
    recent.Action(kFirstId + 1)->trigger();
    recent.Action(kFirstId)->trigger();
    EXPECT_EQ(run, (std::vector<int>{kFirstId + 1, kFirstId}));

    // A list whose first entry is empty counts as empty: no items, no separator.
    for (const std::vector<std::string>& empty :
         {std::vector<std::string>{}, std::vector<std::string>{"", "/two.lvx"}}) {
        recent.Update(empty);
        EXPECT_EQ(VisibleTexts(menu), (std::vector<std::string>{"Above", "-"}));
        EXPECT_EQ(recent.Action(kFirstId), nullptr);
    }
    // And back.
    recent.Forget();
    recent.Update({"/three.lvx"});
    EXPECT_EQ(VisibleTexts(menu), (std::vector<std::string>{"Above", "-", "&1 /three.lvx", "-"}));
}

}  // namespace
}  // namespace glowmere
