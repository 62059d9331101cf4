// CNoticeDlg: a warning with a "Do not display this message again" check box and
// OK, asked for example about each missing file of a loaded project.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;

namespace glowmere {

class CNoticeDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CNoticeDlg(QWidget* owner = nullptr);

    // Set before exec(): the caption (empty keeps the default), the text, and 1 to
    // keep the check box from being ticked.
    std::string m_strTitle;
    int m_nSingle = 0;
    std::string m_strMessage;
    // The check box, taken when the dialog ends with OK.
    int m_bDontShow = 0;

    QCheckBox* CheckBox() const { return checkBox_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnOK();

    QLabel* icon_;
    QLabel* message_;
    QCheckBox* checkBox_;
    bool initialised_ = false;
};

}  // namespace glowmere
