#pragma once

// How the lower layers speak to the user: stop, exclamation and information
// boxes with a title and a text, and yes/no questions.  The framework sees
// only this interface; the program installs the Qt boxes, tests install a
// recorder.

#include <QString>
#include <QStringList>

namespace platform {

enum class BoxIcon { Stop, Exclamation, Information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showBox(BoxIcon icon, const QString& title, const QString& text) = 0;
    // true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // The position of the button chosen among several, or -1 when the box
    // was closed without one.  A sink that cannot ask chooses nothing.
    virtual int askChoice(const QString& title, const QString& text, const QStringList& buttons) {
        Q_UNUSED(title);
        Q_UNUSED(text);
        Q_UNUSED(buttons);
        return -1;
    }
};

// The sink in use.  Until one is installed, boxes go to standard error and
// questions are answered No, so nothing is ever decided silently.
MessageSink& messages();
// Installs a sink (not owned); nullptr restores the fallback.  Returns the one
// it replaces, so a scope can put it back.
MessageSink* setMessageSink(MessageSink* sink);

inline void MsgStop(const QString& text, const QString& title = QString()) {
    messages().showBox(BoxIcon::Stop, title, text);
}
inline void MsgExclamation(const QString& text, const QString& title = QString()) {
    messages().showBox(BoxIcon::Exclamation, title, text);
}
inline void MsgInfo(const QString& text, const QString& title = QString()) {
    messages().showBox(BoxIcon::Information, title, text);
}
inline bool MsgYesNo(const QString& text, const QString& title = QString()) {
    return messages().askYesNo(title, text);
}
inline int MsgChoice(const QString& text, const QString& title, const QStringList& buttons) {
    return messages().askChoice(title, text, buttons);
}

}  // namespace platform
