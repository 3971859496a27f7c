#!/bin/bash
# Gathers the real songs of bench/README.md that can be downloaded as they are into FOLDER,
# each checked against the SHA-256 the benchmark's figures were measured on. (The others are
# made with converters that are not part of this build; the README says from what.)
# Usage: bench/fetch-real-songs.sh FOLDER     (needs git and network access to GitHub)
# REAL_SONGS_GIT_BASE replaces https://github.com/ (a mirror: BASE/owner/name.git).
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 FOLDER" >&2
  exit 2
fi
into=$1
mkdir -p "$into"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# repository, commit, folder of the songs
songs=(
  "aikiriao/spc2midi-tsuu 501be0e31608e6b297f81c059f1ca06670d113c5 tests/data/forest_album_230125_spc_supermidipak"
  "PeterLemon/SNES 350b394e86ec5d62f600b5cbf64cdce3721bb6ef SPC700"
)
# sha256, file in the folder, name here
wanted="
a7a299e73cbd7f5a1181c9785bc2139a801a1e7c568dbf8ba0fb5b61168634cc 01_forest.spc smp_01_forest.spc
4fd83a2a8f11448cf7a6c7ba448485d3ab1752405e69a0adfe78c845641d7bc2 02_orphee.spc smp_02_orphee.spc
88af991789641759b07a402279689b5f04bd2f017d38eb62df5a14b06d047a7a 03_cowctry_voice.spc smp_03_cowctry_voice.spc
4b880db49519e8df17579f2d91d1e4ad91c29f2478146281b2712cce49d7e4c5 04_long_road.spc smp_04_long_road.spc
0eb8d8bdfe59aef827717e0daf1759ced2ecf4d8c942de91bf9424b6d82addb6 05_village_under_the_lake.spc smp_05_village_under_the_lake.spc
a9668f593072cee0f2a623b3765a978317a6ce7d2d8ba2e82a52081be0e99692 06_north_plain.spc smp_06_north_plain.spc
5d3f6d207d5ca028e48928c487660716d6787edff8eeec8f7e54ff09c5f69f99 07_time_not_to_return.spc smp_07_time_not_to_return.spc
607dc87c400654956bbc1a3e1a8ff7af65622c350c6a94bf96e850154908c52f 08_Recuerdos_de_la_Alhambra.spc smp_08_Recuerdos_de_la_Alhambra.spc
cb5df759352f0c1bba1fa3ece98974e046546608b0351c5de4f719fd41f22531 09_forest_momone.spc smp_09_forest_momone.spc
135e1196355675867d210fc37374bfd867e5ec850fa0577b942ff69e429b115a 10_hana_sumida_river.spc smp_10_hana_sumida_river.spc
8a57071d0eb9b9e271c332e1fb6bc2a074a14559c5d7c9b05384daee76913d48 Axel-F.spc pl_Axel-F.spc
fb44e3a3c50c82b64cacc1884df4ec72c56df34360ce1037c333684eec491e1a FFVIIPrelude.spc pl_FFVIIPrelude.spc
6362ef8096586677b9636e7828e6de5c863938513ccf887ac9913584a2d9af77 ItaloTest.spc pl_ItaloTest.spc
f9aea6d915a20711aac22acc753b33b0eb1908560aecf9925aa280eaf95beea1 Twinkle.spc pl_Twinkle.spc
"

for entry in "${songs[@]}"; do
  read -r repository commit folder <<<"$entry"
  clone="$work/${repository//\//+}"
  git clone --quiet --filter=blob:none --no-checkout "${REAL_SONGS_GIT_BASE:-https://github.com/}$repository.git" "$clone"
  while read -r sum file name; do
    [[ -n "$sum" ]] || continue
    if git -C "$clone" cat-file -e "$commit:$folder/$file" 2>/dev/null; then
      git -C "$clone" show "$commit:$folder/$file" >"$into/$name"
      if [[ "$(sha256sum <"$into/$name" | cut -d' ' -f1)" != "$sum" ]]; then
        echo "$name: $repository $commit:$folder/$file is not the file measured (SHA-256 differs)" >&2
        exit 1
      fi
      echo "$name"
    fi
  done <<<"$wanted"
done

# Each song is in one of the repositories; any not found there is reported.
missing=0
while read -r sum file name; do
  [[ -n "$sum" ]] || continue
  if [[ ! -f "$into/$name" ]]; then
    echo "$name: $file was not found at the commit named above" >&2
    missing=1
  fi
done <<<"$wanted"
exit "$missing"
