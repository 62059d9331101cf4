// CBuildProgressDlg: the window that lists the steps while Build or Set as default
// writes a saver. Its one button cancels while the write runs and closes the
// window once it has ended. The writer runs on a thread of its own, so the window
// takes clicks all along; its lines and its end may be reported from that thread.
#pragma once

#include <QPointer>
#include <string>

#include "editor/ui/dialogs/modeless_dlg.h"

class QListWidget;
class QPushButton;

namespace glowmere {

class CBuildProgressDlg : public CModelessDlg {
    Q_OBJECT
  public:
    // A window of its own kept above `mainWindow`, so that it stays usable while
    // the main window takes no input during the write.
    explicit CBuildProgressDlg(QWidget* mainWindow);

    // Busy: the button reads "Cancel"; idle: "OK".
    void SetBusy(bool busy);

    // --- CommandProgress ---
    // Appends `line`, selects it and repaints the list at once. From another
    // thread the line is handed to the window's thread.
    void AddLine(const std::string& line) override;
    // Idle ("OK"), from any thread.
    void ShowDone() override;
    void Minimise() override { showMinimized(); }
    // Hidden without telling the main window: the object stays.
    void Hide() override { hide(); }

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

}  // namespace glowmere
