// CBuildProgressDlg: the window that lists the steps while Build or Set as default
// writes a saver. Its one button cancels while the write runs and closes the
// window once it has ended. The writer runs on a thread of its own, so the window
// takes clicks all along; its lines may be reported from that thread.
#pragma once

#include <QPointer>
#include <string>

#include "editor/ui/modeless_dlg.h"

class QListWidget;
class QPushButton;

namespace glowmere {

class SelfExtractor;

class CBuildProgressDlg : public CModelessDlg {
    Q_OBJECT
  public:
    // A window of its own kept above `mainWindow`, so that it stays usable while
    // the main window takes no input during the write.
    explicit CBuildProgressDlg(QWidget* mainWindow);

    // Busy: the button reads "Cancel"; idle: "OK".
    void SetBusy(bool busy);
    // Appends `line`, selects it and repaints the list at once. From another
    // thread the line is handed to the window's thread.
    void AddLine(const std::string& line);
    // The line for a writer code: appended, and the codes that end a write make
    // the window idle.
    void Report(int code, const std::string& line);

    QListWidget* List() const { return list_; }
    QPushButton* CloseButton() const { return m_btnClose; }

    int m_bBusy = 0;
    QPushButton* m_btnClose;
    // The selected line; read by nobody.
    std::string m_strSelected;

  signals:
    // Closed while idle: the main window deletes the object.
    void MakeDone();

  protected:
    // The button, Esc and the close box: a cancel request while busy (and nothing
    // more, however often it comes), else close.
    void reject() override;

  private:
    QListWidget* list_;
};

// The writer's callback during Build and Set as default: the line for `code` (about
// member `index` of `job`) into the window; nothing without a window.
void BuildProgressCallback(CBuildProgressDlg* dlg, const SelfExtractor& job, int code, int index);

}  // namespace glowmere
