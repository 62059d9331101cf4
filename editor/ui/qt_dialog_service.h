// QtDialogService: the dialog service on screen. The only place in the editor that
// opens Qt's message boxes and its file, colour and font choosers; everything else
// asks through DialogService.
#pragma once

#include <QPointer>
#include <QWidget>

#include "editor/document/dialog_service.h"

namespace glowmere {

class QtDialogService : public DialogService {
  public:
    // The window that boxes owned by the main window belong to. Unless set, the
    // application's main window (its QMainWindow) when there is one.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }

    BoxAnswer MessageBox(const MessageBoxRequest& request) override;
    NoticeResult Notice(const NoticeRequest& request) override;
    void Beep() override;
    FileDialogResult ChooseFiles(const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColor(const ColorRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontRequest& request) override;

    // A filter entry as Qt's choosers read it: "JPEG Files (*.jpg *.jpeg)". The
    // label's own bracketed pattern list gives way to the patterns, and "*.*"
    // becomes "*" (names without a dot are files too). Qt's chooser matches
    // without regard to case.
    static QString QtNameFilter(const FileFilter& filter);

  private:
    QWidget* Parent() const;
    QPointer<QWidget> mainWindow_;
};

}  // namespace glowmere
