#pragma once

// Environment variables changed for the life of the object: each one gets
// back the value (or the absence) it had before its first change.

#include <QByteArray>
#include <QList>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() { restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    // Puts every changed variable back, the last change first.
    void restore() {
        while (!saved_.isEmpty()) {
            const Saved s = saved_.takeLast();
            if (s.wasSet) {
                qputenv(s.name.constData(), s.value);
            } else {
                qunsetenv(s.name.constData());
            }
        }
    }

private:
    struct Saved {
        QByteArray name;
        bool wasSet = false;
        QByteArray value;
    };
    void remember(const char* name) {
        for (const Saved& s : saved_) {
            if (s.name == name) {
                return;
            }
        }
        saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }

    QList<Saved> saved_;
};
