#!/bin/bash
# zip.sh PROGRAM XPROBE ZIP SDL_DLL SDL_DOC - the zip holds one
# folder of its own name with exactly the program, SDL.dll, README.txt and
# SDL's licence texts: the program as built, SDL.dll and the texts as they
# came from SDL's build and source (SDL_DLL, SDL_DOC), README.txt with
# Windows line endings and the three messages. Nothing else is needed: the
# two binaries import only each other and what Windows has. Unpacked, the
# program passes the window checks.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments
zip=$1 sdl_dll=$2 sdl_doc=$3

start_x 24 1024x768
[ -s "$zip" ] || fail "no $zip (tools/windows makes it)"
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip") || fail "unzip cannot read $zip"
listing=$(sort <<<"$listing")
expected=$(printf "$top/%s\n" COPYING-SDL.txt COPYRIGHT-SDL.txt README-SDL.txt README.txt \
    SDL.dll vellarno.exe | sort)
[ "$listing" = "$expected" ] || fail "the zip holds:
$listing
expected:
$expected"

unzip -q "$zip" -d "$WORK/unpacked" || fail "unzip failed"
APP=$WORK/unpacked/$top
same() {
    cmp -s "$1" "$APP/$2" || fail "$2 in the zip is not $1${3:-}"
}
same "$BUILT" vellarno.exe " (run tools/windows after building, or cpack)"
same "$sdl_dll" SDL.dll
same "$sdl_doc/README-SDL.txt" README-SDL.txt
same "$sdl_doc/COPYING" COPYING-SDL.txt
same "$sdl_doc/copyright" COPYRIGHT-SDL.txt

# Every DLL the two import is in the folder or in Windows' own system32
# (wine's, here): no C++ or threads runtime of the compiler's is needed.
system32=$WINE_TEMPLATE/drive_c/windows/system32
imports_of() {
    local dump
    dump=$(x86_64-w64-mingw32-objdump -p "$APP/$1") || fail "objdump cannot read $1"
    awk '/DLL Name:/ { print $3 }' <<<"$dump"
}
for binary in vellarno.exe SDL.dll; do
    imports=$(imports_of "$binary")
    [ -n "$imports" ] || fail "no imports read from $binary"
    for dll in $imports; do
        [ -e "$APP/$dll" ] || [ -n "$(find "$system32" -maxdepth 1 -iname "$dll")" ] ||
            fail "$binary needs $dll, which is neither in the zip nor part of Windows"
    done
done
[[ $'\n'$(imports_of vellarno.exe)$'\n' == *$'\n'SDL.dll$'\n'* ]] ||
    fail "vellarno.exe does not load SDL.dll"

readme=$APP/README.txt
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] && [ "$(tail -c 1 "$readme" | od -An -tx1)" = " 0a" ] ||
    fail "README.txt: $crlf of $lines lines end in CRLF"
for message in "$SDL_ERROR_LINE" "$BAD_FORMAT_LINE" "$MODE_ERROR_LINE" stdout.txt; do
    grep -qF -- "$message" "$readme" || fail "README.txt does not mention \"$message\""
done

wine_prefix
PROG=$APP/vellarno.exe
window_checks 24
echo PASS
