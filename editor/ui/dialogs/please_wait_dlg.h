// CPleaseWaitDlg: a small window with a busy indicator, a line of text and Cancel,
// shown while the editor works in its own thread (the temporary saver of Test,
// files being added). The main window is disabled meanwhile; the work loop calls
// PumpMessages between its steps so that Cancel and repaints get through, and stops
// once the continue flag is 0.
#pragma once

#include <QPointer>
#include <string>

#include "editor/ui/dialogs/modeless_dlg.h"

class QLabel;
class QProgressBar;

namespace glowmere {

class CPleaseWaitDlg : public CModelessDlg {
    Q_OBJECT
  public:
    // Shows the window at once. An empty caption gives "Please wait..."; an empty
    // text keeps the window's own.
    CPleaseWaitDlg(QWidget* mainWindow, int continueFlag, const std::string& caption = {},
                   const std::string& text = {});
    ~CPleaseWaitDlg() override;

    void SetText(const std::string& text);
    // Enables the main window again and closes this one.
    void Close();

    // --- CommandProgress ---
    // The line becomes the window's text. From another thread it is handed to the
    // window's thread, as is the end.
    void AddLine(const std::string& line) override;
    // Nothing more to show: Close.
    void ShowDone() override;
    void Minimise() override { showMinimized(); }
    void Hide() override { Close(); }
    // Lets waiting events through; false when the application is to quit.
    static bool PumpMessages();

    QLabel* TextLabel() const { return text_; }

  protected:
    void reject() override;  // Cancel, Esc and the close box

  private:
    QPointer<QWidget> mainWindow_;
    QLabel* text_;
    QProgressBar* animation_;
    bool open_ = false;
};

}  // namespace glowmere
