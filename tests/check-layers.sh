#!/usr/bin/env bash
# Fails when a file under the source folder includes a header of a layer above its own, and names each such
# include with its file and line. Layers, bottom to top (a file may include from its own layer and below):
#   0 foundation, astro   1 graphics, language   2 places   3 settings   4 views   5 printbook, dialogs   6 app
# A folder of src/ that is not in the table fails too, so that a new subsystem gets its place in it.
# Usage: check-layers.sh SRC_FOLDER
set -euo pipefail
src="${1:?usage: check-layers.sh SRC_FOLDER}"
cd "$src"

declare -A layer=([foundation]=0 [astro]=0 [graphics]=1 [language]=1 [places]=2 [settings]=3 [views]=4
                  [printbook]=5 [dialogs]=5 [app]=6)
status=0
for folder in */; do
    folder="${folder%/}"
    if [[ -z "${layer[$folder]+set}" ]]; then
        echo "$src/$folder: a folder with no layer: add it to the table of $0 and to the README's layout"
        status=1
    fi
done

# Every quoted include that names a folder: FILE:LINE:FOLDER:HEADER.
while IFS=: read -r file line included header; do
    own="${file%%/*}"
    [[ -n "${layer[$own]+set}" && -n "${layer[$included]+set}" ]] || continue
    if ((layer[$included] > layer[$own])); then
        echo "$src/$file:$line: includes \"$header\" from $included (layer ${layer[$included]}), above $own (layer ${layer[$own]})"
        status=1
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' . |
             sed -E 's|^\./||; s|^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"(([A-Za-z_]+)/[^"]*)".*|\1:\2:\4:\3|')

# A relative path would hide the folder it reaches into.
while IFS=: read -r file line text; do
    echo "$src/${file#./}:$line: includes by a relative path ($text); name the header as folder/Name.h"
    status=1
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.?/' . || true)

if ((status == 0)); then echo "layer order kept: no file includes from a layer above its own"; fi
exit "$status"
