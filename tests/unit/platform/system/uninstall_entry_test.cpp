// The uninstall entry in the desktop menu, read back by GLib's desktop entry code
// (what the menus of GNOME and others use): the names shown, the command it runs,
// and outside strings that must not add keys or arguments of their own.
#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <vector>

#include "platform/system/uninstall_entry.h"
#include "platform/system/user_folders.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string KeyString(GKeyFile* file, const char* key) {
    gchar* v = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    std::string s = v != nullptr ? v : "<none>";
    g_free(v);
    return s;
}

// A stand-in saver: a script that writes the arguments it was started with.
void WriteRecordingSaver(const std::string& path, const std::string& record) {
    ASSERT_TRUE(MakeFolders(ParentFolder(path)));
    ASSERT_TRUE(WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record +
                                         ".part' && mv '" + record + ".part' '" + record + "'\n"));
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

using UninstallEntry = TempHome;

TEST_F(UninstallEntry, MenuLaunchRunsTheSaverWithUninstall) {
    const std::string record = home + "/argv";
    const std::string paths[] = {
        data + "/glowmere/savers/Holiday.scr",
        data + "/glowmere/savers/it's a \"Night\" $HOME `id` \\ ;|&.scr",
    };
    for (const std::string& saver : paths) {
        SCOPED_TRACE(saver);
        ::unlink(record.c_str());
        WriteRecordingSaver(saver, record);
        ASSERT_TRUE(WriteUninstallEntry("Holiday", "Uninstall Holiday Screen Saver", saver));
        const std::string entry = UninstallEntryPath("Holiday");
        ASSERT_EQ(entry.rfind(data + "/applications/glowmere-uninstall-Holiday-", 0), 0u);

        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr) << ReadFileBytes(entry);
        EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Uninstall Holiday Screen Saver");
        GError* error = nullptr;
        ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error))
            << (error != nullptr ? error->message : "");
        g_object_unref(info);
        testing::PollUntil([&] { return ReadFileBytes(record) == saver + "\n/uninstall\n"; });
        EXPECT_EQ(ReadFileBytes(record), saver + "\n/uninstall\n");
    }
}

TEST_F(UninstallEntry, OutsideTextsCannotAddKeys) {
    const std::string saver = data + "/glowmere/savers/x.scr";
    WriteRecordingSaver(saver, home + "/unused");
    const std::string names[] = {
        "Evil\nExec=rm -rf ~\n[Desktop Entry]\nName=Other",
        " leading blank\ttab\r\\n not a line end",
    };
    for (const std::string& name : names) {
        ASSERT_TRUE(WriteUninstallEntry(name, name, saver));
        const std::string text = ReadFileBytes(UninstallEntryPath(name));
        GKeyFile* file = g_key_file_new();
        ASSERT_TRUE(
            g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr))
            << text;
        EXPECT_EQ(KeyString(file, "Name"), name);
        gsize groups = 0;
        g_strfreev(g_key_file_get_groups(file, &groups));
        EXPECT_EQ(groups, 1u);
        EXPECT_EQ(KeyString(file, "Exec"), "\"" + saver + "\" /uninstall");
        g_key_file_unref(file);
    }
    // Bytes that are not UTF-8 would make the whole file unreadable to menus.
    const std::string latin1 = "Caf\xE9";
    ASSERT_TRUE(WriteUninstallEntry(latin1, latin1, saver));
    GKeyFile* file = g_key_file_new();
    const std::string text = ReadFileBytes(UninstallEntryPath(latin1));
    EXPECT_TRUE(
        g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr));
    EXPECT_EQ(KeyString(file, "Name"), "Caf\xEF\xBF\xBD");
    g_key_file_unref(file);
}

TEST_F(UninstallEntry, EntryHidesOnceTheSaverIsGoneAndRemoves) {
    const std::string saver = data + "/glowmere/savers/Holiday Saver.scr";
    WriteRecordingSaver(saver, home + "/unused");
    ASSERT_TRUE(WriteUninstallEntry("Holiday", "Holiday", saver));
    // Titles that reduce to the same letters still get entries of their own.
    ASSERT_TRUE(WriteUninstallEntry("Holiday?", "Holiday?", saver));
    const std::string entry = UninstallEntryPath("Holiday");
    EXPECT_NE(entry, UninstallEntryPath("Holiday?"));
    EXPECT_NE(entry, UninstallEntryPath("Holiday!"));

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr);
    g_object_unref(info);
    ASSERT_EQ(::unlink(saver.c_str()), 0);
    EXPECT_EQ(g_desktop_app_info_new_from_filename(entry.c_str()), nullptr);  // TryExec fails

    EXPECT_TRUE(RemoveUninstallEntry("Holiday"));
    EXPECT_FALSE(FileExists(entry));
    EXPECT_TRUE(FileExists(UninstallEntryPath("Holiday?")));
    EXPECT_TRUE(RemoveUninstallEntry("Holiday"));  // nothing left to remove
}

// A literal percent sign is doubled, or it would start a field code. (GLib checks
// the program before it undoes the doubling, so it hides such an entry: other
// menus follow the rule.)
TEST(UninstallEntryExec, PercentIsDoubled) {
    EXPECT_EQ(DesktopExecArgument("/a/100% b"), "\"/a/100%% b\"");
}

TEST_F(UninstallEntry, UnusablePathsWriteNothing) {
    for (const std::string path : {"", "relative/x.scr", "/a/new\nline.scr", "/a/\xFF.scr"}) {
        EXPECT_FALSE(WriteUninstallEntry("T", "T", path));
        EXPECT_FALSE(FileExists(UninstallEntryPath("T")));
    }
}

}  // namespace
}  // namespace glowmere
