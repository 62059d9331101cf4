// ProjectCommands: the File menu's commands on the project document, below any
// window: Open, Save and Save As, a recent project, and the project named on the
// command line. Each keeps the remembered folders and the recent list in step with
// the document. The window gathers its pages into the document first and, when a
// command has loaded a project, shows it on the pages.
#pragma once

#include <cstddef>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"

namespace glowmere {

class ProjectCommands {
  public:
    ProjectCommands(CKwelDoc& doc, EditorState& state, DialogService& dialogs);

    // Asks for a project file and loads it; true when one was loaded. A load that
    // fails leaves the document on the project still open.
    bool Open();
    // Save and Save As: "The project is empty" when the project has no content
    // (`hasContent`), else the document's save. True when a file was written: only
    // that renames the project.
    bool Save(bool hasContent);
    bool SaveAs(bool hasContent);

    enum class RecentOutcome {
        NoEntry,     // the list has no such entry: nothing happened
        Unreadable,  // "Cannot open file", the path and why; the entry left the list
        Kept,        // the user kept the open project
        Loaded,      // the project is open
        LoadFailed,  // the document said why; the entry left the list
    };
    // Entry `index` of the recent list.
    RecentOutcome OpenRecent(size_t index);
    // The first command-line argument that names a project file and loads; true
    // when one did. A project file that cannot be opened is named in a box, with
    // the reason, before the next is tried.
    bool OpenFromCommandLine();

  private:
    bool SaveWith(int (CKwelDoc::*save)(), bool hasContent);
    // The folders that the document keeps, from and to the remembered ones.
    void FoldersIntoDocument();
    void FoldersFromDocument();

    CKwelDoc& doc_;
    EditorState& state_;
    DialogService& dialogs_;
};

}  // namespace glowmere
