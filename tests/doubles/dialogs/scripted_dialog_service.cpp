/*
 * Gives tests a dialog service whose answers are queued up front in `script_`, a variant list with
 * one alternative per kind of answer. Each dialog method builds a Question and passes it to Ask,
 * which records it in `asked_` and then has Next take the next scripted entry if it holds the type
 * that method returns. A missing or mismatched entry adds a line to `problems_` and yields a
 * cancel-like fallback. Boxes and Notices later filter the recorded questions by kind.
 */
#include "tests/doubles/dialogs/scripted_dialog_service.h"

namespace glowmere {

ScriptedDialogService& ScriptedDialogService::Answer(BoxAnswer answer) {
    script_.emplace_back(answer);
    return *this;
}

ScriptedDialogService& ScriptedDialogService::Answer(NoticeResult result) {
    script_.emplace_back(result);
    return *this;
}

ScriptedDialogService& ScriptedDialogService::Answer(FileDialogResult result) {
    script_.emplace_back(std::move(result));
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerColor(std::optional<COLORREF> color) {
    script_.emplace_back(color);
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AnswerFont(std::optional<FontChoice> choice) {
    script_.emplace_back(std::move(choice));
    return *this;
}

ScriptedDialogService& ScriptedDialogService::AcceptFile(const std::string& path) {
    return Answer(FileDialogResult{FileDialogOutcome::Accepted, {path}});
}

ScriptedDialogService& ScriptedDialogService::CancelFiles() {
    return Answer(FileDialogResult{FileDialogOutcome::Cancelled, {}});
}

ScriptedDialogService& ScriptedDialogService::FailFiles() {
    return Answer(FileDialogResult{FileDialogOutcome::Failed, {}});
}

// A mismatched entry is not consumed, because `next_` only moves on a match. For example, with the
// script [Yes], a file chooser asked first notes a problem, and the box asked after it still gets
// Yes.
template <typename T>
const T* ScriptedDialogService::Next(const std::string& what) {
    if (next_ >= script_.size()) {
        problems_.push_back("unscripted " + what);
        return nullptr;
    }
    const T* answer = std::get_if<T>(&script_[next_]);
    if (answer == nullptr) {
        problems_.push_back("the script's next answer is not for " + what);
        return nullptr;
    }
    ++next_;
    return answer;
}

template <typename T>
T ScriptedDialogService::Ask(const Question& question, const std::string& what, T otherwise) {
    // The question is recorded before the script is consulted, so `asked_` also holds the
    // questions that got the fallback.
    asked_.push_back(question);
    if (const T* answer = Next<T>(what))
        return *answer;
    return otherwise;
}

BoxAnswer ScriptedDialogService::MessageBox(const MessageBoxRequest& request) {
    Question q(Kind::MessageBox);
    q.box = request;
    // An OK-only box takes no script entry, so a test must not script answers for such boxes.
    if (request.buttons == BoxButtons::Ok) {
        asked_.push_back(q);
        return BoxAnswer::Ok;
    }
    // The fallback for a YesNo box is No; any other button set gets Cancel.
    return Ask(q, "box \"" + request.text + "\"",
               request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel);
}

NoticeResult ScriptedDialogService::Notice(const NoticeRequest& request) {
    Question q(Kind::Notice);
    q.notice = request;
    return Ask(q, "notice " + request.title, NoticeResult{});
}

FileDialogResult ScriptedDialogService::ChooseFiles(const FileDialogRequest& request) {
    Question q(Kind::ChooseFiles);
    q.files = request;
    return Ask(q, "a file chooser", FileDialogResult{});
}

std::optional<COLORREF> ScriptedDialogService::ChooseColor(const ColorRequest& request) {
    Question q(Kind::ChooseColor);
    q.color = request;
    // The explicit template argument is needed: otherwise T would be deduced from std::nullopt as
    // std::nullopt_t.
    return Ask<std::optional<COLORREF>>(q, "a colour chooser", std::nullopt);
}

std::optional<FontChoice> ScriptedDialogService::ChooseFont(const FontRequest& request) {
    Question q(Kind::ChooseFont);
    q.font = request;
    return Ask<std::optional<FontChoice>>(q, "a font chooser", std::nullopt);
}

// The result includes OK-only boxes and boxes that got the fallback, in the order they were asked.
std::vector<MessageBoxRequest> ScriptedDialogService::Boxes() const {
    std::vector<MessageBoxRequest> boxes;
    for (const Question& q : asked_) {
        if (q.kind == Kind::MessageBox)
            boxes.push_back(q.box);
    }
    return boxes;
}

std::vector<NoticeRequest> ScriptedDialogService::Notices() const {
    std::vector<NoticeRequest> notices;
    for (const Question& q : asked_) {
        if (q.kind == Kind::Notice)
            notices.push_back(q.notice);
    }
    return notices;
}

}  // namespace glowmere
