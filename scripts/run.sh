#!/usr/bin/env bash
# Sets up, builds and starts TAVIN.exe under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh --desktop
cmake --preset windows >/dev/null
cmake --build --preset windows --target TAVIN -j "$(nproc)"

source scripts/wine-env.sh
wine_prefix_ready
# Wine's interface fonts have no Japanese: link them to the installed CJK font.
for font in Tahoma "Microsoft Sans Serif" "Segoe UI" "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$font" \
        /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK JP' /f >/dev/null 2>&1 || true
done
# The dialogs ask for Windows' Japanese interface font, which Wine lacks.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Yu Gothic UI" /t REG_SZ /d 'Noto Sans CJK JP' /f >/dev/null 2>&1 || true
with_display wine "$root/build/windows/bin/TAVIN.exe"
