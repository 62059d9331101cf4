// CBackgroundDlg ("Set Background"): a colour background behind pictures, movies or
// Flash animations: a start colour, an optional gradient to an end colour along a
// direction, and the flags that let the show pick colours or the direction itself.
// The caller fills m_Colors, runs DoModal and reads m_Colors back only after OK; the
// dialog edits the seven colour values and leaves a background's image as it is.
#pragma once

#include <QDialog>
#include <string>

#include "runtime/archive/media_background.h"
#include "runtime/graphics/geometry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace glowmere {

class DialogService;

// The direction list: item i below 8 stands for i x 45 degrees, item 8 is "Use angle".
inline constexpr int kUseAngleItem = 8;
int DirectionItemForAngle(int angle);
// The number at the start of an edit's text, as the angle edit is read: digits (after
// blanks and a sign) among its first 19 characters; 0 when there is none.
int LeadingNumber(const std::string& text);

class CBackgroundDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CBackgroundDlg(DialogService& dialogs, QWidget* owner = nullptr);
    ~CBackgroundDlg() override;

    int DoModal() { return exec(); }

    // What the dialog shows when its caller gives it nothing: green, a red gradient
    // end, left to right.
    static MediaBackground InitialColors();

    MediaBackground m_Colors = InitialColors();

    // The handlers, as the controls call them.
    void OnSwapColors();
    void OnChooseStartColor();
    void OnChooseEndColor();
    void OnGradientClicked();
    void OnRandomStartClicked();
    void OnRandomEndClicked();
    void OnRandomAngleClicked();
    void OnDirectionChanged(int item);

    // For tests.
    QComboBox* DirectionCombo() const { return direction_; }
    QSpinBox* AngleSpin() const { return angle_; }
    QCheckBox* GradientCheck() const { return gradient_; }
    QCheckBox* RandomStartCheck() const { return randomStart_; }
    QCheckBox* RandomEndCheck() const { return randomEnd_; }
    QCheckBox* RandomAngleCheck() const { return randomAngle_; }
    QPushButton* ChooseStartButton() const { return chooseStart_; }
    QPushButton* ChooseEndButton() const { return chooseEnd_; }
    QPushButton* SwapButton() const { return swap_; }
    QWidget* Preview() const { return preview_; }
    QWidget* StartSwatch() const { return startSwatch_; }
    QWidget* EndSwatch() const { return endSwatch_; }

  public slots:
    // OK: the check boxes and the angle into m_Colors; an angle that is not a number
    // from 0 to 360 is refused with a message and the dialog stays, unless its field
    // is disabled, which keeps the angle as it was given.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnInitDialog();
    // Enables the gradient's controls with `enable`, the end and direction ones also
    // only while their randomize boxes are clear when `consultRandom` is set.
    void EnableGradientControls(bool enable, bool consultRandom);
    void RepaintColors();
    // The colour chooser over `color`, which changes on OK.
    void ChooseColor(COLORREF& color);

    DialogService& dialogs_;
    bool initialised_ = false;

    QWidget* startSwatch_;
    QPushButton* chooseStart_;
    QCheckBox* randomStart_;
    QGroupBox* endGroup_;
    QWidget* endSwatch_;
    QPushButton* chooseEnd_;
    QCheckBox* randomEnd_;
    QCheckBox* gradient_;
    QWidget* preview_;
    QGroupBox* gradientGroup_;
    QPushButton* swap_;
    QLabel* directionLabel_;
    QComboBox* direction_;
    QLabel* angleLabel_;
    QSpinBox* angle_;
    QCheckBox* randomAngle_;
};

// "&Select color" of the two chooser dialogs: "Set Background" over `colors`, which
// change only when it ends with OK (true).
bool EditBackgroundColors(DialogService& dialogs, QWidget* owner, MediaBackground& colors);
// "Select image" of the two chooser dialogs: one existing picture, the name field
// holding `path`, opening in `folder`; `path` becomes the chosen file on OK (true).
bool ChooseBackgroundImage(DialogService& dialogs, std::string& path, const std::string& folder);

}  // namespace glowmere
