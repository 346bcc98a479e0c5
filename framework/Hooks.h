#pragma once

// Hook slots of the table and field model.  Each slot has the exact signature
// its callers use; a hook that is not given is an empty std::function, and
// every caller tests for presence before calling.

#include <QString>

#include <functional>
#include <type_traits>
#include <variant>

#include "support/Value.h"

class VORA_Table;
class VORA_Field;

using BeforeGridHook = std::function<bool()>;
using TableHook = std::function<bool(VORA_Table*)>;  // before save / delete, on insert / update
using OperationHook = std::function<bool(const QString&)>;  // on delete save: the operation name
using SaveHook = std::function<bool(const QString& operation, VORA_Table*)>;
using CleanupHook = std::function<void()>;
using GridColorHook = std::function<Value(const ValueList& row)>;

using DefaultHook = std::function<Value()>;
// Builds a custom control ("MYCONTROL"), or is the click action of a picture
// or picture button, which passes no arguments (empty operation, 0, null).
using ControlHook = std::function<void(const QString& operation, int pageHeight, VORA_Field*)>;
using ValidHook = std::function<bool(const Value&)>;
using InitHook = std::function<void(VORA_Field*)>;
using EventHook = std::function<void()>;
using ShowOnGridHook = std::function<QString(const Value&)>;
using BeforeSeekHook =
    std::function<Value(const QString& field, const QString& comparison, const Value& value)>;

// A hook that a declaration may give either as a callable or as the name of
// one; a name is resolved through a registry of named callables when first
// needed, and the callable is then stored in its place.
template <class Fn>
class HookOrName {
public:
    HookOrName() = default;
    HookOrName(std::nullptr_t) {}
    HookOrName(const char* name) : name_(QString::fromUtf8(name)) {}
    HookOrName(const QString& name) : name_(name) {}
    template <class F, std::enable_if_t<std::is_constructible_v<Fn, F> &&
                                            !std::is_convertible_v<F, QString> &&
                                            !std::is_same_v<std::decay_t<F>, std::nullptr_t>,
                                        int> = 0>
    HookOrName(F callable) : hook_(std::move(callable)) {}

    bool isCallable() const { return static_cast<bool>(hook_); }
    bool isText() const { return !hook_ && !name_.isEmpty(); }
    bool isSet() const { return isCallable() || isText(); }
    const Fn& hook() const { return hook_; }
    const QString& name() const { return name_; }
    void setHook(Fn hook) {
        hook_ = std::move(hook);
        name_.clear();
    }

private:
    Fn hook_;
    QString name_;
};

// The initial value of a new record: a value, or a hook called with no
// arguments each time a record starts.
class DefaultValue {
public:
    DefaultValue() = default;
    template <class T, std::enable_if_t<
                           std::is_constructible_v<Value, T> && !std::is_invocable_v<T>, int> = 0>
    DefaultValue(T value) : data_(Value(value)) {}
    template <class F, std::enable_if_t<std::is_invocable_r_v<Value, F>, int> = 0>
    DefaultValue(F hook) : data_(DefaultHook(std::move(hook))) {}

    bool isSet() const { return data_.index() != 0; }
    bool isHook() const { return data_.index() == 2; }
    // The value itself, or the hook's result.
    Value resolve() const {
        if (data_.index() == 1) {
            return std::get<Value>(data_);
        }
        if (data_.index() == 2) {
            return std::get<DefaultHook>(data_)();
        }
        return Value();
    }

private:
    std::variant<std::monostate, Value, DefaultHook> data_;
};
