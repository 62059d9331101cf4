/*
 * Implements the Set Background dialog, plus two helpers the chooser dialogs call. The dialog
 * works directly on m_Colors. The swatches and the preview hold references to its fields and
 * repaint from them. Colour choices, swaps, directions and box clicks write to it at once, and
 * accept writes the boxes and the checked angle again. Setup from m_Colors waits for the first
 * show, so the caller's values are in place. EditBackgroundColors runs the dialog on a copy and
 * copies back only on OK. ChooseBackgroundImage wraps a single open-file request.
 */
#include "editor/ui/dialogs/background_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <climits>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_strings.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {
namespace {

constexpr int kMaxAngle = 360;
// The angle edit is read like the classic fixed buffer: its first 19 characters.
constexpr size_t kAngleCharsRead = 19;

// Takes the red, green and blue channels apart with the COLORREF macros; the QColor is fully
// opaque.
QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A colour swatch. The end colour's swatch shows the dialog's face colour in a black
// frame while the gradient is off, so no colour seems to be chosen.
class ColorSwatch : public QFrame {
  public:
    // Keeps a reference to the colour, not a copy, so each repaint shows what the dialog's
    // m_Colors holds now. The referenced colour must outlive the swatch.
    ColorSwatch(const COLORREF& color, bool faceWhenDisabled, QWidget* parent)
        : QFrame(parent), color_(color), faceWhenDisabled_(faceWhenDisabled) {
        setFrameShape(QFrame::Box);
        setMinimumSize(48, 24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect();
        // Only the end swatch is built with faceWhenDisabled. The start swatch paints its colour
        // even when disabled.
        if (!isEnabled() && faceWhenDisabled_) {
            painter.fillRect(area, palette().color(QPalette::Window));
            painter.setPen(Qt::black);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
            return;
        }
        painter.fillRect(area, ToQColor(color_));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }

  private:
    const COLORREF& color_;
    bool faceWhenDisabled_;
};

// The preview: the gradient the show will paint, or the start colour alone. The
// randomize flags do not change it.
class GradientPreview : public QFrame {
  public:
    // Holds a reference to the dialog's m_Colors and reads all of it on every paint, so changes
    // need only an update() call.
    GradientPreview(const MediaBackground& colors, QWidget* parent)
        : QFrame(parent), colors_(colors) {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMinimumSize(180, 110);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect area = contentsRect();
        CDisplayDib picture;
        // An empty area or a bitmap that cannot be created skips the picture, but the frame is
        // still drawn below.
        if (!area.isEmpty() && picture.Create(area.width(), area.height())) {
            DrawContext dc(picture);
            if (colors_.Gradient) {
                MakeGradient(dc, 0, 0, area.width(), area.height(), colors_.StartColor,
                             colors_.EndColor, colors_.Angle);
            } else {
                dc.FillRect(Rect{0, 0, area.width(), area.height()}, colors_.StartColor);
            }
            // This QImage constructor wraps the bitmap's pixels without copying them and uses the
            // bitmap's own stride. It must therefore be drawn before `picture` goes out of scope
            // at the end of this block.
            const QImage image(picture.GetBits(), picture.GetWidth(), picture.GetHeight(),
                               static_cast<qsizetype>(picture.GetStride()), QImage::Format_RGB32);
            QPainter painter(this);
            painter.drawImage(area.topLeft(), image);
        }
        QFrame::paintEvent(event);
    }

  private:
    const MediaBackground& colors_;
};

// The angle field. Its arrows and typing keep to 0-360, but an angle from outside
// (a project written elsewhere) shows as it is, so that OK can refuse it rather than
// take the nearest end without a word.
class AngleSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override {
        // An arrow brings a number from outside into the range first.
        setRange(0, kMaxAngle);
        QSpinBox::stepBy(steps);
    }
};

void ShowAngle(QSpinBox& field, int angle) {
    // Widens the range just enough to hold the angle, so setValue does not clamp it: -30 gives
    // -30..360 and 500 gives 0..500.
    field.setRange(std::min(0, angle), std::max(kMaxAngle, angle));
    field.setValue(angle);
}

// A check box as the 0/1 flag that MediaBackground stores.
int Checked(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

// The angle edit's text as a whole number from 0 to 360, as OK takes it.
bool ParseAngle(const QString& text, int& angle) {
    // Accepts only blanks, an optional sign and one to nine digits, so toInt cannot overflow.
    // "12abc", "1.5" and an empty field all fail here.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d{1,9}\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    const int value = text.trimmed().toInt();
    // For example, "+360" is taken as 360 and "-0" as 0, while "361" and "-5" are refused. On
    // failure `angle` is left untouched.
    if (value < 0 || value > kMaxAngle)
        return false;
    angle = value;
    return true;
}

}  // namespace

int DirectionItemForAngle(int angle) {
    // Exact multiples of 45 from 0 to 315 map to their item, so 135 gives item 3 ("Top Left"). An
    // angle of 30, 360 or any negative maps to Use angle.
    if (angle >= 0 && angle < kUseAngleItem * 45 && angle % 45 == 0)
        return angle / 45;
    return kUseAngleItem;
}

int LeadingNumber(const std::string& text) {
    // substr clamps the length, so text shorter than 19 characters is read whole. Characters past
    // the 19th never count.
    const std::string head = text.substr(0, kAngleCharsRead);
    size_t i = 0;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
        ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-'))
        negative = head[i++] == '-';
    long long value = 0;
    for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i) {
        value = value * 10 + (head[i] - '0');
        // The value stops at INT_MAX, so a long run of digits cannot overflow the int; with a
        // minus sign the result is -INT_MAX.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    // For example, "  -45x" gives -45, "abc" gives 0 and "99999999999" gives 2147483647.
    return static_cast<int>(negative ? -value : value);
}

// The gradient and randomize flags stay at MediaBackground's default-constructed values; only the
// two colours and the angle are set.
MediaBackground CBackgroundDlg::InitialColors() {
    MediaBackground colors;
    colors.StartColor = RGB(0, 200, 0);
    colors.EndColor = RGB(200, 0, 0);
    colors.Angle = 0;
    return colors;
}

CBackgroundDlg::CBackgroundDlg(DialogService& dialogs, QWidget* owner)
    : QDialog(owner), dialogs_(dialogs) {
    setWindowTitle(tr("Set Background"));

    // A colour's group: its swatch, "Choose color" and "Randomize".
    auto colorGroup = [this](const QString& title, const COLORREF& color, bool faceWhenDisabled,
                             QWidget*& swatch, QPushButton*& choose, QCheckBox*& random) {
        auto* group = new QGroupBox(title, this);
        swatch = new ColorSwatch(color, faceWhenDisabled, group);
        choose = new QPushButton(tr("Choose color"), group);
        random = new QCheckBox(tr("Randomize"), group);
        auto* grid = new QGridLayout(group);
        grid->addWidget(swatch, 0, 0);
        grid->addWidget(choose, 0, 1);
        grid->addWidget(random, 1, 0, 1, 2);
        return group;
    };
    // m_Colors is already built at this point by its default member initializer. The swatches'
    // references to its fields stay valid for the dialog's whole life.
    auto* startGroup = colorGroup(tr("Start color"), m_Colors.StartColor, false, startSwatch_,
                                  chooseStart_, randomStart_);
    endGroup_ = colorGroup(tr("End color (for gradient)"), m_Colors.EndColor, true, endSwatch_,
                           chooseEnd_, randomEnd_);

    gradient_ = new QCheckBox(tr("Use gradient background"), this);
    auto* previewLabel = new QLabel(tr("Background Color preview:"), this);
    preview_ = new GradientPreview(m_Colors, this);

    gradientGroup_ = new QGroupBox(tr("Set Gradient options"), this);
    swap_ = new QPushButton(tr("Swap colors"), gradientGroup_);
    directionLabel_ = new QLabel(tr("Direction:"), gradientGroup_);
    direction_ = new QComboBox(gradientGroup_);
    // The order must match DirectionItemForAngle: item i stands for i × 45 degrees, and item 8 is
    // Use angle.
    direction_->addItems({tr("Left to Right"), tr("Top Right"), tr("Bottom to Top"), tr("Top Left"),
                          tr("Right to Left"), tr("Bottom Left"), tr("Top to Bottom"),
                          tr("Bottom Right"), tr("Use angle")});
    angleLabel_ = new QLabel(tr("Use angle:"), gradientGroup_);
    angle_ = new AngleSpinBox(gradientGroup_);
    // Starts at 0 to 360; ShowAngle widens the range at the first show if the given angle lies
    // outside it.
    angle_->setRange(0, kMaxAngle);
    angle_->setAlignment(Qt::AlignRight);
    randomAngle_ = new QCheckBox(tr("Randomize direction"), gradientGroup_);
    directionLabel_->setBuddy(direction_);
    angleLabel_->setBuddy(angle_);
    auto* gradientLayout = new QGridLayout(gradientGroup_);
    gradientLayout->addWidget(swap_, 0, 0, 1, 2, Qt::AlignLeft);
    gradientLayout->addWidget(directionLabel_, 1, 0);
    gradientLayout->addWidget(direction_, 1, 1);
    gradientLayout->addWidget(angleLabel_, 2, 0);
    gradientLayout->addWidget(angle_, 2, 1);
    gradientLayout->addWidget(randomAngle_, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBackgroundDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBackgroundDlg::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(startGroup);
    left->addWidget(endGroup_);
    left->addWidget(gradient_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(previewLabel);
    right->addWidget(preview_, 1);
    right->addWidget(gradientGroup_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(swap_, &QPushButton::clicked, this, &CBackgroundDlg::OnSwapColors);
    connect(chooseStart_, &QPushButton::clicked, this, &CBackgroundDlg::OnChooseStartColor);
    connect(chooseEnd_, &QPushButton::clicked, this, &CBackgroundDlg::OnChooseEndColor);
    connect(gradient_, &QCheckBox::clicked, this, &CBackgroundDlg::OnGradientClicked);
    connect(randomStart_, &QCheckBox::clicked, this, &CBackgroundDlg::OnRandomStartClicked);
    connect(randomEnd_, &QCheckBox::clicked, this, &CBackgroundDlg::OnRandomEndClicked);
    connect(randomAngle_, &QCheckBox::clicked, this, &CBackgroundDlg::OnRandomAngleClicked);
    // activated fires only on a user's choice, not on the setCurrentIndex in OnInitDialog, so
    // setting up does not rewrite the angle.
    connect(direction_, &QComboBox::activated, this, &CBackgroundDlg::OnDirectionChanged);
}

CBackgroundDlg::~CBackgroundDlg() = default;

void CBackgroundDlg::showEvent(QShowEvent* event) {
    // Runs only on the first show, after the caller has set m_Colors, and not again if the dialog
    // is hidden and shown.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CBackgroundDlg::OnInitDialog() {
    gradient_->setChecked(m_Colors.Gradient != 0);
    randomStart_->setChecked(m_Colors.RandomStartColor != 0);
    randomEnd_->setChecked(m_Colors.RandomEndColor != 0);
    randomAngle_->setChecked(m_Colors.RandomAngle != 0);
    ShowAngle(*angle_, m_Colors.Angle);
    // An angle that is no multiple of 45 in 0 to 315 selects Use angle, and the field shows its
    // value.
    direction_->setCurrentIndex(DirectionItemForAngle(m_Colors.Angle));
    // With consultRandom set, the end button and the direction controls also follow the saved
    // randomize flags.
    EnableGradientControls(m_Colors.Gradient != 0, true);
    // The start button is not among the gradient controls, so its randomize flag is applied here.
    chooseStart_->setEnabled(m_Colors.RandomStartColor == 0);
}

void CBackgroundDlg::EnableGradientControls(bool enable, bool consultRandom) {
    // Every gradient control takes `enable` first. The second pass below may then disable some of
    // them again.
    for (QWidget* control : std::initializer_list<QWidget*>{
             endGroup_, endSwatch_, chooseEnd_, swap_, randomEnd_, randomAngle_, gradientGroup_,
             directionLabel_, direction_, angleLabel_, angle_}) {
        control->setEnabled(enable);
    }
    if (enable && consultRandom) {
        chooseEnd_->setEnabled(m_Colors.RandomEndColor == 0);
        for (QWidget* control :
             std::initializer_list<QWidget*>{directionLabel_, direction_, angleLabel_, angle_})
            control->setEnabled(m_Colors.RandomAngle == 0);
    }
    // The end swatch is repainted because its look depends on whether it is enabled, showing the
    // face colour while disabled.
    endSwatch_->update();
}

void CBackgroundDlg::RepaintColors() {
    preview_->update();
    startSwatch_->update();
    endSwatch_->update();
}

void CBackgroundDlg::OnSwapColors() {
    // The swatches and the preview read m_Colors by reference, so a swap needs only a repaint.
    std::swap(m_Colors.StartColor, m_Colors.EndColor);
    RepaintColors();
}

void CBackgroundDlg::ChooseColor(COLORREF& color) {
    // When the service returns no colour, the colour and the display stay as they were.
    if (const auto chosen = dialogs_.ChooseColor(ColorRequest{color})) {
        color = *chosen;
        RepaintColors();
    }
}

void CBackgroundDlg::OnChooseStartColor() {
    ChooseColor(m_Colors.StartColor);
}

void CBackgroundDlg::OnChooseEndColor() {
    ChooseColor(m_Colors.EndColor);
}

void CBackgroundDlg::OnGradientClicked() {
    m_Colors.Gradient = Checked(gradient_);
    // Turning the gradient on gives every one of its controls back at once.
    EnableGradientControls(m_Colors.Gradient != 0, false);
    preview_->update();
}

void CBackgroundDlg::OnRandomStartClicked() {
    m_Colors.RandomStartColor = Checked(randomStart_);
    chooseStart_->setEnabled(m_Colors.RandomStartColor == 0);
}

void CBackgroundDlg::OnRandomEndClicked() {
    m_Colors.RandomEndColor = Checked(randomEnd_);
    chooseEnd_->setEnabled(m_Colors.RandomEndColor == 0);
}

void CBackgroundDlg::OnRandomAngleClicked() {
    m_Colors.RandomAngle = Checked(randomAngle_);
    for (QWidget* control :
         std::initializer_list<QWidget*>{directionLabel_, direction_, angleLabel_, angle_})
        control->setEnabled(m_Colors.RandomAngle == 0);
}

void CBackgroundDlg::OnDirectionChanged(int item) {
    // A preset item sets the angle and moves the field to match; item 6 ("Top to Bottom") gives
    // 270.
    if (item >= 0 && item < kUseAngleItem) {
        m_Colors.Angle = item * 45;
        angle_->setValue(m_Colors.Angle);
    } else if (item == kUseAngleItem) {
        // Use angle takes whatever number the field's text starts with, unchecked, so 400 is taken
        // as 400. Only accept refuses it.
        m_Colors.Angle = LeadingNumber(angle_->text().toStdString());
    }
    preview_->update();
}

void CBackgroundDlg::accept() {
    // An angle the user can change must be a good one; a field out of reach (no
    // gradient, or a random direction) leaves the angle as it came.
    int angle = m_Colors.Angle;
    // On failure ParseAngle leaves `angle` at m_Colors.Angle. So with the gradient off and the
    // field showing 500, OK keeps the old angle. isEnabledTo(this) is false whenever the field or
    // its group is disabled.
    if (!ParseAngle(angle_->text(), angle) && angle_->isEnabledTo(this)) {
        MessageBoxRequest box;
        box.text = LoadEditorString(EditorString::AngleOutOfRange);
        box.caption = LoadEditorString(EditorString::ApplicationName);
        box.icon = BoxIcon::Warning;
        box.owner = BoxOwner::None;
        dialogs_.MessageBox(box);
        angle_->setFocus();
        angle_->selectAll();
        return;
    }
    // The boxes are read again from the controls rather than relying on the click handlers.
    m_Colors.Gradient = Checked(gradient_);
    m_Colors.RandomStartColor = Checked(randomStart_);
    m_Colors.RandomEndColor = Checked(randomEnd_);
    m_Colors.RandomAngle = Checked(randomAngle_);
    m_Colors.Angle = angle;
    QDialog::accept();
}

void CBackgroundDlg::keyPressEvent(QKeyEvent* event) {
    // Enter in the angle edit only finishes the number; it does not press OK.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget* focus = focusWidget();
    // isAncestorOf also covers the spin box's inner line edit, which holds the focus while the
    // user types.
    if (enter && (focus == angle_ || angle_->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditBackgroundColors(DialogService& dialogs, QWidget* owner, MediaBackground& colors) {
    // The dialog works on a copy, so `colors` is untouched when the dialog is cancelled.
    CBackgroundDlg dlg(dialogs, owner);
    dlg.m_Colors = colors;
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    colors = dlg.m_Colors;
    return true;
}

bool ChooseBackgroundImage(DialogService& dialogs, std::string& path, const std::string& folder) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = LoadEditorString(EditorString::SelectBackgroundImage);
    request.filters = ParseFilterString(LoadEditorString(EditorString::PictureFilter));
    request.initialName = path;
    request.initialFolder = folder;
    request.fileMustExist = true;
    const FileDialogResult chosen = dialogs.ChooseFiles(request);
    // A cancelled dialog and an accepted one with no path both return false and leave `path`
    // alone.
    if (chosen.outcome != FileDialogOutcome::Accepted || chosen.paths.empty())
        return false;
    // Only the first chosen path is used.
    path = chosen.paths.front();
    return true;
}

}  // namespace glowmere
