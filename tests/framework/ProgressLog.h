/*
 * Records progress calls so a test can read them back: begin adds a task, and advance, pulse and
 * end write into the newest one.
 */
#pragma once

// A progress sink that keeps every task in order, installed for its own
// lifetime.

#include <QList>
#include <QString>

#include "support/Progress.h"
#include "support/ScopedInstall.h"

class ProgressLog final : public platform::ProgressSink {
public:
    struct Task {
        QString title;
        QString text;
        int steps = 0;
        QList<int> advances;
        int pulses = 0;
        bool ended = false;
    };

    ProgressLog() = default;
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    void begin(const QString& title, const QString& text, int steps) override {
        tasks.append(Task{title, text, steps, {}, 0, false});
    }
    // Needs a begin first, since last() requires a list that is not empty.
    void advance(int done) override { tasks.last().advances.append(done); }
    void pulse() override { ++tasks.last().pulses; }
    void end() override { tasks.last().ended = true; }

    QList<Task> tasks;

private:
    // Declared after tasks, so destroyed before it: the list outlives the installation.
    ScopedInstall<platform::ProgressSink*> installed_{platform::setProgressSink, this};
};
