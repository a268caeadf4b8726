#include "platform/vendors/consent_platform.h"

#include <cstdio>
#include <utility>

namespace Platform::Vendors {

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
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

void ConsentPlatform::Answer(const std::shared_ptr<IConsentPlatformListener>& listener)
{
    ConsentPlatformAnswer answer;
    bool shouldCollect = false;
    std::vector<ConsentTemplateDecision> decisions;
    {
        std::lock_guard lock(mutex);
        if (auto scripted = script.Take()) {
            answer = std::move(*scripted);
        } else {
            answer.failure = settings.failure;
            answer.delivery.delayMilliseconds = settings.delayMilliseconds;
        }
        decisions = settings.decisions;
        // The dialog wanted a decision until the user gave one; the platform keeps it for the rest of the run.
        shouldCollect = !decided;
        if (answer.failure.empty()) decided = true;
    }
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
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

ConsentPlatformSettings ConsentPlatform::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void ConsentPlatform::ScriptNext(ConsentPlatformAnswer answer) { script.Push(std::move(answer)); }

void ConsentPlatform::Reset()
{
    bridge.Flush();
    std::lock_guard lock(mutex);
    settings = {};
    decided = false;
    script.Clear();
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
