// TextMessageList: the Text page's messages without a window. It holds the page's
// copies of the project's messages with the line each shows in the list, the
// current message (the cursor), the message whose text is being edited, the
// style a new message gets, and which message the effect controls show.
//
// The controls hold the shown message's values until they are applied. Every
// step that leaves that message (another selected, one added or moved, an edit
// begun or ended, a kind changed, the page left) first applies them, reading the
// controls through the reader the page gives. Every change of a message or of
// the list is told once through the change notice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/project_archive.h"
#include "editor/document/text_page_rules.h"
#include "runtime/graphics/geometry.h"
#include "runtime/text/text_drawer.h"

namespace glowmere {

// The face, size, style and colour a new message gets: at first white 29-pixel
// Arial, then the last font and colour chosen.
struct NewMessageStyle {
    std::string face = "Arial";
    uint8_t charset = 255;
    int height = -29;
    int style = 0;
    COLORREF color = 0xFFFFFF;
};

class TextMessageList {
  public:
    // What the effect controls hold now.
    using ControlsReader = std::function<TextItemView()>;

    void SetControlsReader(ControlsReader read) { readControls_ = std::move(read); }
    void SetChangeNotice(std::function<void()> changed) { changed_ = std::move(changed); }

    // --- Between the list and the project ---
    // Copies of `texts` (null entries left out), each with its line: its text with
    // the date and time tokens expanded now. No message is current or shown; an
    // edit in progress is left for the page to end.
    void Load(const TextEffectList& texts);
    // Copies of the messages, in list order.
    TextEffectList Copies() const;

    const TextEffectList& Items() const { return items_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // The current message's index, -1 for none, and the message.
    int Current() const { return current_; }
    CTxtEffect* CurrentItem() const;
    bool IsEditing() const { return editIndex_ >= 0; }
    const NewMessageStyle& NewStyle() const { return newStyle_; }

    // --- The cursor and the controls ---
    // Makes message `index` current (-1: none), the shown one's values applied
    // first.
    void Select(int index);
    // The page is left: the shown message's values are applied, and no message
    // is current or shown.
    void Leave();
    // No message is current or shown, and nothing is applied (the controls have
    // been emptied).
    void Unselect();
    // What the controls show for the current message, or nothing when there is
    // none. A kind entry other than the message's kind (kNoEntry for none) means
    // the message was just given that kind: it takes the kind's own flags.
    std::optional<TextItemView> ViewOfCurrent(int kindEntry);
    // The controls now show the current message: what they hold is what was shown.
    void NoteShown();
    // The controls' values into message `index`, when it is the one they show.
    // True when the message changed.
    bool Apply(int index);
    // The message the controls show while it is current, or null.
    const CTxtEffect* Shown() const;
    // Its parameters as the controls show them now, applied or not.
    TextParams ShownParamsNow() const;

    // --- Edits ---
    // A message with `storedText`, the random kind, random placement and the new
    // style, appended; it becomes current.
    void Add(const std::string& storedText);
    // Starts editing the current message: its text with its line breaks, or
    // nothing without a current message.
    std::optional<std::string> BeginEdit();
    // The edit's text goes to the message whose editing began, whatever is current
    // now; the index of that message when its text changed, else -1.
    int FinishEdit(const std::string& storedText);
    // Leaves editing, the message as it was.
    void CancelEdit();
    // Leaves editing without applying anything (the page reloads).
    void EndEditing() { editIndex_ = -1; }
    // Removes the current message; the one at its place, or the one before when
    // it was the last, becomes current. False without a current message.
    bool Remove();
    void Clear();
    // The current message changes place with the one above (below) it and stays
    // current. False when there is none to change with.
    bool MoveUp();
    bool MoveDown();
    // The current message becomes an object of `kind` (-1: random) with the kind's
    // own flags, keeping its other parameters, text and face.
    void ChangeKind(int kind);
    // The current message's font (its colour is not the font chooser's); it
    // becomes the new style's.
    void SetFont(const FontSpec& font);
    // The current message's colour, and the new style's. False when nothing
    // changed.
    bool SetColor(COLORREF color);

  private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // The controls' values into the message they show.
    void ApplyShown() { Apply(shown_); }
    TextItemView Controls() const;
    bool MoveTo(int to);
    void Changed();

    TextEffectList items_;
    std::vector<std::string> lines_;
    int current_ = -1;
    // The message whose text is being edited; -1 while none is.
    int editIndex_ = -1;
    // The message the controls show, and what they showed for it.
    int shown_ = -1;
    TextItemView shownView_;
    NewMessageStyle newStyle_;
    ControlsReader readControls_;
    std::function<void()> changed_;
};

}  // namespace glowmere
