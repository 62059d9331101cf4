// For the command tests: a progress window that records what a command shows in
// it and can take the user's Cancel; a window that hands out such progress
// windows, records its previews and the program runs, and waits for long work on
// a thread of its own as the default does; and a scripted dialog service whose
// boxes go into the window's record too, to show what comes before what.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/commands/command_window.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"

namespace glowmere::testing {

class FakeProgress : public CommandProgress {
  public:
    // The writer's lines come from its own thread.
    void AddLine(const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        if (line == cancelAt)
            m_bContinue = 0;
    }
    void ShowDone() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (closeWhenDone)
            closed = true;
    }
    void Minimise() override { minimised = true; }
    void Hide() override { hidden = true; }

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    int Done() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

    // The user's Cancel as this line shows.
    std::string cancelAt;
    // OK clicked as soon as the write has ended, before the writer returned.
    bool closeWhenDone = false;
    bool closed = false;
    bool minimised = false;
    bool hidden = false;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int done_ = 0;
};

class FakeWindow : public CommandWindow {
  public:
    CommandProgress& ShowBuildProgress() override {
        build = std::make_unique<FakeProgress>();
        build->cancelAt = cancelAt;
        build->closeWhenDone = closeWhenDone;
        events.push_back("build progress");
        return *build;
    }
    CommandProgress* BuildProgress() override {
        return build && !build->closed ? build.get() : nullptr;
    }
    void DropBuildProgress() override {
        build.reset();
        events.push_back("drop build progress");
    }
    std::unique_ptr<CommandProgress> ShowPleaseWait(const std::string& text) override {
        events.push_back("please wait: " + text);
        return std::make_unique<PleaseWait>(events);
    }
    void RunLongWork(CommandProgress& shown, const std::function<void()>& work) override {
        if (cancelOnStart)
            shown.m_bContinue = 0;
        CommandWindow::RunLongWork(shown, work);
    }
    ChildResult RunAndWait(const std::vector<std::string>& argv) override {
        std::string line = "run";
        for (const std::string& arg : argv)
            line += " " + arg;
        events.push_back(line);
        ranFile = ReadFileBytes(argv.at(0));
        return runResult;
    }
    void PausePreviews(bool movieOnly) override {
        events.push_back(movieOnly ? "pause movie" : "pause");
    }
    void ResumePreviews() override { events.push_back("resume"); }

    // What the build progress windows made from now on do.
    std::string cancelAt;
    bool closeWhenDone = false;
    // The user's Cancel as the long work starts.
    bool cancelOnStart = false;
    ChildResult runResult{ChildStatus::Exited, 0};

    std::unique_ptr<FakeProgress> build;
    std::vector<std::string> events;
    // The bytes of the program run, as it was run.
    std::string ranFile;

  private:
    // Notes when it is told the work is over, and when it goes.
    class PleaseWait : public FakeProgress {
      public:
        explicit PleaseWait(std::vector<std::string>& events) : events_(events) {}
        void ShowDone() override { events_.push_back("please wait done"); }

      private:
        std::vector<std::string>& events_;
    };
};

class LoggingDialogs : public ScriptedDialogService {
  public:
    explicit LoggingDialogs(std::vector<std::string>& events) : events_(events) {}
    BoxAnswer MessageBox(const MessageBoxRequest& request) override {
        events_.push_back("box: " + request.text);
        return ScriptedDialogService::MessageBox(request);
    }

  private:
    std::vector<std::string>& events_;
};

}  // namespace glowmere::testing
