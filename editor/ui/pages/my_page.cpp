/*
 * Runs the page base's life cycle. Controls are built once, and the page is created once with a
 * first load. Every exchange goes through UpdateData, which does nothing before creation. Leaving
 * a page stops its help timer, puts back the page's own help topic and reads the controls. A help
 * text other than the page's own starts a one-shot timer; when the timer fires it is only stopped.
 * Control numbers sit in a widget property that ControlIdOf finds by walking up the parents.
 */
#include "editor/ui/pages/my_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimerEvent>
#include <QVariant>

#include "editor/document/editor_strings.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/pages/page_host.h"

namespace glowmere {
namespace {

// Time, in milliseconds, before the help timer fires after a help text other than the page's own.
constexpr int kHelpLineMs = 5000;

void SetHelpLineText(QWidget* line, const std::string& text) {
    // A help line that is not a QLabel is left as it is.
    if (auto* label = qobject_cast<QLabel*>(line))
        label->setText(QString::fromStdString(text));
}

}  // namespace

void SetControlId(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QWidget* widget) {
    // Walking up the parents lets a child inside a numbered control report that control's number.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant id = widget->property(kControlIdProperty);
        if (id.isValid())
            return id.toInt();
    }
    return 0;
}

CMyPage::CMyPage(int templateId, PageHost& host, QWidget* parent)
    : QWidget(parent), templateId_(templateId), host_(host) {}

void CMyPage::BuildPageControls() {
    // The flag is set before BuildControls runs, so a call made from inside BuildControls returns
    // at once.
    if (controlsBuilt_)
        return;
    controlsBuilt_ = true;
    BuildControls();
}

void CMyPage::CreatePageWindow() {
    if (created_)
        return;
    // Controls come first because OnInitDialog fills them.
    BuildPageControls();
    // Set before OnInitDialog, because UpdateData does nothing while created_ is false.
    created_ = true;
    OnInitDialog();
}

bool CMyPage::OnInitDialog() {
    UpdateData(false);
    // The first load is no user's edit, so the modified flag is cleared after it.
    m_bModified = 0;
    return true;
}

bool CMyPage::UpdateData(bool saveAndValidate) {
    // With no window there is nothing to exchange, and the exchange counts as accepted.
    if (!created_)
        return true;
    return DoDataExchange(saveAndValidate);
}

bool CMyPage::DoDataExchange(bool saveAndValidate) {
    // Nothing to exchange; the gate still takes the reload request.
    if (!saveAndValidate && m_bReload) {
        m_bReload = 0;
        SetModified(false);
    }
    return true;
}

void CMyPage::LoadFromDocument(const CKwelDoc&) {}

void CMyPage::SaveToProject(bool) {}

bool CMyPage::OnSetActive() {
    // The first activation does no reload. Later ones refill the controls from the members through
    // the reload gate.
    if (firstActivation_) {
        firstActivation_ = false;
        return true;
    }
    UpdateData(false);
    return true;
}

bool CMyPage::OnKillActive() {
    helpTimer_.stop();
    // Passing 0 restores the page's own topic, m_nHelpId.
    ShowHelpText(0);
    return UpdateData(true);
}

void CMyPage::OnCancel() {
    host_.Document().SaveModified();
}

void CMyPage::ShowHelpText(int id) {
    helpTimer_.stop();
    if (id == 0)
        id = m_nHelpId;
    QWidget* line = HelpLine();
    // -1 means no topic. With m_nHelpId at its default of -1, ShowHelpText(0) leaves the line as
    // it is.
    if (line == nullptr || id == -1)
        return;
    SetHelpLineText(line, LoadEditorString(static_cast<EditorString>(id)));
    // Only a topic other than the page's own is timed.
    if (id != m_nHelpId)
        helpTimer_.start(kHelpLineMs, this);
}

void CMyPage::ShowHelpString(const std::string& text) {
    helpTimer_.stop();
    QWidget* line = HelpLine();
    if (line == nullptr)
        return;
    // An empty string falls back to the page's own topic, as ShowHelpText(0) does.
    if (text.empty()) {
        ShowHelpText(0);
        return;
    }
    SetHelpLineText(line, text);
    helpTimer_.start(kHelpLineMs, this);
}

void CMyPage::Gather(bool force, bool shown) {
    // With force set, the members go to the document even when the page reports no change.
    if (m_bModified || force) {
        UpdateData(true);
        SaveToProject(force);
    }
    // The shown page applies its item whether or not anything was gathered.
    if (shown)
        ApplyItem(-1);
}

void CMyPage::MarkModified() {
    SetModified(true);
    m_bModified = 1;
    emit Modified();
}

void CMyPage::OnAddDroppedFiles() {
    pendingFiles_.clear();
}

void CMyPage::ApplyItem(int) {}

void CMyPage::StopPreview() {}

void CMyPage::RefreshPreview() {}

void CMyPage::PausePreview(bool) {
    // Pausing only stops the preview here; movieOnly is not looked at.
    StopPreview();
}

void CMyPage::keyPressEvent(QKeyEvent* event) {
    // Esc and Ctrl+Break do nothing on a page: no question, no page change.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Cancel) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMyPage::timerEvent(QTimerEvent* event) {
    // The help timer is one-shot: it is stopped here, and the help line keeps whatever it shows.
    if (event->timerId() == helpTimer_.timerId()) {
        helpTimer_.stop();
        return;
    }
    // Any other timer goes to QWidget.
    QWidget::timerEvent(event);
}

}  // namespace glowmere
