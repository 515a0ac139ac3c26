#!/usr/bin/env bash
# Fails when a file under the source folder includes a header of a layer above its own, or when two folders
# of one layer include each other, and names each such include with its file and line. Layers, bottom to top
# (a file may include from its own layer and below):
#   0 foundation, astro   1 graphics, language   2 places   3 settings   4 views   5 printbook   6 ui   7 app
# The folders of ui/ and app/ (ui/common, ui/settings, app/cli, ...) count as folders of their own for the
# cycle check. A folder of src/ that is not in the table fails too, so that a new subsystem gets its place.
# Usage: check-layers.sh SRC_FOLDER
set -euo pipefail
src="${1:?usage: check-layers.sh SRC_FOLDER}"
cd "$src"

declare -A layer=([foundation]=0 [astro]=0 [graphics]=1 [language]=1 [places]=2 [settings]=3 [views]=4
                  [printbook]=5 [ui]=6 [app]=7)
status=0
for folder in */; do
    folder="${folder%/}"
    if [[ -z "${layer[$folder]+set}" ]]; then
        echo "$src/$folder: a folder with no layer: add it to the table of $0 and to the README's layout"
        status=1
    fi
done

# The folder a path belongs to: its first name, and under ui/ and app/ its second when that is a folder.
unit() {
    local path="$1" first="${1%%/*}" rest="${1#*/}"
    if [[ ($first == ui || $first == app) && $rest == */* ]]; then echo "$first/${rest%%/*}"; else echo "$first"; fi
}

declare -A edges=()
# Every quoted include that names a folder: FILE:LINE:HEADER.
while IFS=: read -r file line header; do
    own="${file%%/*}"
    included="${header%%/*}"
    [[ -n "${layer[$own]+set}" && -n "${layer[$included]+set}" ]] || continue
    if ((layer[$included] > layer[$own])); then
        echo "$src/$file:$line: includes \"$header\" from $included (layer ${layer[$included]}), above $own (layer ${layer[$own]})"
        status=1
    elif ((layer[$included] == layer[$own])); then
        from=$(unit "$file")
        to=$(unit "$header")
        [[ $from != "$to" && -z "${edges[$from>$to]+set}" ]] && edges[$from>$to]="$file:$line"
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' . |
             sed -E 's|^\./||; s|^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*|\1:\2:\3|')

# Two folders of one layer that include each other.
for edge in "${!edges[@]}"; do
    from="${edge%%>*}"
    to="${edge#*>}"
    if [[ -n "${edges[$to>$from]+set}" && "$from" < "$to" ]]; then
        echo "$src/${edges[$edge]}: $from and $to include each other (also $src/${edges[$to>$from]}): move what both need down a layer"
        status=1
    fi
done

# A relative path would hide the folder it reaches into.
while IFS=: read -r file line text; do
    echo "$src/${file#./}:$line: includes by a relative path ($text); name the header as folder/Name.h"
    status=1
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.?/' . || true)

if ((status == 0)); then echo "layer order kept: no file includes from a layer above its own, no two folders of a layer include each other"; fi
exit "$status"
