#pragma once

#include <QString>

#include "support/Messages.h"

// The boxes the catalogue would show while the run writes: a refused file
// is skipped and the run goes on, so its reason belongs in the summary, not
// in a box per file.  Questions still reach the user.
class WriteErrors final : public platform::MessageSink {
public:
    WriteErrors() : previous_(platform::setMessageSink(this)) {}
    ~WriteErrors() override { platform::setMessageSink(previous_); }
    WriteErrors(const WriteErrors&) = delete;
    WriteErrors& operator=(const WriteErrors&) = delete;

    void showBox(platform::BoxIcon, const QString&, const QString& text) override {
        // The engine's words come first, before the statement they refused.
        const qsizetype query = text.indexOf(QStringLiteral(" Query : "));
        if (query >= 0 && last_.isEmpty()) {
            last_ = text.left(query).trimmed();
        } else if (last_.isEmpty()) {
            last_ = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        }
    }
    bool askYesNo(const QString& title, const QString& text) override {
        return previous_ ? previous_->askYesNo(title, text) : false;
    }

    // The first error since the last take, and forgets it.
    QString take() {
        QString text = last_.isEmpty() ? QStringLiteral("the catalogue refused a write") : last_;
        last_.clear();
        return text;
    }

private:
    platform::MessageSink* previous_;
    QString last_;
};
