// CModelessDlg: the base of the editor's windows that stay up while work goes on
// (the build progress window, the please-wait window): each is the progress of a
// command. Its continue flag is what the archive writer tests: a cancel clears it.
#pragma once

#include <QDialog>

#include "editor/commands/command_progress.h"

namespace glowmere {

class CModelessDlg : public QDialog, public CommandProgress {
    Q_OBJECT
  public:
    explicit CModelessDlg(QWidget* owner = nullptr);

  protected:
    // F1 here asks for no help.
    bool event(QEvent* event) override;
};

}  // namespace glowmere
