// The media pages' file list offscreen: drops made the way the desktop makes them
// (file addresses in a drop event), desktop links, what the flags accept, the default
// add, and the exchange of lines with a string array.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <sys/stat.h>

#include "editor/ui/widgets/ddx_list_box_strings.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

using testing::TempDir;

std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Drops `urls` on the list as a file manager would.
void Drop(CDropFilesListBox& list, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF where(5, 5);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
}

QUrl Local(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

class DropFilesListBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir.Write("a.jpg", "x");
        other = dir.Write("b.PNG", "x");
        folder = dir.File("folder");
        ::mkdir(folder.c_str(), 0700);
        box.DragAcceptFiles(true);
    }

    // A box that reports each drop's paths and kinds.
    void Collect(int flags, const std::string& extension = {}) {
        DropFilesSettings settings;
        settings.Flags = flags | kDropReportAll;
        settings.Extension = extension;
        settings.OnFiles = [this](CDropFilesListBox&, const std::vector<std::string>& paths,
                                  const std::vector<uint32_t>& kinds) {
            dropped.push_back(paths);
            droppedKinds = kinds;
            return 1;
        };
        ASSERT_EQ(box.SetDropSettings(settings), 1);
    }

    // The application comes before the box.
    QApplication& app = testing::EditorApplication();
    TempDir dir;
    std::string file;
    std::string other;
    std::string folder;
    CDropFilesListBox box;
    std::vector<std::vector<std::string>> dropped;
    std::vector<uint32_t> droppedKinds;
};

TEST_F(DropFilesListBoxTest, ADropReportsFilesInOrderAndSkipsWhatIsNotAccepted) {
    EXPECT_TRUE(box.viewport()->acceptDrops());
    Collect(kDropAcceptFiles);
    const std::string third = dir.Write("c.gif", "x");
    Drop(box, {Local(other), Local(folder), Local(dir.File("gone.jpg")),
               QUrl("https://example.org/d.jpg"), Local(file), Local(third)});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::string>{other, file, third}));
    EXPECT_EQ(droppedKinds, (std::vector<uint32_t>(3, kDropKindFile)));
    EXPECT_EQ(box.count(), 0);
}

// A file manager escapes each byte of a name that is not UTF-8 in the file's
// address ("%E9"): the path dropped is the file's, byte for byte, and a line added
// for it stands for those bytes.
TEST_F(DropFilesListBoxTest, ANameThatIsNotUtf8IsDroppedByItsBytes) {
    const std::string cafe = dir.Write("caf\xE9.jpg", "x");
    const QUrl address =
        QUrl::fromEncoded("file://" + QByteArray::fromStdString(cafe).toPercentEncoding("/"));
    Collect(kDropAcceptFiles);
    Drop(box, {address, Local(file)});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::string>{cafe, file}));

    box.Flags = kDropAcceptFiles;
    Drop(box, {address});
    Drop(box, {address});
    std::vector<std::string> listed;
    DDX_ListBoxStrings(true, box, listed);
    EXPECT_EQ(listed, std::vector<std::string>{cafe});
}

TEST_F(DropFilesListBoxTest, WhatTheFlagsAccept) {
    struct Case {
        int flags;
        std::string extension;
        std::string path;
        int accepted;
        uint32_t kind;
    };
    const std::string noDot = dir.Write("README", "x");
    const Case cases[] = {
        {kDropAcceptFiles, "", file, 1, kDropKindFile},
        {kDropAcceptFiles, "", folder, 0, 0},
        {kDropAcceptFolders, "", folder, 1, kDropKindFolder},
        {kDropAcceptFolders, "", file, 0, 0},
        {kDropAcceptFiles | kDropAcceptFolders, "", dir.File("missing"), 0, 0},
        {kDropAcceptFiles | kDropOneExtension, ".png", other, 1, kDropKindFile},  // any case
        {kDropAcceptFiles | kDropOneExtension, ".png", file, 0, 0},
        {kDropAcceptFiles | kDropOneExtension, ".png", noDot, 0, 0},
        {kDropAcceptFiles | kDropAcceptFolders | kDropOneExtension, ".png", folder, 1,
         kDropKindFolder},
    };
    for (const Case& c : cases) {
        box.Flags = c.flags;
        box.Extension = c.extension;
        uint32_t kind = 0;
        EXPECT_EQ(box.AcceptPath(c.path, kind), c.accepted) << c.path << " flags " << c.flags;
        EXPECT_EQ(kind, c.kind) << c.path;
    }
}

TEST_F(DropFilesListBoxTest, ADesktopLinkDropsTheFileItPointsTo) {
    const std::string inHome = testing::EditorHome().Write("in home.jpg", "x");
    struct Case {
        std::string entry;
        std::string target;  // "" when the link is not followed
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Link\nName=A\nURL=file://" + file + "\n", file},
        {"[Desktop Entry]\nType=Link\nURL=" + file + "\n", file},
        {"[Desktop Entry]\nType=Link\nURL[$e]=file:$HOME/in home.jpg\n", inHome},
        {"[Desktop Entry]\nType=Link\nURL=" + dir.path() + "/with\\sspace.jpg\n",
         dir.path() + "/with space.jpg"},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org/a.jpg\n", ""},
        {"[Desktop Entry]\nType=Application\nExec=foo " + file + "\nURL=" + file + "\n", ""},
        {"[Other]\nType=Link\nURL=" + file + "\n", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string link = dir.Write("link" + std::to_string(n++) + ".desktop", c.entry);
        EXPECT_EQ(CDropFilesListBox::ResolveShortcut(link), c.target) << c.entry;
    }
    EXPECT_EQ(CDropFilesListBox::ResolveShortcut(dir.Write("plain.txt", "URL=" + file)), "");
    EXPECT_EQ(CDropFilesListBox::ResolveShortcut(dir.File("missing.desktop")), "");
    EXPECT_EQ(CDropFilesListBox::ResolveShortcut(""), "");

    // The drop: the picture's path, not the link's; a link to nothing usable is
    // taken as the dropped file itself.
    Collect(kDropAcceptFiles);
    const std::string web =
        dir.Write("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n");
    Drop(box, {Local(dir.File("link0.desktop")), Local(web)});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::string>{file, web}));
}

TEST_F(DropFilesListBoxTest, SettingsNeedTheirCallbacks) {
    Collect(kDropAcceptFiles);
    DropFilesSettings missingAll;
    missingAll.Flags = kDropAcceptFolders | kDropReportAll;
    EXPECT_EQ(box.SetDropSettings(missingAll), 0);
    DropFilesSettings missingEach;
    missingEach.Flags = kDropAcceptFolders | kDropReportEach;
    EXPECT_EQ(box.SetDropSettings(missingEach), 0);
    // The earlier settings are still in force.
    EXPECT_EQ(box.Flags, kDropAcceptFiles | kDropReportAll);
    Drop(box, {Local(file)});
    EXPECT_EQ(dropped.size(), 1u);

    // Each path to OnFile, which may see it and its kind.
    std::vector<std::pair<std::string, uint32_t>> each;
    DropFilesSettings perPath;
    perPath.Flags = kDropAcceptFiles | kDropAcceptFolders | kDropReportEach;
    perPath.OnFile = [&each](CDropFilesListBox&, std::string& path, uint32_t& kind) {
        each.emplace_back(path, kind);
        return 1;
    };
    ASSERT_EQ(box.SetDropSettings(perPath), 1);
    Drop(box, {Local(folder), Local(file)});
    EXPECT_EQ(each, (std::vector<std::pair<std::string, uint32_t>>{{folder, kDropKindFolder},
                                                                   {file, kDropKindFile}}));
    EXPECT_EQ(box.count(), 0);
}

TEST_F(DropFilesListBoxTest, TheDefaultAddPutsNewPathsOnTopAndComparesWholePaths) {
    box.Flags = kDropAcceptFiles;
    const std::string bak = dir.Write("a.jpg.bak", "x");
    Drop(box, {Local(bak), Local(other)});
    EXPECT_EQ(Lines(box), (std::vector<std::string>{other, bak}));
    // "a.jpg" is a new path although a listed one begins with it; a second drop of
    // a listed path adds nothing.
    Drop(box, {Local(file), Local(other)});
    EXPECT_EQ(Lines(box), (std::vector<std::string>{file, other, bak}));
    EXPECT_EQ(box.AddFile(other), -1);

    box.Flags = kDropAcceptFiles | kDropKeepDuplicates;
    EXPECT_EQ(box.AddFile(other), 0);
    EXPECT_EQ(Lines(box), (std::vector<std::string>{other, file, other, bak}));
}

TEST(ListBoxStringsTest, ExchangesLinesInOrderWithoutSignals) {
    testing::EditorApplication();
    QListWidget list;
    list.addItems({"old 1", "old 2"});
    list.setCurrentRow(1);
    QSignalSpy rows(&list, &QListWidget::currentRowChanged);
    QSignalSpy selection(&list, &QListWidget::itemSelectionChanged);

    std::vector<std::string> strings;
    DDX_ListBoxStrings(false, list, strings);
    EXPECT_EQ(list.count(), 0);

    strings = {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"};
    DDX_ListBoxStrings(false, list, strings);
    EXPECT_EQ(Lines(list), strings);
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(selection.count(), 0);

    list.insertItem(0, "/p/first.jpg");
    std::vector<std::string> back = {"stale"};
    DDX_ListBoxStrings(true, list, back);
    EXPECT_EQ(back, (std::vector<std::string>{"/p/first.jpg", "/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}));

    // A file's name may be any bytes: its line keeps them, whatever it shows.
    strings = {"/p/caf\xE9.jpg", "/p/caf\xC3\xA9.jpg"};
    DDX_ListBoxStrings(false, list, strings);
    DDX_ListBoxStrings(true, list, back);
    EXPECT_EQ(back, strings);
}

}  // namespace
}  // namespace glowmere
