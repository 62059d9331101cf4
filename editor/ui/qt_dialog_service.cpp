/*
 * Turns the editor's dialog requests into Qt message boxes, the notice dialog and Qt's file,
 * colour and font choosers, runs each one modally, and maps the outcome back to the service's own
 * answer types. Parent picks the window each dialog belongs to: the window given to SetMainWindow,
 * or else the first visible QMainWindow. The helpers in the anonymous namespace translate icons,
 * button sets and filters into Qt's forms. ScreenDpi lets font heights move between the record's
 * pixels and the chooser's points.
 */
#include "editor/ui/qt_dialog_service.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <cmath>

#include "editor/ui/dialogs/notice_dlg.h"
#include "editor/ui/widgets/display_text.h"

namespace glowmere {
namespace {

// Any value without a case of its own gives a box with no icon.
QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

// Any value without a case of its own falls back to a lone Ok button.
QMessageBox::StandardButtons ToQtButtons(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

double ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 96 dots per inch is assumed so that font conversions still produce
    // numbers.
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

}  // namespace

// Example: description "Images (*.bmp;*.jpg)" with patterns "*.bmp; *.jpg;;*.*" gives label
// "Images" and patterns "*.bmp", "*.jpg" and "*", so the result is "Images (*.bmp *.jpg *)".
QString QtDialogService::QtNameFilter(const FileFilter& filter) {
    QString label = QString::fromStdString(filter.description).trimmed();
    // The label may carry its own "(*.x;*.y)", which Qt would read as one pattern.
    if (label.endsWith(QLatin1Char(')'))) {
        // Only the last bracket is cut off, so "Files (old) (*.x)" keeps "Files (old)" as its
        // label.
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            label = label.left(open).trimmed();
    }
    QStringList patterns;
    for (QString pattern : QString::fromStdString(filter.patterns).split(QLatin1Char(';'))) {
        pattern = pattern.trimmed();
        // Empty pieces from ";;" or a trailing ';' are skipped; if every piece is empty the entry
        // ends in "()".
        if (pattern.isEmpty())
            continue;
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        patterns << pattern;
    }
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// mainWindow_ is a QPointer, so it reads null once that window is destroyed, and the search over
// top-level windows takes over. A null result leaves the dialog with no parent.
QWidget* QtDialogService::Parent() const {
    if (mainWindow_)
        return mainWindow_.data();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

BoxAnswer QtDialogService::MessageBox(const MessageBoxRequest& request) {
    // Boxes that are not owned by the main window open with no parent.
    QWidget* parent = request.owner == BoxOwner::MainWindow ? Parent() : nullptr;
    QMessageBox box(ToQtIcon(request.icon), DisplayText(request.caption), DisplayText(request.text),
                    ToQtButtons(request.buttons), parent);
    // A box's text often carries a path or a name the user typed: shown as written,
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Any result other than Yes, No or Ok, including Cancel and closing the box, is reported as
    // Cancel.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return BoxAnswer::Yes;
        case QMessageBox::No:
            return BoxAnswer::No;
        case QMessageBox::Ok:
            return BoxAnswer::Ok;
        default:
            return BoxAnswer::Cancel;
    }
}

NoticeResult QtDialogService::Notice(const NoticeRequest& request) {
    CNoticeDlg dlg(Parent());
    dlg.m_strTitle = request.title;
    dlg.m_strMessage = request.text;
    // m_nSingle is 1 when the request has no check box and 0 when it has one.
    dlg.m_nSingle = request.checkBoxEnabled ? 0 : 1;
    NoticeResult result;
    result.accepted = dlg.exec() == QDialog::Accepted;
    // A ticked box counts only on acceptance; a cancelled notice never reports dontShowAgain.
    result.dontShowAgain = result.accepted && dlg.m_bDontShow != 0;
    return result;
}

void QtDialogService::Beep() {
    QApplication::beep();
}

FileDialogResult QtDialogService::ChooseFiles(const FileDialogRequest& request) {
    QFileDialog dlg(Parent(), QString::fromStdString(request.title),
                    QString::fromStdString(request.initialFolder));
    const bool open = request.mode == FileDialogMode::Open;
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // When opening, multiSelect wins over fileMustExist. Saving always allows any name.
    if (open)
        dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                            : (request.fileMustExist ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile));
    else
        dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << QtNameFilter(filter);
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    // filterIndex counts from 1: a value of 2 selects filters[1]. A value of 0 or one past the
    // list keeps Qt's first filter.
    if (request.filterIndex > 0 && request.filterIndex <= filters.size())
        dlg.selectNameFilter(filters[request.filterIndex - 1]);
    // Qt adds this suffix to an accepted name that has none.
    dlg.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialName.empty())
        dlg.selectFile(QString::fromStdString(request.initialName));
    // Qt's own chooser opens at its bare minimum, too small for its columns.
    dlg.resize(dlg.sizeHint().expandedTo(QSize(820, 540)));
    FileDialogResult result;
    if (dlg.exec() != QDialog::Accepted) {
        result.outcome = FileDialogOutcome::Cancelled;
        return result;
    }
    result.outcome = FileDialogOutcome::Accepted;
    for (const QString& path : dlg.selectedFiles())
        result.paths.push_back(path.toStdString());
    return result;
}

std::optional<COLORREF> QtDialogService::ChooseColor(const ColorRequest& request) {
    // Only the red, green and blue bytes of the COLORREF carry over to the chooser.
    const QColor initial(GetRValue(request.initial), GetGValue(request.initial),
                         GetBValue(request.initial));
    const QColor chosen = QColorDialog::getColor(initial, Parent());
    // QColorDialog::getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
               static_cast<uint8_t>(chosen.blue()));
}

std::optional<FontChoice> QtDialogService::ChooseFont(const FontRequest& request) {
    const FontSpec& wanted = request.initial;
    const double dpi = ScreenDpi();
    QFont initial(QString::fromStdString(wanted.face));
    // Record heights are pixels (negative: the character height); the chooser shows
    // points.
    const int pixels = wanted.height == 0 ? 16 : std::abs(wanted.height);
    initial.setPointSizeF(std::max(1.0, pixels * 72.0 / dpi));
    // Weights of 700 and above show as bold, all others as normal. On the way back, bold or
    // heavier gives 700 and anything lighter gives 400.
    initial.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    initial.setItalic(wanted.italic);
    initial.setUnderline(wanted.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, Parent());
    if (!ok)
        return std::nullopt;
    FontChoice choice;
    choice.font = wanted;  // the character set and the orientation stay
    choice.font.face = chosen.family().toStdString();
    // A font sized in pixels reports no point size, and 12 points is used in its place.
    const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 12.0;
    // Example: 12 points at 96 dpi gives 16 pixels, stored as -16 because a negative value means
    // the character height.
    choice.font.height = -static_cast<int>(std::lround(points * dpi / 72.0));
    choice.font.weight = chosen.weight() >= QFont::Bold ? 700 : 400;
    choice.font.italic = chosen.italic();
    // Without effects the chooser's underline box is not the caller's to read.
    choice.font.underline = request.effects ? chosen.underline() : wanted.underline;
    // The colour is the request's own, passed back unchanged.
    choice.color = request.color;
    return choice;
}

}  // namespace glowmere
