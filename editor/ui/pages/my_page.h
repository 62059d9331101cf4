// CMyPage: the base of the six wizard pages. It fixes the contract between a page,
// the window that stacks it and the project document:
// - The host copies document values into the page's members (LoadFromDocument),
//   sets m_bReload and reloads the controls (UpdateData(false)); the page copies
//   its members back into the document in SaveToProject.
// - A page's controls are built with the window that stacks it (BuildPageControls),
//   so that the window is sized for its largest page from the start; the page
//   takes up its values the first time it is shown (OnInitDialog). Until then it
//   has no window, is not gathered and reports no list lines.
// - DoDataExchange follows one gate: controls to members only while m_bModified is
//   set, members to controls only while m_bReload is set (the page clears it then).
// - Media pages take files from the main window's Add Files and from drops: the
//   paths wait in PendingFiles() until OnAddDroppedFiles checks and adds them and
//   empties the list.
// A page built on this base alone is an empty page that leaves its document fields
// as they are.
#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <string>
#include <vector>

namespace glowmere {

class CKwelDoc;
class PageHost;

// Controls that need a number of their own (the help topics of the token fields)
// carry it as this property.
inline constexpr char kControlIdProperty[] = "controlId";
void SetControlId(QWidget* control, int id);
// The number of `widget` or of the nearest parent that has one; 0 for none.
int ControlIdOf(const QWidget* widget);

class CMyPage : public QWidget {
    Q_OBJECT
  public:
    CMyPage(int templateId, PageHost& host, QWidget* parent = nullptr);

    int TemplateId() const { return templateId_; }
    PageHost& Host() const { return host_; }

    // --- The stacking window's side ---
    bool HasWindow() const { return created_; }
    // Makes the page's controls, once; they stay empty until the page is first shown.
    void BuildPageControls();
    // Sets the page up once, its controls built first: OnInitDialog runs on the
    // first call only.
    void CreatePageWindow();
    // Controls to members (true) or members to controls (false), through
    // DoDataExchange; false when a value was refused. Nothing without a window.
    bool UpdateData(bool saveAndValidate);
    // Document values into the page's members: the page's own fields and lists.
    virtual void LoadFromDocument(const CKwelDoc& doc);
    // The page's members into the document, when m_bModified is set or `force`.
    // It never reads the controls and leaves m_bModified to the caller.
    virtual void SaveToProject(bool force);

    // Shown: false keeps the page from being shown.
    virtual bool OnSetActive();
    // Left: false keeps the page shown (a value was refused).
    virtual bool OnKillActive();
    // Asks about unsaved changes; the page itself never closes.
    virtual void OnCancel();

    // The page's help line (a child with control id 1036, when a page has one).
    virtual void ShowHelpText(int id);
    virtual void ShowHelpString(const std::string& text);

    // The window gathers the page into the document: controls to members and
    // members to document when m_bModified is set or `force`; a page that is
    // `shown` then gives its selected item what the controls hold (ApplyItem(-1)).
    // The window reads and clears m_bModified afterwards.
    virtual void Gather(bool force, bool shown);

    // The page now differs from the document: sets m_bModified and the framework's
    // modified state, and tells Modified. Check boxes whose value the exchange reads
    // are connected to OnOptionChanged, which does the same.
    void MarkModified();
    void OnOptionChanged() { MarkModified(); }
    // The framework's modified state of the page (no visible effect).
    void SetModified(bool modified) { pageModified_ = modified; }
    bool IsPageModified() const { return pageModified_; }

    // --- Media pages ---
    std::vector<std::string>& PendingFiles() { return pendingFiles_; }
    // Checks and adds the pending paths, then empties the list.
    virtual void OnAddDroppedFiles();
    // Lines of the page's file or message list; -1 without a list or a window.
    virtual int GetListCount() const { return -1; }
    // The text page: the values being edited go into the selected message
    // (-1 = the selected one).
    virtual void ApplyItem(int index);
    // Movies and sound: stop a playing preview...
    virtual void StopPreview();
    // ...and show the preview again.
    virtual void RefreshPreview();
    // A saver is about to be written from the project while the page is shown
    // (Build and Test; Set as default with `movieOnly`): the preview stops. The
    // window shows it again with RefreshPreview once the write is over, and after
    // the project changed.
    virtual void PausePreview(bool movieOnly);

    int m_bModified = 0;
    int m_bReload = 1;
    std::string m_strTip;
    int m_nHelpId = -1;

  signals:
    // MarkModified: the page differs from the document.
    void Modified();

  protected:
    // Makes the page's controls and their layout; nothing else.
    virtual void BuildControls() {}
    // Loads the controls from the members, once they are built.
    virtual bool OnInitDialog();
    // The page's exchange between controls and members, following the gate above.
    virtual bool DoDataExchange(bool saveAndValidate);
    // The help line, when the page has one.
    virtual QWidget* HelpLine() const { return nullptr; }

    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    int templateId_;
    PageHost& host_;
    bool controlsBuilt_ = false;
    bool created_ = false;
    bool firstActivation_ = true;
    bool pageModified_ = false;
    QBasicTimer helpTimer_;
    std::vector<std::string> pendingFiles_;
};

}  // namespace glowmere
