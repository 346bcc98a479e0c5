#pragma once

// Registries of named callables.  A declaration that names a hook by text
// (a validation predicate, a custom-control builder, an on-init function)
// finds it here; nothing is ever evaluated from text.

#include <QHash>
#include <QString>

#include "framework/Hooks.h"

template <class Fn>
class NamedCallables {
public:
    // Names compare ignoring letter case.  Adding a name again replaces it.
    static void add(const QString& name, Fn callable) {
        map()[name.toUpper()] = std::move(callable);
    }
    static Fn find(const QString& name) { return map().value(name.toUpper()); }
    static bool contains(const QString& name) { return map().contains(name.toUpper()); }

private:
    static QHash<QString, Fn>& map() {
        static QHash<QString, Fn> instance;
        return instance;
    }
};

// Validation predicates given by name in a field declaration.
using NamedPredicates = NamedCallables<ValidHook>;
// Custom-control builders and click actions given by name.
using NamedControlHooks = NamedCallables<ControlHook>;
// On-init functions given by name; they receive the field.
using NamedInitHooks = NamedCallables<InitHook>;
