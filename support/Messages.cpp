/*
 * Routes boxes and questions to one process-wide sink, or to standard error while the pointer is
 * null.
 */
#include "support/Messages.h"

#include <cstdio>

namespace platform {
namespace {

class StderrSink final : public MessageSink {
public:
    void showBox(BoxIcon icon, const QString& title, const QString& text) override {
        const char* kind = icon == BoxIcon::Stop          ? "stop"
                           : icon == BoxIcon::Exclamation ? "exclamation"
                                                          : "information";
        std::fprintf(stderr, "[%s] %s: %s\n", kind, qPrintable(title), qPrintable(text));
    }
    bool askYesNo(const QString& title, const QString& text) override {
        std::fprintf(stderr, "[question, answered No] %s: %s\n", qPrintable(title),
                     qPrintable(text));
        return false;
    }
};

StderrSink fallbackMessages;
// Not owned: a sink must be replaced here before it is destroyed, or messages() returns a dangling
// reference.
MessageSink* currentMessages = nullptr;

}  // namespace

MessageSink& messages() {
    return currentMessages ? *currentMessages : fallbackMessages;
}

// Returns null, not the fallback, when nothing was installed; passing that back restores the
// fallback.
MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = currentMessages;
    currentMessages = sink;
    return previous;
}

}  // namespace platform
