#!/usr/bin/env bash
# Writes the manual page resonance.1 from the host itself, so the page cannot drift from the program: help2man
# takes the description and options from `resonance --help` and `--version`; the synopsis, each command's own
# help, the files and the exit status come from the same help texts, and the examples from resonance.h2m
# beside this script.
#
#   packaging/man_page.sh HOST OUT
set -euo pipefail

host=$1
out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v help2man >/dev/null || { echo "man_page.sh: help2man is missing (tools/deps.sh install)" >&2; exit 1; }
export LC_ALL=C.UTF-8

include=$(mktemp)
trap 'rm -f "$include"' EXIT
general=$("$host" --help)
# The commands are those the general help lists, in its order.
commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' <<<"$general")
[ -n "$commands" ] || { echo "man_page.sh: $host --help lists no commands" >&2; exit 1; }
# Text for roff: backslashes escaped, a leading dot or quote kept from being read as a request.
roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\\&\1/"; }
{
  echo '[SYNOPSIS]'
  for command in $commands; do
    echo '.nf'
    "$host" "$command" --help | sed -n '/^usage:/,/^$/p' | sed -e 's/^usage: //' -e '/^$/d' -e 's/^ \{8,\}/    /' | roff
    echo '.fi'
    echo '.br'
  done
  cat "$here/resonance.h2m"
  echo '[COMMANDS]'
  for command in $commands; do
    echo ".SS $command"
    echo '.nf'
    "$host" "$command" --help | roff
    echo '.fi'
  done
  echo '[FILES]'
  echo '.nf'
  sed -n '/^--plugin PATH names/,/^$/p' <<<"$general" | roff
  echo '.fi'
  echo '[EXIT STATUS]'
  sed -n '/^exit codes:/,/^$/p' <<<"$general" | sed 's/^exit codes: //' | roff
} >"$include"
help2man --no-info --section=1 --include="$include" \
  --name="run audio files through the Resonance plug-in or any VST 2 plug-in" --output="$out" "$host"
