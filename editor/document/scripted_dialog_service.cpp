/*
 * Answers dialog requests from a script. Each Answer call queues one reply, every request is
 * recorded in asked_ in order, and each dialog that needs a reply takes the next queued one
 * through Next. An empty queue or a reply of the wrong type is noted in problems_, and the dialog
 * returns a refusing default instead, so a script that is out of step with the code it drives
 * shows up as problems rather than a crash. Boxes and Notices read the record back by kind.
 */
#include "editor/document/scripted_dialog_service.h"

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

// Shorthands for file-chooser replies: one accepted path, a cancel, or a failure with no paths.
ScriptedDialogService& ScriptedDialogService::AcceptFile(const std::string& path) {
    return Answer(FileDialogResult{FileDialogOutcome::Accepted, {path}});
}

ScriptedDialogService& ScriptedDialogService::CancelFiles() {
    return Answer(FileDialogResult{FileDialogOutcome::Cancelled, {}});
}

ScriptedDialogService& ScriptedDialogService::FailFiles() {
    return Answer(FileDialogResult{FileDialogOutcome::Failed, {}});
}

// get_if gives null when the next reply holds another type. That reply is not consumed, because
// next_ advances only on a match, so a later request of its type can still take it.
template <typename T>
const T* ScriptedDialogService::Next(const char* what) {
    if (next_ >= script_.size()) {
        problems_.push_back(std::string("unscripted ") + what);
        return nullptr;
    }
    const T* answer = std::get_if<T>(&script_[next_]);
    if (answer == nullptr) {
        problems_.push_back(std::string("the script's next answer is not for ") + what);
        return nullptr;
    }
    ++next_;
    return answer;
}

BoxAnswer ScriptedDialogService::MessageBox(const MessageBoxRequest& request) {
    Question q;
    q.kind = Kind::MessageBox;
    q.box = request;
    asked_.push_back(q);
    // An Ok-only box is recorded but takes no reply from the script.
    if (request.buttons == BoxButtons::Ok)
        return BoxAnswer::Ok;
    // The temporary text lives until the end of the full expression, which covers Next's use of
    // it.
    if (const BoxAnswer* answer = Next<BoxAnswer>(("box \"" + request.text + "\"").c_str()))
        return *answer;
    // Without a fitting reply, a Yes/No box answers No and any other box Cancel.
    return request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
}

NoticeResult ScriptedDialogService::Notice(const NoticeRequest& request) {
    Question q;
    q.kind = Kind::Notice;
    q.notice = request;
    asked_.push_back(q);
    if (const NoticeResult* result = Next<NoticeResult>(("notice " + request.title).c_str()))
        return *result;
    // Unscripted notices and file choosers get default-constructed results, and unscripted colour
    // and font choosers get nullopt.
    return NoticeResult{};
}

FileDialogResult ScriptedDialogService::ChooseFiles(const FileDialogRequest& request) {
    Question q;
    q.kind = Kind::ChooseFiles;
    q.files = request;
    asked_.push_back(q);
    if (const FileDialogResult* result = Next<FileDialogResult>("a file chooser"))
        return *result;
    return FileDialogResult{};
}

std::optional<COLORREF> ScriptedDialogService::ChooseColor(const ColorRequest& request) {
    Question q;
    q.kind = Kind::ChooseColor;
    q.color = request;
    asked_.push_back(q);
    if (const auto* color = Next<std::optional<COLORREF>>("a colour chooser"))
        return *color;
    return std::nullopt;
}

std::optional<FontChoice> ScriptedDialogService::ChooseFont(const FontRequest& request) {
    Question q;
    q.kind = Kind::ChooseFont;
    q.font = request;
    asked_.push_back(q);
    if (const auto* choice = Next<std::optional<FontChoice>>("a font chooser"))
        return *choice;
    return std::nullopt;
}

// Copies the recorded boxes in the order they were asked, skipping every other kind of request.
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
