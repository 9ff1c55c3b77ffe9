/*
 * Converts between script text and timed inputs, and plays them into the game. loadScript reads a
 * file and passes it to parseScript, which splits each line into words, has parseCommand turn them
 * into events and sorts the result by time. ScriptPlayer then hands over the inputs that are due
 * at each frame, and relies on that sorting. scriptText goes the other way and writes inputs as
 * lines that parseScript can read.
 */
#include "app/script.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/render/window_input.h"

namespace rr::app {

namespace {

// Remembers the quotes because they change the meaning: a quoted number is text to "call", and is
// refused as a time or a slider value.
struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; a '#' that starts a word ends the line. Empty error when fine.
std::string splitWords(std::string_view line, std::vector<Word>& words) {
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        // A quote opens only at the start of a word and has no escape; further inside a word it is
        // a plain character. An empty pair of quotes gives an empty word, which still counts as an
        // argument.
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return "a quote is not closed";
            words.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
            i = close + 1;
            // Without this, "a"b would silently become two words.
            if (i < line.size() && !space(line[i])) return "a closing quote must end its word";
            continue;
        }
        size_t end = i;
        while (end < line.size() && !space(line[end])) ++end;
        words.push_back({std::string(line.substr(i, end - i)), false});
        i = end;
    }
    return {};
}

// A bad script is cut off after this many errors, with a count of the rest.
constexpr size_t kMaxErrors = 100;

// NotFinite is kept apart from NotANumber because "call" passes a plain word on as text but
// reports a number that cannot be used.
enum class Number { Ok, NotANumber, NotFinite };

// "nan", "inf" and numbers beyond a double are words that read as numbers but are none to use.
Number readNumber(const std::string& text, double& out) {
    std::string_view t = text;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return Number::NotANumber;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // Tested before the range, so "1e999x" is just a word, while "1e999" is a number out of range.
    if (end != t.data() + t.size()) return Number::NotANumber;
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(out))) return Number::NotFinite;
    return ec == std::errc() ? Number::Ok : Number::NotANumber;
}

bool parseDouble(const std::string& text, double& out) { return readNumber(text, out) == Number::Ok; }

// Puts one space between words whatever the line had, so wider gaps last only inside quotes.
// Starting past the last word gives an empty string.
std::string joinFrom(const std::vector<Word>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i].text;
    }
    return out;
}

// Changes only the ASCII letters, whatever the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Fills `out` with the line's inputs (a tap gives two); returns an error, empty when fine.
std::string parseCommand(const std::vector<Word>& w, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    // Needs at least two words, the time and the command; parseScript checks this before the call.
    // With fewer, the count below would wrap around.
    const std::string& cmd = w[1].text;
    size_t n = w.size() - 2;  // words after the command
    // Extra words are quoted back: for "1 tap A B" the count is 1, so the rest starts at word 3
    // and the message ends in "not also 'B'".
    auto exactly = [&](size_t count, const char* what) -> std::string {
        if (n < count) return cmd + " needs " + what;
        if (n > count) return cmd + " takes " + what + ", not also '" + joinFrom(w, 2 + count) + "'";
        return {};
    };
    if (cmd == "tap" || cmd == "press" || cmd == "release") {
        if (auto e = exactly(1, "a button name"); !e.empty()) return e;
        // A tap passes both tests and so gives a press followed by a release. Both carry the same
        // time, and the stable sort in parseScript keeps them in this order.
        if (cmd != "release") out.push_back({K::PressButton, w[2].text});
        if (cmd != "press") out.push_back({K::ReleaseButton, w[2].text});
        return {};
    }
    if (cmd == "key") {
        if (auto e = exactly(2, "down or up and a key"); !e.empty()) return e;
        if (w[2].text != "down" && w[2].text != "up") return "key needs down or up, not '" + w[2].text + "'";
        // Key names are compared in lower case, so "F1" works; the error shows the key as it was
        // typed.
        std::string key = lower(w[3].text);
        if (!render::isKeyName(key)) return "unknown key '" + w[3].text + "' (a, 1, left, escape, space, return, f1, ...)";
        out.push_back({w[2].text == "down" ? K::KeyDown : K::KeyUp, std::move(key)});
        return {};
    }
    if (cmd == "type") {
        if (n < 1) return "type needs a field name and the text";
        InputEvent e{K::TypeText, w[2].text};
        e.text = joinFrom(w, 3);
        out.push_back(std::move(e));
        return {};
    }
    if (cmd == "slider") {
        if (auto e = exactly(2, "a slider name and a value"); !e.empty()) return e;
        InputEvent e{K::SetSlider, w[2].text};
        double v = 0;
        if (w[3].quoted || !parseDouble(w[3].text, v)) return "slider value '" + w[3].text + "' is not a number";
        // Must come before the cast to float: 1e39 fits a double but not a float.
        if (std::fabs(v) > FLT_MAX) return "slider value '" + w[3].text + "' is out of range";
        e.value = static_cast<float>(v);
        out.push_back(std::move(e));
        return {};
    }
    if (cmd == "call") {
        if (n < 2) return "call needs an object name and an operation";
        InputEvent e{K::CallOperation, w[2].text};
        e.text = w[3].text;
        double number = 0;
        // Only a single unquoted argument can be a number. "call X op 5" passes the number 5,
        // while "5" in quotes, or 5 6, is passed as text.
        Number read = n == 3 && !w[4].quoted ? readNumber(w[4].text, number) : Number::NotANumber;
        // Operations take an int or a float; beyond a float no conversion is defined.
        if (read == Number::NotFinite || (read == Number::Ok && std::fabs(number) > FLT_MAX))
            return "call argument '" + w[4].text + "' is not a number in range (quote it to pass it as text)";
        if (read == Number::Ok) e.arg = number;
        else if (n >= 3) e.arg = joinFrom(w, 4);
        out.push_back(std::move(e));
        return {};
    }
    if (cmd == "quit") {
        if (auto e = exactly(0, "nothing"); !e.empty()) return e;
        out.push_back({K::Quit});
        return {};
    }
    return "unknown command '" + cmd + "' (tap, press, release, key, type, slider, call, quit)";
}

}  // namespace

std::string ScriptError::text() const { return source + ":" + std::to_string(line) + ": " + message; }

// Right only while the inputs are sorted by time, as parseScript leaves them.
double Script::endTime() const { return inputs.empty() ? 0.0 : inputs.back().time; }

// A bad line is reported and skipped and the reading goes on, so one pass shows many mistakes. The
// result can therefore hold inputs and errors together, and callers must check the errors first.
ParsedScript parseScript(std::string_view text, std::string source) {
    ParsedScript result;
    result.script.source = source;
    int lineNo = 0;
    size_t pos = 0;
    size_t errorCount = 0;
    // A byte-order mark some editors write is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
    // The <= lets a last line without a newline end at text.size(); `pos` then becomes one more
    // than the size, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](std::string message) {
            // Counts past the limit but stores no more: 250 bad lines give 100 messages and a last
            // one saying "150 more errors".
            if (++errorCount <= kMaxErrors) result.errors.push_back({source, lineNo, std::move(message)});
        };

        std::vector<Word> words;
        if (auto e = splitWords(line, words); !e.empty()) {
            fail(e);
            continue;
        }
        if (words.empty()) continue;
        double time = 0;
        if (words[0].quoted || !parseDouble(words[0].text, time) || time < 0 || time > kMaxRunSeconds) {
            fail("'" + words[0].text + "' is not a time (seconds from 0 to 1000000)");
            continue;
        }
        if (words.size() < 2) {
            fail("a command must follow the time");
            continue;
        }
        std::vector<InputEvent> events;
        if (auto e = parseCommand(words, events); !e.empty()) {
            fail(e);
            continue;
        }
        for (auto& e : events) result.script.inputs.push_back({time, lineNo, std::move(e)});
    }
    if (errorCount > kMaxErrors)
        result.errors.push_back({source, lineNo, "… and " + std::to_string(errorCount - kMaxErrors) + " more errors"});
    // The sort must be stable so that inputs with equal times keep the order of the file.
    std::stable_sort(result.script.inputs.begin(), result.script.inputs.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.time < b.time; });
    return result;
}

ParsedScript loadScript(const std::filesystem::path& file) {
    auto unreadable = [&](const std::string& why) {
        ParsedScript result;
        result.script.source = file.string();
        result.errors.push_back({file.string(), 0, why});
        return result;
    };
    std::error_code ec;
    // The form with an error code does not throw. A folder fails this test as well as a missing
    // file.
    if (!std::filesystem::is_regular_file(file, ec)) return unreadable("no such script file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable("cannot open the script");
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream, not `text`: copying an empty file sets the fail bit of `text`, yet
    // an empty script is fine.
    if (in.bad()) return unreadable("cannot read the script");
    return parseScript(text.str(), file.string());
}

// Gives the first frame that starts at or after the time. At a step of 1/60, 0.5 s is frame 30,
// and 0.51 s is 30.6 steps and so waits for frame 31.
unsigned long long deliveryFrame(double time, double frameStep) {
    if (time <= 0 || frameStep <= 0) return 0;
    // A millionth of a frame of slack, so that "0.3" at a step of 0.1 is frame 3, not 4.
    double frames = std::ceil(time / frameStep - 1e-6);
    // Options and scripts keep runs far below this; the bound keeps the conversion defined.
    constexpr double kBeyondAnyRun = 1e18;
    // Written as a negated "less than" so that a nan is caught here too.
    if (!(frames < kBeyondAnyRun)) return static_cast<unsigned long long>(kBeyondAnyRun);
    return frames <= 0 ? 0 : static_cast<unsigned long long>(frames);
}

ScriptPlayer::ScriptPlayer(const Script& script, double frameStep) : script_(script), frameStep_(frameStep) {}

// Hands over each input once, as next_ only moves forward. Frames must be fed in rising order; if
// some are skipped, the inputs due in them arrive together at the next call.
void ScriptPlayer::feed(Input& input, unsigned long long frame, std::vector<TimedInput>* fed) {
    while (next_ < script_.inputs.size() && deliveryFrame(script_.inputs[next_].time, frameStep_) <= frame) {
        // Copied before the next line moves next_ on.
        if (fed) fed->push_back(script_.inputs[next_]);
        input.push(script_.inputs[next_++].event);
    }
}

namespace {

// Puts quotes around what splitWords would otherwise split, cut off as a comment or lose, such as
// a name with a space or an empty one.
std::string word(const std::string& text) {
    bool plain = !text.empty() && text.find_first_of(" \t\r\"#") == std::string::npos;
    return plain ? text : "\"" + text + "\"";
}

std::string number(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest exact form
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

// Writes one line per event, so a tap comes out as a press line and a release line with the same
// time.
std::string scriptText(const Script& script) {
    using K = InputEvent::Kind;
    std::string out;
    for (const TimedInput& in : script.inputs) {
        const InputEvent& e = in.event;
        std::string line = number(in.time) + ' ';
        switch (e.kind) {
            case K::KeyDown: line += "key down " + word(e.name); break;
            case K::KeyUp: line += "key up " + word(e.name); break;
            case K::PressButton: line += "press " + word(e.name); break;
            case K::ReleaseButton: line += "release " + word(e.name); break;
            case K::TypeText: line += "type " + word(e.name) + ' ' + e.text; break;
            // The float is widened to a double and written in full: 0.1f becomes
            // 0.10000000149011612, which reads back as the same float.
            case K::SetSlider: line += "slider " + word(e.name) + ' ' + number(e.value); break;
            case K::CallOperation:
                line += "call " + word(e.name) + ' ' + word(e.text);
                if (const double* n = std::get_if<double>(&e.arg)) line += ' ' + number(*n);
                else if (const std::string* t = std::get_if<std::string>(&e.arg); t && !t->empty()) {
                    double looksLikeANumber = 0;
                    // Text that looks like a number gets quotes, or parseCommand would read it
                    // back as a number.
                    line += ' ' + (parseDouble(*t, looksLikeANumber) ? '"' + *t + '"' : *t);
                }
                break;
            case K::Quit: line += "quit"; break;
            // This continues the for loop, so the time already put in `line` is dropped with it.
            default: continue;  // pointer input is not written by scripts
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace rr::app
