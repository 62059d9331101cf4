// CDropFilesListBox: the media pages' file list. It takes files dragged onto it from
// the desktop's file manager, resolves desktop links to the files they point to,
// filters what was dropped (files, folders, one extension) and either adds the paths
// itself or hands them to the page.
#pragma once

#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glowmere {

class CDropFilesListBox;

// What the box accepts and how it reports it (`Flags`).
inline constexpr int kDropAcceptFiles = 0x1;
inline constexpr int kDropAcceptFolders = 0x2;
// The default AddFile keeps a path that is already listed.
inline constexpr int kDropKeepDuplicates = 0x4;
// Only files whose extension equals `Extension`.
inline constexpr int kDropOneExtension = 0x10;
// Each accepted path goes to OnFile instead of into the list.
inline constexpr int kDropReportEach = 0x20;
// All accepted paths of one drop go to OnFiles together.
inline constexpr int kDropReportAll = 0x40;

// The kind of an accepted path.
inline constexpr uint32_t kDropKindFolder = 0x100;
inline constexpr uint32_t kDropKindFile = 0x200;

// Callbacks of the page: one accepted path with its kind, or all paths of a drop
// with their kinds (same order). Their results are not used.
using DropFileCallback = std::function<int(CDropFilesListBox&, std::string& path, uint32_t& kind)>;
using DropFilesCallback = std::function<int(
    CDropFilesListBox&, const std::vector<std::string>& paths, const std::vector<uint32_t>& kinds)>;

struct DropFilesSettings {
    int Flags = kDropAcceptFiles | kDropAcceptFolders;
    std::string Extension;
    DropFileCallback OnFile;
    DropFilesCallback OnFiles;
};

class CDropFilesListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit CDropFilesListBox(QWidget* parent = nullptr);

    // Takes the four settings together; 0 (and nothing changed) when a reporting bit
    // is set without its callback, else 1.
    int SetDropSettings(const DropFilesSettings& settings);
    // Whether files dragged over the box may be dropped on it.
    void DragAcceptFiles(bool accept = true);

    // One drop: the paths in the order they were dropped.
    void OnDropFiles(const std::vector<std::string>& dropped);
    // Inserts `path` as the first line and returns 0; -1, and nothing changed, when
    // duplicates are not kept and the path is listed already.
    virtual int AddFile(const std::string& path);

    // The file a desktop link (a ".desktop" entry of type Link) points to; empty for
    // anything else, for a link to something other than a local file, or when the
    // entry cannot be read.
    static std::string ResolveShortcut(const std::string& path);
    // 1 with `kind` set when the path is one the box accepts, else 0.
    int AcceptPath(const std::string& path, uint32_t& kind) const;

    int Flags = kDropAcceptFiles | kDropAcceptFolders;
    std::string Extension;
    DropFileCallback OnFile;
    DropFilesCallback OnFiles;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace glowmere
