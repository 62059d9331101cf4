#include "platform/system/xscreensaver_config.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <utility>

namespace glowmere {
namespace {

// The timeout SetDefault writes where the file names none.
constexpr char kAddedTimeout[] = "0:10:00";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// A whole integer in int range, nothing else around it.
bool ParseIndex(const std::string& text, int& index) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    // INT_MIN has no positive counterpart in int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        v = v * 10 + (text[i] - '0');
        if (v > limit) {
            return false;
        }
    }
    index = static_cast<int>(negative ? -v : v);
    return true;
}

// The modes XScreenSaver knows, in any letter case, with nothing around them.
bool IsKnownMode(const std::string& mode) {
    static const std::string kModes[] = {"off", "blank", "one", "random", "random-same"};
    return std::find(std::begin(kModes), std::end(kModes), Lower(mode)) != std::end(kModes);
}

// A selection as XScreenSaver writes one: a decimal integer in int range, a '-' the
// only sign, no leading zero, nothing around it.
bool IsWrittenIndex(const std::string& text) {
    int index = 0;
    return ParseIndex(text, index) && std::to_string(index) == text;
}

// Text the shell takes as one literal word.
std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The words of a plain command the way the shell splits it. False for anything
// the shell would expand, redirect or chain, and for unfinished quoting: such a
// command is not one of ours, whatever it runs.
bool ShellWords(const std::string& command, std::vector<std::string>& words) {
    static const std::string kSpecial = "|&;<>()$`*?[]{}~#=!\n";
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else if (c == '\'') {
            const size_t close = command.find('\'', i + 1);
            if (close == std::string::npos) {
                return false;
            }
            word += command.substr(i + 1, close - i - 1);
            i = close;
            inWord = true;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= command.size()) {
                    return false;
                }
                const char d = command[i];
                if (d == '"') {
                    break;
                }
                if (d == '$' || d == '`') {
                    return false;
                }
                if (d == '\\' && i + 1 < command.size() &&
                    std::string("$`\"\\").find(command[i + 1]) != std::string::npos) {
                    word += command[++i];
                } else {
                    word += d;
                }
            }
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 >= command.size()) {
                return false;
            }
            word += command[++i];
            inWord = true;
        } else if (kSpecial.find(c) != std::string::npos) {
            return false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return true;
}

// Where the parts of an entry "[-] [VISUAL:] ["Label"] command" begin: the label
// (or the command, when there is none) and the command.
struct EntryParts {
    size_t label = 0;
    size_t command = 0;
};

EntryParts SplitEntry(const std::string& entry) {
    size_t i = 0;
    const size_t n = entry.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(entry[i])) {
            ++i;
        }
    };
    skipBlanks();
    if (i < n && entry[i] == '-') {
        ++i;
        skipBlanks();
    }
    size_t j = i;
    while (j < n && (std::isalnum(static_cast<unsigned char>(entry[j])) || entry[j] == '-' ||
                     entry[j] == '_')) {
        ++j;
    }
    if (j > i && j < n && entry[j] == ':') {
        i = j + 1;
        skipBlanks();
    }
    EntryParts parts;
    parts.label = i;
    if (i < n && entry[i] == '"') {
        const size_t close = entry.find('"', i + 1);
        if (close != std::string::npos) {
            i = close + 1;
            skipBlanks();
        }
    }
    parts.command = i;
    return parts;
}

std::string CommandOfEntry(const std::string& entry) {
    return Trim(entry.substr(SplitEntry(entry).command));
}

// A word the shell and XScreenSaver's settings both take as it stands.
bool IsPlainWord(const std::string& s) {
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '.' && c != '_' &&
            c != '-' && c != '+') {
            return false;
        }
    }
    return !s.empty();
}

// A label XScreenSaver shows as it is: no quote ends it early, no escape.
std::string CleanLabel(const std::string& label) {
    std::string out;
    for (char c : label) {
        if (c != '"' && c != '\\' && !IsControl(c)) {
            out += c;
        }
    }
    return Trim(out);
}

// The file's escaping: a backslash starts an escape, "\n" separates entries.
std::string EscapeValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool UsablePath(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    for (char c : path) {
        if (IsControl(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

XScreenSaverConfig::XScreenSaverConfig(std::string text) : text_(std::move(text)) {
    Parse();
}

void XScreenSaverConfig::Parse() {
    lines_.clear();
    size_t pos = 0;
    while (pos < text_.size()) {
        Line line;
        line.begin = pos;
        size_t next = text_.size();
        line.contentEnd = text_.size();
        for (size_t physical = pos;;) {
            const size_t nl = text_.find('\n', physical);
            if (nl == std::string::npos) {
                break;
            }
            size_t k = nl;
            while (k > physical && text_[k - 1] == '\\') {
                --k;
            }
            if ((nl - k) % 2 == 0) {  // an even run of backslashes escapes itself
                line.contentEnd = nl;
                next = nl + 1;
                break;
            }
            physical = nl + 1;
        }
        // A key is the first word, directly followed by ':'. A comment swallows its
        // continuation lines too, as XScreenSaver joins lines before it looks.
        size_t i = line.begin;
        while (i < line.contentEnd && (text_[i] == ' ' || text_[i] == '\t')) {
            ++i;
        }
        const size_t keyBegin = i;
        if (i < line.contentEnd && text_[i] != '#' && text_[i] != '!' && text_[i] != ';') {
            while (i < line.contentEnd && text_[i] != ':' && !IsBlank(text_[i]) &&
                   text_[i] != '\\' && text_[i] != '\n') {
                ++i;
            }
            if (i < line.contentEnd && text_[i] == ':' && i > keyBegin) {
                line.key = Lower(text_.substr(keyBegin, i - keyBegin));
                line.value = i + 1;
            }
        }
        lines_.push_back(line);
        pos = next;
    }
}

// The last line wins where a key is repeated.
const XScreenSaverConfig::Line* XScreenSaverConfig::LastLine(const std::string& key) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->key == key) {
            return &*it;
        }
    }
    return nullptr;
}

std::optional<std::string> XScreenSaverConfig::Setting(const std::string& key) const {
    const Line* line = LastLine(key);
    return line != nullptr ? std::optional<std::string>(Value(*line)) : std::nullopt;
}

std::string XScreenSaverConfig::Value(const Line& line) const {
    std::string out;
    for (size_t i = line.value; i < line.contentEnd; ++i) {
        if (text_[i] == '\\' && i + 1 < line.contentEnd) {
            const char n = text_[++i];
            if (n != '\n') {
                out += n == 'n' ? '\n' : n;
            }
        } else if (text_[i] != '\\') {
            out += text_[i];
        }
    }
    return Trim(out);
}

std::vector<XScreenSaverConfig::Entry> XScreenSaverConfig::Entries(const Line& line) const {
    // The blanks after the key stay with it, whatever happens to the entries.
    size_t start = line.value;
    while (start < line.contentEnd && (text_[start] == ' ' || text_[start] == '\t')) {
        ++start;
    }
    return EntriesIn(start, line.contentEnd);
}

std::vector<XScreenSaverConfig::Entry> XScreenSaverConfig::EntriesIn(size_t start,
                                                                     size_t contentEnd) const {
    std::vector<Entry> entries;
    Entry current;
    current.begin = start;
    std::string text;
    auto finish = [&](size_t end, bool separated) {
        current.end = end;
        current.separated = separated;
        current.text = Trim(text);
        entries.push_back(current);
        current = Entry();
        current.begin = end;
        text.clear();
    };
    // A last backslash with nothing after it continues into the end of the file: it
    // belongs to no entry, and nothing may be put after it.
    size_t tail = contentEnd;
    for (size_t i = start; i < contentEnd;) {
        const char c = text_[i];
        if (c == '\r' && i + 1 == contentEnd) {
            tail = i++;  // a DOS line end, which stays where it is: it ends the line
        } else if (c != '\\') {
            text += c;
            ++i;
        } else if (i + 1 >= contentEnd) {
            tail = i++;
        } else if (text_[i + 1] == '\n') {
            i += 2;
        } else if (text_[i + 1] == 'n') {
            i += 2;
            finish(i, true);
        } else {
            text += text_[i + 1];
            i += 2;
        }
    }
    if (current.begin < tail) {
        finish(tail, false);
    }
    return entries;
}

std::optional<int> XScreenSaverConfig::SelectedIndex() const {
    const Line* selected = LastLine("selected");
    int index = -1;
    if (selected == nullptr || !ParseIndex(Value(*selected), index) || index < 0) {
        return std::nullopt;
    }
    return index;
}

std::optional<std::string> XScreenSaverConfig::EntryAt(int index) const {
    const Line* programs = LastLine("programs");
    if (programs == nullptr) {
        return std::nullopt;
    }
    for (const Entry& e : Entries(*programs)) {
        if (!e.text.empty() && index-- == 0) {
            return e.text;
        }
    }
    return std::nullopt;
}

bool XScreenSaverConfig::SelectedEntry(std::string& entry) const {
    const Line* mode = LastLine("mode");
    const std::optional<int> index = SelectedIndex();
    if (mode == nullptr || Lower(Value(*mode)) != "one" || !index) {
        return false;
    }
    const std::optional<std::string> text = EntryAt(*index);
    if (!text) {
        return false;
    }
    entry = *text;
    return true;
}

std::string XScreenSaverConfig::DefaultSaver() const {
    std::string entry;
    if (!SelectedEntry(entry)) {
        return {};
    }
    std::string saver;
    return SaverOfEntry(entry, saver) ? saver : CommandOfEntry(entry);
}

std::string XScreenSaverConfig::OurDefaultSaver() const {
    std::string entry;
    std::string saver;
    return SelectedEntry(entry) && SaverOfEntry(entry, saver) ? saver : std::string();
}

std::string XScreenSaverConfig::SaverEntry(const std::string& saverPath, const std::string& label) {
    // The label goes first: it keeps a ':' or a leading '"' in the command from
    // being read as a visual or a label.
    std::string name = CleanLabel(label);
    if (name.empty()) {
        name = CleanLabel(saverPath.substr(saverPath.rfind('/') + 1));
    }
    if (name.empty()) {
        name = "Screen Saver";
    }
    const std::string command = IsPlainWord(saverPath) ? saverPath : ShellQuote(saverPath);
    return "\"" + name + "\" " + command + " /s";
}

bool XScreenSaverConfig::SaverOfEntry(const std::string& entry, std::string& saverPath) {
    std::vector<std::string> words;
    // "/p" is how earlier versions ran the saver: still ours, to be replaced.
    if (!ShellWords(CommandOfEntry(entry), words) || words.size() != 2 ||
        (words[1] != "/s" && words[1] != "/p") || words[0].empty() || words[0][0] != '/') {
        return false;
    }
    saverPath = words[0];
    return true;
}

namespace {

// Where the value of a line starts and ends, as written: after the blanks that
// follow the key, before a DOS line end.
std::pair<size_t, size_t> ValueRange(const std::string& text, size_t value, size_t contentEnd) {
    size_t from = value;
    while (from < contentEnd && (text[from] == ' ' || text[from] == '\t')) {
        ++from;
    }
    size_t to = contentEnd;
    if (to > from && text[to - 1] == '\r') {
        --to;  // a file with DOS line ends keeps them
    }
    return {from, to};
}

}  // namespace

bool XScreenSaverConfig::SetValue(const std::string& key, const std::string& value) {
    if (value.find_first_of("\n\r\\") != std::string::npos) {
        return false;
    }
    const Line* line = LastLine(key);
    if (line == nullptr) {
        AppendLine(key + ":\t\t" + value + "\n");
    } else {
        const auto [from, to] = ValueRange(text_, line->value, line->contentEnd);
        text_.replace(from, to - from, value);
    }
    Parse();
    return true;
}

std::string XScreenSaverConfig::RawValue(const Line& line) const {
    const auto [from, to] = ValueRange(text_, line.value, line.contentEnd);
    return text_.substr(from, to - from);
}

void XScreenSaverConfig::RemoveLine(const std::string& key) {
    const Line* line = LastLine(key);
    if (line == nullptr) {
        return;
    }
    const size_t end = line->contentEnd < text_.size() ? line->contentEnd + 1 : text_.size();
    text_.erase(line->begin, end - line->begin);
    Parse();
}

namespace {

// An entry with each run of blanks made one space: XScreenSaver's settings program
// lines the parts of every entry up anew when it writes the file.
std::string Collapsed(const std::string& entry) {
    std::string out;
    for (char c : entry) {
        if (!IsBlank(c)) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

}  // namespace

std::optional<int> XScreenSaverConfig::IndexOfEntry(const std::string& entry) const {
    const Line* programs = LastLine("programs");
    if (programs == nullptr || entry.empty()) {
        return std::nullopt;
    }
    const std::string wanted = Collapsed(entry);
    int index = 0;
    for (const Entry& e : Entries(*programs)) {
        if (e.text.empty()) {
            continue;  // blank entries are not counted
        }
        if (Collapsed(e.text) == wanted) {
            return index;
        }
        ++index;
    }
    return std::nullopt;
}

void XScreenSaverConfig::AppendLine(const std::string& line) {
    if (!text_.empty() && text_.back() != '\n') {
        text_ += '\n';
    }
    // A last line that continues would swallow the new one: end it with a blank line.
    size_t k = text_.size() - (text_.empty() ? 0 : 1);
    size_t run = 0;
    while (k > 0 && text_[k - 1] == '\\') {
        --k;
        ++run;
    }
    if (run % 2 == 1) {
        text_ += '\n';
    }
    text_ += line;
    Parse();
}

namespace {

// Whether `entry` is one of ours that runs `saverPath` or one of `formerPaths`.
bool RunsSaver(const std::string& entry, const std::string& saverPath,
               const std::vector<std::string>& formerPaths) {
    std::string saver;
    if (!XScreenSaverConfig::SaverOfEntry(entry, saver)) {
        return false;
    }
    return saver == saverPath ||
           std::find(formerPaths.begin(), formerPaths.end(), saver) != formerPaths.end();
}

}  // namespace

void XScreenSaverConfig::RemoveSaverEntries(const std::string& saverPath,
                                            const std::vector<std::string>& formerPaths) {
    const Line* programs = LastLine("programs");
    if (programs == nullptr) {
        return;
    }
    const std::vector<Entry> entries = Entries(*programs);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (RunsSaver(it->text, saverPath, formerPaths)) {
            text_.erase(it->begin, it->end - it->begin);
        }
    }
    Parse();
}

bool XScreenSaverConfig::RenewEntries(const std::string& saverPath, const std::string& label,
                                      const std::vector<std::string>& formerPaths) {
    const Line* programs = LastLine("programs");
    if (programs == nullptr || !UsablePath(saverPath)) {
        return false;
    }
    const std::vector<Entry> entries = Entries(*programs);
    // Positions in the list as "selected" counts them: blank entries do not count.
    std::vector<int> positions;
    std::vector<size_t> ours;
    int position = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        positions.push_back(position);
        if (!entries[i].text.empty()) {
            ++position;
        }
        if (RunsSaver(entries[i].text, saverPath, formerPaths)) {
            ours.push_back(i);
        }
    }
    if (ours.empty()) {
        return false;
    }
    const std::optional<int> selection = SelectedIndex();
    const bool hasSelection = selection.has_value();
    int selected = selection.value_or(-1);
    const std::string before = text_;
    const int kept = positions[ours.front()];
    // Later copies go, from the back, so the earlier ranges stay where they are.
    for (auto it = ours.rbegin(); it + 1 != ours.rend(); ++it) {
        const Entry& e = entries[*it];
        if (hasSelection && positions[*it] < selected) {
            --selected;
        } else if (hasSelection && positions[*it] == selected) {
            selected = kept;  // the saver stays the selected one
        }
        text_.erase(e.begin, e.end - e.begin);
    }
    // The first keeps its place, its line breaks and indentation, and its marks.
    const Entry& first = entries[ours.front()];
    size_t from = first.begin;
    while (from < first.end) {
        if (IsBlank(text_[from])) {
            ++from;
        } else if (text_[from] == '\\' && from + 1 < first.end && text_[from + 1] == '\n') {
            from += 2;
        } else {
            break;
        }
    }
    const std::string marks = first.text.substr(0, SplitEntry(first.text).label);
    const std::string renewed =
        EscapeValue(marks + SaverEntry(saverPath, label)) + (first.separated ? " \\n" : "");
    text_.replace(from, first.end - from, renewed);
    Parse();
    if (hasSelection && ours.size() > 1) {
        SetValue("selected", std::to_string(selected));
    }
    return text_ != before;
}

bool XScreenSaverConfig::SetDefault(const std::string& saverPath, const std::string& label,
                                    const std::vector<std::string>& formerPaths,
                                    PriorChoice* prior) {
    if (!UsablePath(saverPath)) {
        return false;
    }
    if (prior != nullptr) {
        *prior = PriorChoice();
        if (const Line* mode = LastLine("mode")) {
            prior->mode = RawValue(*mode);
        }
        if (const Line* selected = LastLine("selected")) {
            prior->selected = RawValue(*selected);
        }
        // The entry, not its position: entries of ours that go below move the rest.
        if (const std::optional<int> index = SelectedIndex()) {
            prior->selectedEntry = EntryAt(*index).value_or("");
        }
        prior->addedTimeout = LastLine("timeout") == nullptr;
        prior->addedPrograms = LastLine("programs") == nullptr;
    }
    // Without a timeout XScreenSaver waits ten hours, not its documented ten minutes.
    if (LastLine("timeout") == nullptr) {
        AppendLine(std::string("timeout:\t") + kAddedTimeout + "\n");
    }
    SetValue("mode", "one");
    if (LastLine("selected") == nullptr) {
        SetValue("selected", "0");  // placed before the programs list, set below
    }
    RemoveSaverEntries(saverPath, formerPaths);
    const std::string entry = EscapeValue(SaverEntry(saverPath, label));
    int index = 0;
    if (const Line* programs = LastLine("programs")) {
        const std::vector<Entry> entries = Entries(*programs);
        size_t at = entries.empty() ? programs->value : entries.front().begin;
        bool separated = true;
        for (const Entry& e : entries) {
            if (!e.text.empty()) {
                at = e.end;
                separated = e.separated;
                ++index;
            }
        }
        text_.insert(at, std::string(separated ? "" : "\\n") + "\\\n\t\t\t\t" + entry + " \\n");
        Parse();
    } else {
        AppendLine("programs:\t\t\\\n\t\t\t\t" + entry + " \\n\\\n\n");
    }
    SetValue("selected", std::to_string(index));
    return true;
}

bool XScreenSaverConfig::RestoreChoice(const PriorChoice& prior, bool withMode) {
    // The remembered choice is kept outside this file, where anything may have
    // changed it: only the forms XScreenSaver itself writes go back.
    if ((prior.mode && !IsKnownMode(*prior.mode)) ||
        (prior.selected && !IsWrittenIndex(*prior.selected))) {
        return false;
    }
    const std::optional<int> index = IndexOfEntry(prior.selectedEntry);
    if (prior.mode && Lower(*prior.mode) == "one" && !index) {
        return false;
    }
    const std::string before = text_;
    bool written = true;
    if (withMode && prior.mode) {
        written = SetValue("mode", *prior.mode);
    } else if (withMode) {
        RemoveLine("mode");
    }
    if (index) {
        written = written && SetValue("selected", std::to_string(*index));
    } else if (prior.selected) {
        written = written && SetValue("selected", *prior.selected);
    } else {
        RemoveLine("selected");
    }
    if (!written) {
        text_ = before;  // all of the choice or none of it
        Parse();
        return false;
    }
    // Lines this saver added go while they still say what it wrote.
    if (const Line* timeout = LastLine("timeout");
        prior.addedTimeout && timeout != nullptr && Value(*timeout) == kAddedTimeout) {
        RemoveLine("timeout");
    }
    if (const Line* programs = LastLine("programs"); prior.addedPrograms && programs != nullptr) {
        const std::vector<Entry> entries = Entries(*programs);
        if (std::all_of(entries.begin(), entries.end(),
                        [](const Entry& e) { return e.text.empty(); })) {
            RemoveLine("programs");
        }
    }
    return true;
}

bool XScreenSaverConfig::ClearDefault(const std::string& saverPath, const PriorChoice* prior) {
    const Line* programs = LastLine("programs");
    if (saverPath.empty() || programs == nullptr) {
        return false;
    }
    // The places of our entries as "selected" counts them: blank entries do not count.
    std::vector<int> ours;
    int position = 0;
    for (const Entry& e : Entries(*programs)) {
        if (e.text.empty()) {
            continue;
        }
        if (RunsSaver(e.text, saverPath, {})) {
            ours.push_back(position);
        }
        ++position;
    }
    if (ours.empty()) {
        return false;
    }
    const std::optional<int> selection = SelectedIndex();
    const bool hasSelection = selection.has_value();
    int selected = selection.value_or(-1);
    const bool selectsOurs =
        hasSelection && std::find(ours.begin(), ours.end(), selected) != ours.end();
    const Line* mode = LastLine("mode");
    // The saver runs (OurDefaultSaver): the mode is still the one SetDefault wrote.
    const bool modeIsOurs = selectsOurs && mode != nullptr && Lower(Value(*mode)) == "one";
    RemoveSaverEntries(saverPath);
    if (selectsOurs) {
        if (prior == nullptr || !RestoreChoice(*prior, modeIsOurs)) {
            if (modeIsOurs) {
                SetValue("mode", "blank");
            }
            SetValue("selected", "-1");
        }
    } else if (hasSelection) {
        // The user's own choice since: the same program stays selected.
        const int before = static_cast<int>(
            std::count_if(ours.begin(), ours.end(), [&](int place) { return place < selected; }));
        if (before > 0) {
            SetValue("selected", std::to_string(selected - before));
        }
    }
    return true;
}

bool XScreenSaverConfig::HasUnreadEntry(const std::string& saverPath) const {
    const Line* programs = LastLine("programs");
    for (const Line& line : lines_) {
        if (&line == programs) {
            continue;
        }
        size_t first = line.begin;
        while (first < line.contentEnd && IsBlank(text_[first])) {
            ++first;
        }
        if (first < line.contentEnd &&
            (text_[first] == '#' || text_[first] == '!' || text_[first] == ';')) {
            continue;  // a comment, the user's own words
        }
        // From the line's start: a key reads as an entry's visual, so an entry of an
        // earlier programs line is found as well as a line without a key.
        for (const Entry& e : EntriesIn(line.begin, line.contentEnd)) {
            if (RunsSaver(e.text, saverPath, {})) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace glowmere
