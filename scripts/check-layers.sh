#!/usr/bin/env bash
# Fails when an include crosses the layers the wrong way, or when a widget
# class shows up above the platform layer.  Arrows point down only:
#
#   app -> browse -> forms, print -> framework -> support
#                \-----------------> platform  -> support
#
# platform/ is the one widget layer; support/ and framework/ never see Qt
# Widgets at all.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

allowed() {
    case "$1" in
        support) echo "support" ;;
        framework) echo "support framework" ;;
        platform) echo "support platform" ;;
        forms | print) echo "support framework platform $1" ;;
        browse) echo "support framework platform forms print browse" ;;
        app) echo "support framework platform forms print browse app" ;;
    esac
}

status=0
for layer in support framework platform forms print browse app; do
    ok=" $(allowed "$layer") "
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
        if [[ "$ok" != *" $target "* ]]; then
            echo "layer: $file includes $target/, which $layer/ may not use"
            status=1
        fi
    done < <(grep -rHE '^#include "[a-z]+/' "$layer" --include='*.h' --include='*.cpp' || true)
done

widgets='Q(Widget|Dialog|MainWindow|ProgressBar|Slider|AbstractButton|PushButton|Label|LineEdit|ComboBox|TableView)\b|qobject_cast'
for layer in support framework; do
    if grep -rnE '#include <Q(tWidgets|Widget|Application)|#include <QtWidgets' "$layer"; then
        echo "layer: $layer/ includes Qt Widgets"
        status=1
    fi
done
for layer in forms print browse app; do
    while IFS= read -r hit; do
        echo "layer: widget class above platform/: $hit"
        status=1
    done < <(grep -rnE "$widgets" "$layer" --include='*.h' --include='*.cpp' | grep -v '^\S*:[0-9]*:\s*//' || true)
done
exit $status
