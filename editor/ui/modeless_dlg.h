// CModelessDlg: the base of the editor's windows that stay up while work goes on
// (the build progress window, the please-wait window). Its continue flag is what
// the archive writer tests: a cancel clears it.
#pragma once

#include <QDialog>

#include "runtime/archive/archive_progress.h"

namespace glowmere {

class CModelessDlg : public QDialog, public ArchiveProgress {
    Q_OBJECT
  public:
    explicit CModelessDlg(QWidget* owner = nullptr);

  protected:
    // F1 here asks for no help.
    bool event(QEvent* event) override;
};

}  // namespace glowmere
