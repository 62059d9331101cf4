// ScriptedDialogService: the dialog service of tests. It answers each question from
// a script given beforehand, in order, and records every question it was asked.
// A box with only an OK button needs no answer: it is recorded and answered OK.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/document/dialog_service.h"

namespace glowmere {

class ScriptedDialogService : public DialogService {
  public:
    enum class Kind { MessageBox, Notice, ChooseFiles, ChooseColor, ChooseFont };

    struct Question {
        explicit Question(Kind k) : kind(k) {}

        Kind kind;
        MessageBoxRequest box;
        NoticeRequest notice;
        FileDialogRequest files;
        ColorRequest color;
        FontRequest font;
    };

    // The script: one answer per question, taken in the order given.
    ScriptedDialogService& Answer(BoxAnswer answer);
    ScriptedDialogService& Answer(NoticeResult result);
    ScriptedDialogService& Answer(FileDialogResult result);
    ScriptedDialogService& AnswerColor(std::optional<COLORREF> color);
    ScriptedDialogService& AnswerFont(std::optional<FontChoice> choice);
    // Shorthands for the file choosers.
    ScriptedDialogService& AcceptFile(const std::string& path);
    ScriptedDialogService& CancelFiles();
    ScriptedDialogService& FailFiles();

    BoxAnswer MessageBox(const MessageBoxRequest& request) override;
    NoticeResult Notice(const NoticeRequest& request) override;
    void Beep() override { ++beeps_; }
    FileDialogResult ChooseFiles(const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColor(const ColorRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontRequest& request) override;

    // Every question, in the order asked.
    const std::vector<Question>& Asked() const { return asked_; }
    // The boxes alone, and the notices alone.
    std::vector<MessageBoxRequest> Boxes() const;
    std::vector<NoticeRequest> Notices() const;
    int Beeps() const { return beeps_; }
    // Questions the script had no fitting answer for (each answered as if the user
    // cancelled), described for a test's failure message.
    const std::vector<std::string>& Problems() const { return problems_; }
    // Answers given in the script but never asked for.
    size_t AnswersLeft() const { return script_.size() - next_; }

  private:
    using Scripted = std::variant<BoxAnswer, NoticeResult, FileDialogResult,
                                  std::optional<COLORREF>, std::optional<FontChoice>>;

    // The next answer when it is of type T; else a problem is noted and null returned.
    template <typename T>
    const T* Next(const std::string& what);
    // Records the question and answers it from the script, or with `otherwise`.
    template <typename T>
    T Ask(const Question& question, const std::string& what, T otherwise);

    std::vector<Scripted> script_;
    size_t next_ = 0;
    std::vector<Question> asked_;
    std::vector<std::string> problems_;
    int beeps_ = 0;
};

}  // namespace glowmere
