// The project file type on the desktop: the MIME package, the editor's desktop
// entry (read back and launched by GLib, as desktop menus and file managers do),
// the default application in mimeapps.list, and files written only when they differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/system/file_association.h"
#include "platform/system/user_folders.h"
#include "tests/support/poll_until.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

using FileAssociation = TempHome;

// The expected paths are built on the fixture's data and config folders. The MIME folder is the
// parent of the packages folder, and later tests point update-mime-database at it.
TEST_F(FileAssociation, FilesLandInTheUsersDataAndConfigFolders) {
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    EXPECT_EQ(paths.mimePackage, data + "/mime/packages/glowmere-project.xml");
    EXPECT_EQ(paths.desktopEntry, data + "/applications/glowmere-vomr.desktop");
    EXPECT_EQ(paths.icon, data + "/icons/hicolor/48x48/apps/glowmere-vomr.png");
    EXPECT_EQ(paths.mimeApps, config + "/mimeapps.list");
    EXPECT_EQ(paths.mimeFolder, data + "/mime");
}

// Each written flag reports whether that one file's bytes were put on disk. A second call with the
// same editor and icon bytes must report all four as unwritten.
TEST_F(FileAssociation, WrittenOnceThenOnlyWhenSomethingDiffers) {
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    const std::string editor = home + "/bin/vomr";
    // The last argument is the icon's bytes, written to paths.icon as given, as the check on
    // ReadFileBytes(paths.icon) shows.
    FileAssociationResult first = RegisterProjectFileType(paths, editor, "PNG1");
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.mimePackageWritten && first.desktopEntryWritten && first.iconWritten &&
                first.defaultWritten);
    EXPECT_EQ(ReadFileBytes(paths.icon), "PNG1");
    const std::string package = ReadFileBytes(paths.mimePackage);
    EXPECT_NE(package.find("<mime-type type=\"application/x-glowmere-project\">"),
              std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.lvx\"/>"), std::string::npos);

    // Nothing was changed between the calls, so every file already matches and none may be written
    // again.
    const FileAssociationResult again = RegisterProjectFileType(paths, editor, "PNG1");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.mimePackageWritten || again.desktopEntryWritten || again.iconWritten ||
                 again.defaultWritten);

    // A single character changed anywhere is put right, and only that file is.
    std::string entry = ReadFileBytes(paths.desktopEntry);
    // Changing the next-to-last byte keeps the file's size. Only a look at the bytes themselves,
    // not the length, can tell this entry from the one the editor writes.
    entry[entry.size() - 2] = 'X';
    ASSERT_TRUE(WriteFileBytes(paths.desktopEntry, entry));
    const FileAssociationResult mended = RegisterProjectFileType(paths, editor, "PNG1");
    // Only the altered desktop entry is rewritten; the other three files still match and stay
    // untouched.
    EXPECT_TRUE(mended.desktopEntryWritten);
    EXPECT_FALSE(mended.mimePackageWritten || mended.iconWritten || mended.defaultWritten);
    // The editor moved: its entry follows.
    EXPECT_TRUE(RegisterProjectFileType(paths, home + "/other/vomr", "PNG1").desktopEntryWritten);
}

// The entry is read by GLib, as menus read it, and launched for real, so the Exec quoting is
// checked end to end.
TEST_F(FileAssociation, TheDesktopEntryOpensAProjectWithTheEditor) {
    // A stand-in editor in a folder whose name needs quoting records its arguments.
    const std::string editor = home + "/my \"apps\" $HOME/vomr";
    const std::string record = home + "/argv";
    ASSERT_TRUE(MakeFolders(ParentFolder(editor)));
    // The script writes to a ".part" file and then renames it. The poll below therefore never
    // reads a half-written record.
    ASSERT_TRUE(WriteFileBytes(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record +
                                           ".part' && mv '" + record + ".part' '" + record +
                                           "'\n"));
    ASSERT_EQ(::chmod(editor.c_str(), 0755), 0);
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    ASSERT_TRUE(RegisterProjectFileType(paths, editor, "").ok);

    // A null result here means GLib rejected the entry, so the failure message shows the file's
    // text.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(paths.desktopEntry.c_str());
    ASSERT_NE(info, nullptr) << ReadFileBytes(paths.desktopEntry);
    const char* const* types = g_app_info_get_supported_types(G_APP_INFO(info));
    ASSERT_NE(types, nullptr);
    // The supported types come from the entry's MimeType key, and the project type must be listed
    // first.
    EXPECT_STREQ(types[0], kProjectMimeType);
    // The project path has a space in it. The record must hold it as exactly one argument, one
    // line followed by a newline.
    const std::string project = home + "/Holiday show.lvx";
    GFile* file = g_file_new_for_path(project.c_str());
    GList* files = g_list_append(nullptr, file);
    GError* error = nullptr;
    // With no launch context the entry's own Exec line alone decides the arguments.
    ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), files, nullptr, &error))
        << (error != nullptr ? error->message : "");
    // g_list_free frees only the list nodes, so the GFile is unreffed on its own afterwards.
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(info);
    // The editor stand-in notes what it was given, a moment after the launch.
    testing::PollUntil([&] { return ReadFileBytes(record) == project + "\n"; });
    EXPECT_EQ(ReadFileBytes(record), project + "\n");
}

// The tool is needed to compile the package, so the test is skipped on machines without it.
TEST_F(FileAssociation, TheMimeDatabaseTakesThePackage) {
    if (std::system("command -v update-mime-database >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "update-mime-database is not installed";
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    ASSERT_TRUE(RegisterProjectFileType(paths, home + "/vomr", "").ok);
    // The folder is single-quoted for the shell, and stderr is merged into the output so a failure
    // shows in the test log.
    const std::string command = "update-mime-database '" + paths.mimeFolder + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // globs2 is one of the files update-mime-database generates. Finding the type paired with
    // "*.lvx" there shows the package was accepted.
    EXPECT_NE(
        ReadFileBytes(paths.mimeFolder + "/globs2").find("application/x-glowmere-project:*.lvx"),
        std::string::npos);
}

// The package installs the same type and entry for every user: a user's own entry,
// written when the editor starts, then takes the system's place in the menu
// instead of standing beside it.
TEST_F(FileAssociation, ThePackagedFilesAgreeWithWhatTheEditorRegisters) {
    // The packaged desktop files are read from the source tree named by GLOWMERE_SOURCE_DIR.
    const std::string packaged =
        std::string(std::getenv("GLOWMERE_SOURCE_DIR")) + "/resources/desktop/";
    // The packaged entry runs the editor found on the PATH.
    const std::string editor = home + "/bin/vomr";
    ASSERT_TRUE(MakeFolders(ParentFolder(editor)));
    // The stub only has to exist and be executable. GLib refuses an entry whose program it cannot
    // find, so without the stub the packaged entry would not load.
    ASSERT_TRUE(WriteFileBytes(editor, "#!/bin/sh\n"));
    ASSERT_EQ(::chmod(editor.c_str(), 0755), 0);
    // PATH holds only the stub's folder and the system folders, so the packaged entry's "vomr"
    // resolves to the stub.
    const testing::ScopedEnv path("PATH", (home + "/bin:/usr/bin:/bin").c_str());
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    ASSERT_TRUE(RegisterProjectFileType(paths, editor, "").ok);
    // The package the editor writes must match the packaged one byte for byte.
    EXPECT_EQ(ReadFileBytes(packaged + "glowmere-project.xml"), ReadFileBytes(paths.mimePackage));
    EXPECT_TRUE(FileExists(packaged + kEditorIconName + ".svg"));

    GDesktopAppInfo* system =
        g_desktop_app_info_new_from_filename((packaged + kEditorDesktopEntry).c_str());
    GDesktopAppInfo* user = g_desktop_app_info_new_from_filename(paths.desktopEntry.c_str());
    ASSERT_NE(system, nullptr);
    ASSERT_NE(user, nullptr);
    // These keys are shown in menus and must agree. Exec is left out because the user's entry
    // names the editor by its full path, while the packaged one names it by its bare name.
    for (const char* key : {"Name", "Comment", "Icon", "MimeType", "Categories"}) {
        SCOPED_TRACE(key);
        // Each call returns a new string or null. EXPECT_STREQ treats two nulls as equal, so a key
        // missing from both entries still passes.
        char* a = g_desktop_app_info_get_string(system, key);
        char* b = g_desktop_app_info_get_string(user, key);
        EXPECT_STREQ(a, b);
        g_free(a);
        g_free(b);
    }
    // The packaged entry runs the bare name, so the system's PATH decides which editor starts.
    EXPECT_STREQ(g_app_info_get_executable(G_APP_INFO(system)), "vomr");
    g_object_unref(system);
    g_object_unref(user);
}

// SystemDesktopEntry searches XDG_DATA_DIRS for "applications/<entry>" and returns the first
// match, or "" when no folder has it.
TEST_F(FileAssociation, TheSystemsEntryIsFoundInTheDataFolders) {
    const std::string system = home + "/system";
    // A folder under the temporary home stands in for a system data folder.
    ASSERT_TRUE(MakeFolders(system + "/share/applications"));
    const std::string entry = system + "/share/applications/" + kEditorDesktopEntry;
    ASSERT_TRUE(WriteFileBytes(entry, "[Desktop Entry]\n"));
    // Each case gives an XDG_DATA_DIRS value and the path expected back. The second case mixes a
    // relative entry, a missing folder and a trailing slash, and only the last part of the list
    // leads to the entry.
    const struct {
        std::string dirs;
        std::string found;
    } cases[] = {
        {system + "/share", entry},
        {"relative/share:" + home + "/none:" + system + "/share/", entry},
        {home + "/none", ""},
        // A relative folder is not one of the desktop's, even where it would lead.
        {"system/share", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirs);
        // The variable is set fresh for each case, so no case sees another's list.
        const testing::ScopedEnv dirs("XDG_DATA_DIRS", c.dirs.c_str());
        EXPECT_EQ(SystemDesktopEntry(), c.found);
    }
}

// With the system's own entry in place the editor takes back what it wrote for its
// user, and only that: nothing stays that would outlive the package.
TEST_F(FileAssociation, WhatTheEditorWroteGoesAndTheUsersOwnStays) {
    if (std::system("command -v update-mime-database >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "update-mime-database is not installed";
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    // The user's own association must come through registration and removal byte for byte.
    const std::string mimeApps = "[Added Associations]\ntext/plain=gedit.desktop\n";
    ASSERT_TRUE(MakeFolders(config));
    ASSERT_TRUE(WriteFileBytes(paths.mimeApps, mimeApps));
    ASSERT_TRUE(RegisterProjectFileType(paths, home + "/build/vomr", "PNG1").ok);
    const std::string update = "update-mime-database '" + paths.mimeFolder + "' 2>/dev/null";
    // Building the database gives the removal generated files to take away, which
    // mimeDatabaseRemoved then reports.
    ASSERT_EQ(std::system(update.c_str()), 0);

    const FileAssociationRemoval removal = RemoveUserProjectFileType(paths, "PNG1");
    EXPECT_TRUE(removal.mimePackageRemoved && removal.mimeDatabaseRemoved &&
                removal.desktopEntryRemoved && removal.iconRemoved && removal.defaultRemoved);
    // Folders left empty by the removal go too, up to the mime, applications and icons folders
    // under the data folder.
    EXPECT_FALSE(FileExists(paths.mimeFolder));
    EXPECT_FALSE(FileExists(data + "/applications"));
    EXPECT_FALSE(FileExists(data + "/icons"));
    // Only the default line that registration added is taken out, so the file is back to its exact
    // earlier bytes.
    EXPECT_EQ(ReadFileBytes(paths.mimeApps), mimeApps);

    // An entry an earlier editor wrote, without the mark, goes too; files the user
    // changed, and another package in the user's MIME folder, stay.
    ASSERT_TRUE(RegisterProjectFileType(paths, home + "/build/vomr", "PNG1").ok);
    const std::string marked = ReadFileBytes(paths.desktopEntry);
    std::string earlier = marked;
    // erase(pos) cuts the entry off from the mark line to the end, leaving an entry without the
    // mark.
    earlier.erase(earlier.find(std::string(kUserCopyKey) + "=true\n"));
    ASSERT_TRUE(WriteFileBytes(paths.desktopEntry, earlier));
    const std::string other = paths.mimeFolder + "/packages/other.xml";
    ASSERT_TRUE(WriteFileBytes(other, "<mime-info/>\n"));
    // The icon now holds "PNG1" but removal is given "PNG2". The bytes differ, so the icon is kept
    // as not the editor's.
    FileAssociationRemoval second = RemoveUserProjectFileType(paths, "PNG2");
    EXPECT_TRUE(second.mimePackageRemoved && second.desktopEntryRemoved);
    EXPECT_FALSE(second.mimeDatabaseRemoved || second.iconRemoved);
    EXPECT_TRUE(FileExists(other));
    EXPECT_TRUE(FileExists(paths.icon));

    ASSERT_TRUE(RegisterProjectFileType(paths, home + "/build/vomr", "PNG1").ok);
    std::string renamed = marked;
    // "Name=Glowmere" is 13 characters, so exactly that key and value are replaced. The entry then
    // differs from what the editor writes and counts as the user's.
    renamed.replace(renamed.find("Name=Glowmere"), 13, "Name=My editor");
    ASSERT_TRUE(WriteFileBytes(paths.desktopEntry, renamed));
    // A package with other contents is likewise the user's and must be kept.
    ASSERT_TRUE(WriteFileBytes(paths.mimePackage, "<mime-info/>\n"));
    second = RemoveUserProjectFileType(paths, "PNG2");
    EXPECT_FALSE(second.mimePackageRemoved || second.desktopEntryRemoved);
    EXPECT_EQ(ReadFileBytes(paths.desktopEntry), renamed);
}

// A relative name, a path containing a line break, and an empty path are all refused, and no
// desktop entry is left behind.
TEST_F(FileAssociation, UnusableEditorPathsWriteNothing) {
    const FileAssociationPaths paths = DefaultFileAssociationPaths();
    for (const std::string& editor :
         {std::string("vomr"), std::string("/bin/vo\nmr"), std::string()}) {
        EXPECT_FALSE(RegisterProjectFileType(paths, editor, "").ok);
        EXPECT_FALSE(FileExists(paths.desktopEntry));
    }
}

// SetDefaultApplication and RemoveDefaultApplication work on the text of mimeapps.list alone, so
// every case is a plain string before and after.
TEST(DefaultApplication, TheUsersOtherLinesStay) {
    const std::string type = "application/x-glowmere-project";
    const std::string entry = "glowmere-vomr.desktop";
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"no file", "", "[Default Applications]\n" + type + "=" + entry + "\n"},
        {"another section only", "[Added Associations]\ntext/plain=gedit.desktop\n",
         "[Added Associations]\ntext/plain=gedit.desktop\n\n[Default Applications]\n" + type + "=" +
             entry + "\n"},
        {"the section without our type",
         "[Default Applications]\ntext/plain=gedit.desktop\n\n[Removed Associations]\nx/y=z\n",
         "[Default Applications]\ntext/plain=gedit.desktop\n" + type + "=" + entry +
             "\n\n[Removed Associations]\nx/y=z\n"},
        {"another application as default",
         "[Default Applications]\n" + type + "=other.desktop\ntext/plain=gedit.desktop\n",
         "[Default Applications]\n" + type + "=" + entry + "\ntext/plain=gedit.desktop\n"},
        {"already ours", "[Default Applications]\n" + type + "=" + entry + "\n",
         "[Default Applications]\n" + type + "=" + entry + "\n"},
        // Our type's line in another section is not the default.
        {"ours elsewhere", "[Added Associations]\n" + type + "=x.desktop\n",
         "[Added Associations]\n" + type + "=x.desktop\n\n[Default Applications]\n" + type + "=" +
             entry + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetDefaultApplication(c.before, type, entry), c.after);
        // Taken out again, where the line was not there before, every byte is back.
        if (c.before.find(type + "=" + entry) == std::string::npos &&
            c.before.find(type + "=other") == std::string::npos) {
            EXPECT_EQ(RemoveDefaultApplication(c.after, type, entry), c.before);
        }
    }
    // Only our line goes, and another section's same line stays.
    const std::string between = "[Default Applications]\n" + type + "=" + entry +
                                "\n\n[Added Associations]\n" + type + "=" + entry + "\n";
    // Removing our only line also drops the emptied [Default Applications] section and its blank
    // separator line. The same line in [Added Associations] is left alone.
    EXPECT_EQ(RemoveDefaultApplication(between, type, entry),
              "[Added Associations]\n" + type + "=" + entry + "\n");
    const std::string choice = "[Default Applications]\n" + type + "=" + entry + ";x.desktop\n";
    // A value naming more applications than ours is not our line alone, so it is left untouched.
    EXPECT_EQ(RemoveDefaultApplication(choice, type, entry), choice);
}

}  // namespace
}  // namespace glowmere
