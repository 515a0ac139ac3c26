// Messages to the user: one handler the interface installs, standard error until then.
#include "foundation/Messages.h"

#include <cstdio>
#include <utility>

namespace {
AppMessageHandler messageHandler;
} // namespace

void SetAppMessageHandler(AppMessageHandler handler) {
    messageHandler = std::move(handler);
}

void ShowMessageWithCaption(const std::string& text, const std::string& caption) {
    if (messageHandler) {
        messageHandler(text, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ShowAppMessage(const std::string& text) {
    ShowMessageWithCaption(text, "Qor");
}
