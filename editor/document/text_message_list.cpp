/*
 * Keeps items_ and lines_ the same length and order, with current_, shown_ and editIndex_ as
 * indexes into them. Most operations call ApplyShown first, while shown_ still names the message
 * the controls hold, then set shown_ to -1 so that stale control values cannot reach another
 * message. shownView_ is the baseline recorded by NoteShown and advanced by Apply, and edits that
 * alter data end with Changed.
 */
#include "editor/document/text_message_list.h"

#include <algorithm>
#include <utility>

#include "editor/document/font_style.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {
namespace {

// Expands the date and time tokens for the list line only; the stored text keeps the tokens.
std::string LineOf(const std::string& text) {
    return ExpandDateTimeTokens(text, false);
}

}  // namespace

void TextMessageList::Load(const TextEffectList& texts) {
    lines_.clear();
    items_.clear();
    // Indexes are reset because the old ones may not fit the new list.
    current_ = -1;
    shown_ = -1;
    for (const std::unique_ptr<CTxtEffect>& text : texts) {
        if (!text)
            continue;
        items_.push_back(CTxtEffect::CopyFrom(*text));
        lines_.push_back(LineOf(items_.back()->GetText()));
    }
}

TextEffectList TextMessageList::Copies() const {
    TextEffectList copies;
    for (const std::unique_ptr<CTxtEffect>& item : items_)
        copies.push_back(CTxtEffect::CopyFrom(*item));
    return copies;
}

CTxtEffect* TextMessageList::CurrentItem() const {
    // Null for -1 or for an index past the end, e.g. after the list shrank.
    return Valid(current_) ? items_[static_cast<size_t>(current_)].get() : nullptr;
}

TextItemView TextMessageList::Controls() const {
    // Without controls nothing differs from what was shown.
    return readControls_ ? readControls_() : shownView_;
}

void TextMessageList::Changed() {
    if (changed_)
        changed_();
}

// --- The cursor and the controls ---

void TextMessageList::Select(int index) {
    // The previous message's values are applied before current_ moves; with shown_ at -1, nothing
    // is applied again until NoteShown records the new view.
    ApplyShown();
    current_ = index;
    shown_ = -1;
}

void TextMessageList::Leave() {
    ApplyShown();
    Unselect();
}

void TextMessageList::Unselect() {
    current_ = -1;
    shown_ = -1;
}

std::optional<TextItemView> TextMessageList::ViewOfCurrent(int kindEntry) {
    CTxtEffect* item = CurrentItem();
    if (item == nullptr) {
        Unselect();
        return std::nullopt;
    }
    // The random entry is the random kind itself, so a random message keeps its
    // placement.
    if (kindEntry != kNoEntry && KindOfEntry(kindEntry) != item->Kind)
        item->Flags = DefaultFlagsOfKind(KindOfEntry(kindEntry));
    // The view is built after the flags are reset, so a kind just picked shows its own default
    // direction.
    return ShowTextItem(*item);
}

void TextMessageList::NoteShown() {
    // shownView_ is the baseline Apply compares against: only controls that differ from it are
    // written, so values the user did not touch stay as stored.
    shown_ = current_;
    shownView_ = Controls();
}

bool TextMessageList::Apply(int index) {
    // The controls hold the values of one message only: never another's.
    if (index < 0 || index != shown_ || !Valid(index))
        return false;
    const TextItemView now = Controls();
    // `now` becomes the new baseline, so applying twice in a row writes nothing the second time.
    const bool changed = ApplyTextItem(*items_[static_cast<size_t>(index)], shownView_, now);
    shownView_ = now;
    if (changed)
        Changed();
    return changed;
}

const CTxtEffect* TextMessageList::Shown() const {
    // Non-null only while the cursor has not moved since NoteShown, because Select and the edits
    // set shown_ to -1.
    return shown_ == current_ ? CurrentItem() : nullptr;
}

TextParams TextMessageList::ShownParamsNow() const {
    const CTxtEffect* item = Shown();
    if (item == nullptr)
        return {};
    // Works on a copy of the parameters, so the message itself keeps its values until Apply.
    TextParams params = item->GetParams();
    ApplyTextItem(params, shownView_, Controls());
    return params;
}

// --- Edits ---

void TextMessageList::Add(const std::string& storedText) {
    // The shown message is applied before the list grows and current_ moves to the new last index.
    ApplyShown();
    auto item = std::make_unique<CTxtEffect>();
    item->SetText(storedText);
    item->Kind = kRandomTextKind;
    item->Flags = kNewMessageFlags;
    item->Color = newStyle_.color;
    item->Height = newStyle_.height;
    item->SetFaceName(newStyle_.face);
    item->Style = newStyle_.style;
    item->Charset = newStyle_.charset;
    lines_.push_back(LineOf(storedText));
    items_.push_back(std::move(item));
    current_ = Count() - 1;
    shown_ = -1;
    Changed();
}

std::optional<std::string> TextMessageList::BeginEdit() {
    // Settings not yet applied stay with their message, whether the edit is taken
    // or cancelled.
    ApplyShown();
    const CTxtEffect* item = CurrentItem();
    if (item == nullptr)
        return std::nullopt;
    // Kept so that FinishEdit writes to this message even if the selection moves in the meantime.
    editIndex_ = current_;
    return DecodeMessageText(item->GetText());
}

int TextMessageList::FinishEdit(const std::string& storedText) {
    ApplyShown();
    const int index = editIndex_;
    editIndex_ = -1;
    // An unchanged text, or an index that no longer fits the list, returns -1 without a change
    // notice.
    if (!Valid(index) || storedText == items_[static_cast<size_t>(index)]->GetText())
        return -1;
    // The line and the stored text change together so that lines_ keeps matching items_.
    lines_[static_cast<size_t>(index)] = LineOf(storedText);
    items_[static_cast<size_t>(index)]->SetText(storedText);
    Changed();
    return index;
}

void TextMessageList::CancelEdit() {
    ApplyShown();
    editIndex_ = -1;
}

bool TextMessageList::Remove() {
    if (!Valid(current_))
        return false;
    // The removed message takes the controls' values with it.
    const int removed = current_;
    items_.erase(items_.begin() + removed);
    lines_.erase(lines_.begin() + removed);
    // E.g. removing index 2 of 3 messages makes index 1 current, and removing the only message
    // leaves -1.
    current_ = std::min(removed, Count() - 1);
    shown_ = -1;
    Changed();
    return true;
}

void TextMessageList::Clear() {
    items_.clear();
    lines_.clear();
    Unselect();
    Changed();
}

// The shown values are applied even when the move then fails. Swapping only exchanges neighbours
// because MoveUp and MoveDown pass the index one away; at either end that index is invalid and
// nothing moves.
bool TextMessageList::MoveTo(int to) {
    ApplyShown();
    const int from = current_;
    if (!Valid(from) || !Valid(to))
        return false;
    std::swap(items_[static_cast<size_t>(from)], items_[static_cast<size_t>(to)]);
    std::swap(lines_[static_cast<size_t>(from)], lines_[static_cast<size_t>(to)]);
    current_ = to;
    shown_ = -1;
    Changed();
    return true;
}

bool TextMessageList::MoveUp() {
    return MoveTo(current_ - 1);
}

bool TextMessageList::MoveDown() {
    return MoveTo(current_ + 1);
}

void TextMessageList::ChangeKind(int kind) {
    const CTxtEffect* item = CurrentItem();
    if (item == nullptr)
        return;
    // What the user set for the message so far comes along to its new kind.
    ApplyShown();
    std::unique_ptr<CTxtEffect> changed =
        CreateTextEffectOfKind(kind == kRandomTextKind ? 0 : kind);
    if (!changed)
        return;
    // item still points at the old object here, and it is read in full before the assignment below
    // destroys that object.
    TextParams params = item->GetParams();
    params.Kind = kind;
    params.Flags = changed->Flags;
    // Only the TextParams part of the new object is assigned; the text and the face are copied
    // separately after it.
    static_cast<TextParams&>(*changed) = params;
    changed->SetText(item->GetText());
    changed->SetFaceName(item->GetFaceName());
    items_[static_cast<size_t>(current_)] = std::move(changed);
    Changed();
}

void TextMessageList::SetFont(const FontSpec& font) {
    CTxtEffect* item = CurrentItem();
    if (item == nullptr)
        return;
    item->Style = FontStyleBits(font);
    item->Height = font.height;
    item->Orientation = font.orientation;
    item->Charset = font.charset;
    item->SetFaceName(font.face);
    // The font also becomes the default for messages added later; orientation is not kept in the
    // new style.
    newStyle_.face = font.face;
    newStyle_.charset = font.charset;
    newStyle_.height = font.height;
    newStyle_.style = item->Style;
    Changed();
}

bool TextMessageList::SetColor(COLORREF color) {
    CTxtEffect* item = CurrentItem();
    // The same colour returns false, sends no notice and leaves the new style as it was.
    if (item == nullptr || item->Color == color)
        return false;
    item->Color = color;
    newStyle_.color = color;
    Changed();
    return true;
}

}  // namespace glowmere
