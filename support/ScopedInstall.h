#pragma once

// Installs a replaceable service (a message sink, a progress sink, the
// program's ending, a statement observer, a dialog script) for the length of
// a scope: the setter installs the new one and returns the one it replaced,
// which goes back when the guard ends, on every path out of the scope.
// Guards nest: each puts back what it found.  Move-only, so exactly one
// guard restores.
//
//     ScopedInstall sink(platform::setMessageSink, &recorder);

#include <type_traits>
#include <utility>

template <typename T>
class [[nodiscard]] ScopedInstall {
public:
    using Setter = T (*)(T);

    ScopedInstall(Setter setter, std::type_identity_t<T> installed)
        : setter_(setter), previous_(setter(std::move(installed))) {}

    ~ScopedInstall() { restore(); }

    // Puts the previous one back now rather than at the scope's end; once.
    void restore() {
        if (setter_) {
            std::exchange(setter_, nullptr)(std::move(previous_));
        }
    }

    ScopedInstall(ScopedInstall&& other) noexcept
        : setter_(std::exchange(other.setter_, nullptr)), previous_(std::move(other.previous_)) {}
    ScopedInstall& operator=(ScopedInstall&&) = delete;
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Setter setter_;
    T previous_;
};
