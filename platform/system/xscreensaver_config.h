// XScreenSaver's per-user preferences (~/.xscreensaver) as text: which program runs
// as the screen saver, and the edits that make one of our savers run. An edit
// touches only the lines it concerns; every other line and comment stays byte for
// byte, so the user's own settings survive.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glowmere {

// What SetDefault found in the lines it changes: the user's own choice, which the
// uninstallation gives back.
struct PriorChoice {
    // The value of the "mode" and "selected" lines as they were written; none when
    // the file had no such line.
    std::optional<std::string> mode;
    std::optional<std::string> selected;
    // The programs entry that "selected" picked (unescaped); "" when it picked none.
    std::string selectedEntry;
    // Lines that SetDefault added because the file had none.
    bool addedTimeout = false;
    bool addedPrograms = false;

    bool operator==(const PriorChoice&) const = default;
};

class XScreenSaverConfig {
  public:
    // `text`: the file's bytes ("" for a file that does not exist yet).
    explicit XScreenSaverConfig(std::string text = {});

    // The program that runs when the screen saver starts: the selected entry's
    // command when the mode is "one" and the selection names an entry of the
    // programs list, else "". For one of our savers (a program run with just
    // "/s", or "/p" as earlier versions wrote it), the saver's path instead of the
    // command.
    std::string DefaultSaver() const;
    // The saver whose entry of ours is selected, as DefaultSaver names it; "" for
    // any other program, even one whose command reads like a saver's path (such as
    // the saver's file run alone, which opens its information dialog). What Set as
    // default replaced and uninstalling gives back is the user's, not ours.
    std::string OurDefaultSaver() const;

    // Makes `saverPath` the screen saver: an entry `label` running it inside
    // XScreenSaver's window at the end of the programs list (earlier entries for
    // the same saver, and for the saver under any of `formerPaths`, removed), mode
    // "one", that entry selected, and the usual ten-minute timeout when the file
    // names none. False, with the text unchanged, for a path no entry can hold
    // (not absolute, control characters). `prior`, when given, receives what the
    // changed lines held before.
    bool SetDefault(const std::string& saverPath, const std::string& label,
                    const std::vector<std::string>& formerPaths = {}, PriorChoice* prior = nullptr);

    // Brings the entries of ours that run `saverPath`, or the same saver under one
    // of `formerPaths`, up to date without making it the default: the first
    // becomes the entry SaverEntry makes (its disabled mark and visual kept), any
    // others go, and whatever was selected stays selected. True when the text
    // changed; a list without such an entry is left as it is.
    bool RenewEntries(const std::string& saverPath, const std::string& label,
                      const std::vector<std::string>& formerPaths = {});

    // Takes the entries that run `saverPath` out of the programs list, for a saver
    // that is going away. When the selection picks one of them, the choice that
    // SetDefault found (`prior`) comes back: its mode, while the file's mode is
    // still "one" (the saver runs, OurDefaultSaver), else the mode the user chose
    // since stays; and the program it selected; the lines SetDefault added gone
    // again while they still say what it wrote. Without `prior`, or when the
    // program the user had chosen alone is no longer in the list, no program is
    // selected any more (and a mode of "one" becomes "blank": the screen only goes
    // dark). A selection of another program, the user's since, stays on that
    // program. `prior` was kept outside this file, where anything may have changed
    // it: it is given back only as XScreenSaver writes a choice, a mode it knows
    // (off, blank, one, random, random-same, in any letter case) and a selection
    // that is a decimal integer in int range ('-' the only sign, no leading zero,
    // nothing around it); any other is taken as no `prior`. True when the text
    // changed; a list without such an entry is left exactly as it is.
    bool ClearDefault(const std::string& saverPath, const PriorChoice* prior = nullptr);

    // Whether an entry that runs `saverPath` stands where XScreenSaver does not read
    // it as a program: in a line it cannot parse, such as a line of the list cut off
    // by DOS line ends (a backslash joins the next line only right before a line
    // feed), or in a programs line that a later one replaces. Comments do not count.
    // ClearDefault cannot take such an entry out; XScreenSaver would run it again
    // once the file is mended.
    bool HasUnreadEntry(const std::string& saverPath) const;

    const std::string& Text() const { return text_; }
    // The value of the last line of `key` (lower case) as XScreenSaver reads it:
    // escapes undone, blanks around it trimmed. None when no line has that key.
    std::optional<std::string> Setting(const std::string& key) const;

    // The programs entry that runs `saverPath` as the full show in XScreenSaver's
    // window ("/s"), as XScreenSaver reads it (before the file's own escaping). The
    // path is quoted only when it needs to be: XScreenSaver's settings take the
    // command's first word as the program, and list a quoted one as not installed.
    static std::string SaverEntry(const std::string& saverPath, const std::string& label);
    // The saver that an entry runs with just "/s", or with just "/p" (the preview
    // that earlier versions ran), whatever its label, visual and disabled mark;
    // false for any other entry.
    static bool SaverOfEntry(const std::string& entry, std::string& saverPath);

  private:
    // One logical line: physical lines joined where a backslash comes right before
    // the line feed. As XScreenSaver reads the file, a backslash before a DOS line
    // end joins nothing, and the carriage return is no part of a value.
    struct Line {
        size_t begin = 0;
        size_t contentEnd = 0;  // before the final line end
        std::string key;        // lower case; "" for comments and other lines
        size_t value = 0;       // just after the key's ':'
    };
    // One entry of the programs value, with the raw bytes it occupies (up to and
    // including its "\n" separator) so it can be removed or followed exactly.
    struct Entry {
        size_t begin = 0;
        size_t end = 0;
        std::string text;  // unescaped, trimmed; "" for a blank entry
        bool separated = false;
    };

    void Parse();
    const Line* LastLine(const std::string& key) const;
    std::string Value(const Line& line) const;
    std::vector<Entry> Entries(const Line& line) const;
    // The entries of the text from `start` to `contentEnd`, which ends a line.
    std::vector<Entry> EntriesIn(size_t start, size_t contentEnd) const;
    // The value of the last "selected" line, when it is an index (0 or more).
    std::optional<int> SelectedIndex() const;
    // The text of the programs list's entry at `index` as "selected" counts them
    // (blank entries do not count; disabled ones do, and still run when selected).
    std::optional<std::string> EntryAt(int index) const;
    // The selected entry's text, when the mode and selection pick one.
    bool SelectedEntry(std::string& entry) const;
    // Writes `value` as it stands into the last line of `key`, or a new line of its
    // own at the end. False, with nothing changed, for a value that would not stay
    // on that one line: a line end, or a backslash (the file's escape, which joins
    // the next line to this one).
    bool SetValue(const std::string& key, const std::string& value);
    // The value of `line` as written, without the blanks after the key and a
    // DOS line end: the bytes SetValue replaces.
    std::string RawValue(const Line& line) const;
    // Removes the last line of `key`, its line end and continuation lines included.
    void RemoveLine(const std::string& key);
    // The position "selected" counts for the first entry whose text is `entry`.
    std::optional<int> IndexOfEntry(const std::string& entry) const;
    // Gives back what `prior` holds, its mode only when `withMode` (else the mode is
    // one the user chose since, and stays); false, with nothing changed, when the
    // program the user had chosen alone is gone from the list, or when the mode or
    // the selection is not one XScreenSaver writes.
    bool RestoreChoice(const PriorChoice& prior, bool withMode);
    void AppendLine(const std::string& line);
    // Removes every entry that runs `saverPath` or one of `formerPaths`.
    void RemoveSaverEntries(const std::string& saverPath,
                            const std::vector<std::string>& formerPaths = {});

    std::string text_;
    std::vector<Line> lines_;
};

}  // namespace glowmere
