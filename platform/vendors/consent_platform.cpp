/*
 * Answers each show of a consent layer from a scripted answer or the configured settings, and
 * keeps the decisions in a small text file between runs. Both layers end in Answer, which settles
 * the outcome under `mutex`, lets Store write the file if the decisions changed, and then queues
 * the listener's callback. KeepDecisionsIn runs the other way: it reads and checks the file, then
 * replaces the state in memory. `decided` and `stored` tie the two together: the first says
 * whether the user still has to be asked, the second what the file is known to hold.
 */
#include "platform/vendors/consent_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/log/engine_log.h"

namespace Platform::Vendors {

namespace {

// Escapes only what JSON requires: the quote, the backslash and bytes below 0x20. Bytes from 0x80
// up pass through, so UTF-8 text stays as it is.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xc3 would be negative and pass for a control
        // character below; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

const char* Text(bool value) { return value ? "true" : "false"; }

// The decisions file: a first line naming the form, a line with the number of decisions, then one line per decision,
// "granted " or "denied " and the template id with every byte outside printable ASCII, the blank and '%' written as
// %XX. Anything else (a truncated file, another program's file, a stray byte) is no file of ours.
constexpr std::string_view FileHeader = "rovanta consent platform decisions 1";

// A newline is not plain either, which is what keeps every decision on one line of the file.
bool IsPlain(unsigned char byte) { return byte > 0x20 && byte < 0x7f && byte != '%'; }

// "a b%" becomes "a%20b%25": the percent sign is escaped too, so a literal "%20" in an id is not
// read back as a blank.
std::string Escaped(const std::string& id)
{
    std::string out;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte)) {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// Lower-case digits are refused because Escaped writes upper-case ones; "%4a" therefore makes an
// id invalid.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses Escaped and is strict about it: a raw byte that Escaped would have encoded makes the
// whole id invalid instead of being let through.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (!IsPlain(byte)) return std::nullopt;
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text. In "Gx9%4" the percent sign is at 3 and the size
        // is 5, so 3 + 2 >= 5 refuses it before text[5] is read.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195, the byte 0xc3.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string FileText(const std::vector<ConsentTemplateDecision>& decisions)
{
    std::string text(FileHeader);
    text += "\ncount ";
    text += std::to_string(decisions.size());
    text += '\n';
    for (const auto& decision : decisions) {
        text += decision.status ? "granted " : "denied ";
        text += Escaped(decision.templateId);
        text += '\n';
    }
    return text;
}

// Appended piece by piece: the release build's string checks misread the chained form.
std::string LineError(std::size_t index, const char* what)
{
    std::string text = "line ";
    text += std::to_string(index + 1);
    text += ' ';
    text += what;
    return text;
}

// The decisions `text` holds, or why it holds none.
std::optional<std::vector<ConsentTemplateDecision>> ParseFile(const std::string& text, std::string& why)
{
    // The views point into `text` and are used only while it lives; the ids are copied out by
    // Unescaped.
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        // Each line must end in a newline, the last one too. That is how a file cut in the middle
        // of an id is noticed, since the shortened id could look valid.
        if (end == std::string_view::npos) {
            why = "its last line is not complete";
            return std::nullopt;
        }
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // The size is tested first because an empty file yields no lines, and lines[0] would not
    // exist.
    if (lines.size() < 2 || lines[0] != FileHeader || !lines[1].starts_with("count ")) {
        why = "it does not begin as this platform's decisions file";
        return std::nullopt;
    }
    // The count is compared as text, not parsed, so "count 01" or a trailing carriage return is
    // refused along with a wrong number. The subtraction cannot wrap, as at least two lines are
    // present by now.
    std::string count = "count ";
    count += std::to_string(lines.size() - 2);
    if (lines[1] != count) {
        why = "its count does not match its decisions";
        return std::nullopt;
    }
    std::vector<ConsentTemplateDecision> decisions;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        ConsentTemplateDecision decision;
        std::string_view id;
        if (line.starts_with("granted ")) {
            decision.status = true;
            id = line.substr(8);
        } else if (line.starts_with("denied ")) {
            // The status stays at its default of false, so only the exact word "granted" can
            // produce a grant.
            id = line.substr(7);
        } else {
            why = LineError(i, "is not a decision");
            return std::nullopt;
        }
        auto unescaped = Unescaped(id);
        if (!unescaped) {
            why = LineError(i, "holds no valid template id");
            return std::nullopt;
        }
        decision.templateId = std::move(*unescaped);
        decisions.push_back(std::move(decision));
    }
    return decisions;
}

// The decisions in `file`: none when it is missing; otherwise `why` says why the file there holds none.
std::optional<std::vector<ConsentTemplateDecision>> ReadDecisionsFile(const std::filesystem::path& file,
                                                                       std::string& why)
{
    std::error_code error;
    const auto type = std::filesystem::status(file, error).type();
    if (type == std::filesystem::file_type::not_found) return std::nullopt;
    std::ifstream stream;
    // Only a regular file is opened. For a folder or anything else the stream stays closed, the
    // text comes out empty, and the test below reports it as unreadable rather than as an empty
    // file.
    if (type == std::filesystem::file_type::regular) stream.open(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), {}};
    if (!stream.is_open() || stream.bad()) {
        why = "it cannot be read";
        return std::nullopt;
    }
    return ParseFile(text, why);
}

// Writes `text` to `file` through a temporary file beside it, renamed over it once its bytes are on the disk: the
// file holds the old text or the new one, never a part. Empty on success, else why not.
std::string ReplaceFile(const std::filesystem::path& file, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return error.message();
    // A temporary file in the same folder keeps the rename within one file system, which a rename
    // needs.
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::generic_category().message(errno);
    int failure = 0;
    // write may take only part of the text, so the loop goes on from `written`. An interrupted
    // call is retried; a call that writes nothing is turned into EIO, so the loop cannot spin
    // forever.
    for (std::size_t written = 0; written < text.size() && failure == 0;) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            failure = n == 0 ? EIO : errno;
        }
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // The descriptor is closed even after a failure, and a close error counts only when nothing
    // failed earlier, so the first cause is the one reported.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        std::filesystem::remove(temporary, error);
        return std::generic_category().message(failure);
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return error.message();
    }
    return {};
}

} // namespace

ConsentPlatform::ConsentPlatform() : bridge(ClassName) {}

ConsentPlatform& ConsentPlatform::getInstance()
{
    static ConsentPlatform platform;
    return platform;
}

std::string ConsentPlatform::AnswerJson(const std::vector<ConsentTemplateDecision>& decisions, bool shouldCollectConsent)
{
    std::string json = "{\"consents\":[";
    for (std::size_t i = 0; i < decisions.size(); ++i) {
        if (i) json += ',';
        json += "{\"templateId\":";
        json += Quoted(decisions[i].templateId);
        json += ",\"status\":";
        json += Text(decisions[i].status);
        json += '}';
    }
    json += "],\"shouldCollectConsent\":";
    json += Text(shouldCollectConsent);
    json += '}';
    return json;
}

void ConsentPlatform::showFirstLayerIfNeeded(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause,
                                             int popupLayout, bool forcePopupDisplay)
{
    bridge.Record("getInstance");
    bridge.Record("showFirstLayerIfNeeded",
                  {"listener", Text(shouldPause), std::to_string(popupLayout), Text(forcePopupDisplay)});
    Answer(listener);
}

void ConsentPlatform::showSecondLayer(std::shared_ptr<IConsentPlatformListener> listener, bool shouldPause)
{
    bridge.Record("getInstance");
    bridge.Record("showSecondLayer", {"listener", Text(shouldPause)});
    Answer(listener);
}

// Taking the script, reading the settings and marking the decision happen under one lock, so two
// shows at once cannot both be told that consent was still needed. The callback is queued after
// the lock is released, from values copied under it.
void ConsentPlatform::Answer(const std::shared_ptr<IConsentPlatformListener>& listener)
{
    ConsentPlatformAnswer answer;
    bool shouldCollect = false;
    std::vector<ConsentTemplateDecision> decisions;
    {
        std::lock_guard lock(mutex);
        // A scripted answer replaces both the configured failure and the configured delay, so it
        // can succeed even while settings.failure is set.
        if (auto scripted = script.Take()) {
            answer = std::move(*scripted);
        } else {
            answer.failure = settings.failure;
            answer.delivery.delayMilliseconds = settings.delayMilliseconds;
        }
        decisions = settings.decisions;
        // The dialog wanted a decision until the user gave one; the platform keeps it for the rest of the run, and
        // on the device once it knows where.
        shouldCollect = !decided;
        // `shouldCollect` was read just before this, so the answer that decides still says true
        // and the next one says false. A failure leaves `decided` alone, and the next show asks
        // again.
        if (answer.failure.empty()) {
            decided = true;
            Store();
        }
    }
    // This comes after the decision on purpose of order: a show without a listener still decides
    // and stores, it only has nobody to tell.
    if (!listener) return;
    if (!answer.failure.empty()) {
        bridge.Deliver(answer.delivery, [listener, message = answer.failure] { listener->ResponseFailed(message); });
        return;
    }
    std::string json = answer.text ? *answer.text : AnswerJson(decisions, shouldCollect);
    bridge.Deliver(answer.delivery, [listener, json = std::move(json)] { listener->ResponseReceived(json); });
}

void ConsentPlatform::Configure(ConsentPlatformSettings value)
{
    // `decided` is not touched, so decisions configured after an answer count as changed by the
    // user: the next successful answer carries them without asking again and stores them.
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

ConsentPlatformSettings ConsentPlatform::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void ConsentPlatform::KeepDecisionsIn(const std::filesystem::path& value)
{
    const std::filesystem::path file = value / DecisionsFileName;
    std::string why;
    // The file is read and logged before the lock is taken. No decisions with an empty `why` means
    // a missing file, which passes silently; a non-empty `why` brings the warning.
    auto loaded = ReadDecisionsFile(file, why);
    if (loaded) {
        std::string message = "ConsentPlatform: the user's decisions of an earlier run (";
        message += std::to_string(loaded->size());
        message += ") loaded from '";
        message += file.string();
        message += '\'';
        EngineLog::Info(message);
    } else if (!why.empty()) {
        std::string message = "ConsentPlatform: the decisions file '";
        message += file.string();
        message += "' counts as no decision: ";
        message += why;
        EngineLog::Warning(message);
    }
    std::lock_guard lock(mutex);
    folder = value;
    // Naming a folder without a usable file also clears a decision given earlier in the same run.
    decided = loaded.has_value();
    // The copy has to come before `loaded` is moved into `stored`.
    if (loaded) settings.decisions = *loaded;
    stored = std::move(loaded);
}

std::optional<std::vector<ConsentTemplateDecision>> ConsentPlatform::KeptDecisions() const
{
    std::lock_guard lock(mutex);
    if (!decided) return std::nullopt;
    return settings.decisions;
}

void ConsentPlatform::Store()
{
    // An unset `stored` differs from every list, even an empty one, so the first answer after a
    // missing or unusable file does write.
    if (!folder || stored == settings.decisions) return;
    const std::filesystem::path file = *folder / DecisionsFileName;
    // On failure `stored` keeps its old value, so the next successful answer tries to write again.
    if (const std::string why = ReplaceFile(file, FileText(settings.decisions)); !why.empty()) {
        std::string message = "ConsentPlatform: cannot store the user's decisions in '";
        message += file.string();
        message += "' (";
        message += why;
        message += "): they last for this run only";
        EngineLog::Error(message);
        return;
    }
    stored = settings.decisions;
}

void ConsentPlatform::ScriptNext(ConsentPlatformAnswer answer) { script.Push(std::move(answer)); }

void ConsentPlatform::Reset()
{
    // Pending callbacks are flushed before the lock is taken, because a listener that calls back
    // into the platform needs the same mutex.
    bridge.Flush();
    std::lock_guard lock(mutex);
    settings = {};
    decided = false;
    folder.reset();
    stored.reset();
    script.Clear();
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
