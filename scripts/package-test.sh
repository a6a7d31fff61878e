#!/usr/bin/env bash
# Tests glintkit's Debian packages on this machine, as a user gets them:
#   1. makes the packages (scripts/package.sh),
#   2. installs them with dpkg -i,
#   3. builds the CMake consumers and the pkg-config consumers against /usr with no extra paths
#      (the core's, and one for each further library that uses that library alone), finds
#      every installed component through the CMake package and every installed .pc file
#      through pkg-config, runs the consumers and each installed program (--help), and, where
#      they are packaged, checks and renders the effect presets with glintkit-render and opens
#      one in glintkit-studio under Xvfb,
#   4. removes the packages again (purge) and checks that nothing of glintkit is left.
# Usage: scripts/package-test.sh [build-dir]
#
# Needs root (or sudo). It refuses to run where glintkit is installed already, in packages or
# by hand, and removes the packages on every way out, so the machine is left as it was.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
build="$(mkdir -p "$build" && cd "$build" && pwd)"

# shellcheck source=scripts/with-xvfb.sh
. "$root/scripts/with-xvfb.sh"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

fail() {
  echo "package-test.sh: $*" >&2
  exit 1
}

# Installed (or half-installed, or removed but not purged) glintkit packages, and files in the
# places the packages use.
installed_glintkit_packages() {
  dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' 2>/dev/null |
    awk '$1 ~ /glintkit/ && substr($2, 2, 1) != "n" { print $1 }'
}
glintkit_files() {
  find /usr/bin /usr/include /usr/lib /usr/share /usr/local /etc -name '*glintkit*' \
    2>/dev/null || true
}

# One run at a time: a second one would remove the packages under the first.
lock=/run/lock/glintkit-package-test.lock
[ -d /run/lock ] || lock=/tmp/glintkit-package-test.lock
exec 9>>"$lock"
flock -n 9 || fail "another package test is running (lock $lock)"

echo "== checking that glintkit is not installed on this machine"
already="$(installed_glintkit_packages)"
[ -z "$already" ] || fail "glintkit packages are installed already: $already (remove them first)"
already="$(glintkit_files)"
[ -z "$already" ] || fail "files of glintkit exist already, not from packages:
$already"

echo "== making the packages"
"$root/scripts/package.sh" "$build"
shopt -s nullglob
debs=("$build"/packages/*.deb)
[ ${#debs[@]} -gt 0 ] || fail "no packages in $build/packages"
names=()
dev_package=""
for deb in "${debs[@]}"; do
  names+=("$(dpkg-deb -f "$deb" Package)")
  # The development package, whatever cmake/GlintkitDebian.cmake names it.
  if [ "$(dpkg-deb -f "$deb" Section)" = libdevel ]; then
    dev_package="${names[-1]}"
  fi
done
[ -n "$dev_package" ] || fail "no development package (section libdevel) among the packages"

work="$(mktemp -d "$build/package-test.XXXXXX")"

# Whatever happens from here on, the packages go again.
remove_packages() {
  local present=() name
  for name in "${names[@]}"; do
    # The second letter of the status is n for a package that is not installed.
    if dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null | grep -qv '^.n'; then
      present+=("$name")
    fi
  done
  if [ ${#present[@]} -gt 0 ]; then
    echo "== removing ${present[*]}"
    run_dpkg --purge "${present[@]}"
  fi
}
cleanup() {
  local status=$?
  trap - EXIT
  remove_packages || status=1
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# dpkg, waiting while another process holds the package database (up to 15 minutes).
run_dpkg() {
  local waited=0 out status
  while :; do
    status=0
    out="$($sudo dpkg "$@" 2>&1)" || status=$?
    if [ "$status" -ne 0 ] && grep -q 'lock' <<<"$out" && [ "$waited" -lt 900 ]; then
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    printf '%s\n' "$out"
    return "$status"
  done
}

echo "== installing ${names[*]}"
run_dpkg -i "${debs[@]}" || fail "dpkg -i failed (missing dependencies are named above)"

# The consumers see only what a fresh shell sees: no search paths of ours.
clean_env=(env -u CMAKE_PREFIX_PATH -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH -u CPATH
  -u CPLUS_INCLUDE_PATH -u LIBRARY_PATH "XDG_CACHE_HOME=$work/cache")

# A consumer ends with "consumer done"; those that build a pool print the core's line first.
check_output() {
  local program="$1" output lines=("consumer done")
  [[ "$program" == *gl3* ]] || lines+=("Memory allocation finished.")
  output="$("${clean_env[@]}" "$program")" || fail "$program failed"
  for line in "${lines[@]}"; do
    grep -qxF "$line" <<<"$output" || fail "$program did not print \"$line\": $output"
  done
  echo "$program: ok"
}

# The further libraries in the development package that have a consumer of their own: each
# consumer uses that library alone.
consumer_dir="$root/tests/package/consumer"
consumer_components=()
for source in "$consumer_dir"/*_consumer.cpp; do
  component="$(basename "$source" _consumer.cpp)"
  if dpkg -L "$dev_package" | grep -q "/pkgconfig/glintkit-$component\.pc$"; then
    consumer_components+=("$component")
  fi
done

echo "== CMake consumers against /usr: glintkit ${consumer_components[*]}"
"${clean_env[@]}" cmake -S "$consumer_dir" -B "$work/cmake-consumer" \
  -DCMAKE_BUILD_TYPE=Release -DGLINTKIT_EXPECTED_PREFIX=/usr \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
  "-DCONSUMER_COMPONENTS=$(IFS=,; echo "${consumer_components[*]}")"
"${clean_env[@]}" cmake --build "$work/cmake-consumer"
for program in consumer "${consumer_components[@]/%/_consumer}"; do
  if readelf -d "$work/cmake-consumer/$program" | grep -q 'RUNPATH\|RPATH'; then
    fail "the CMake $program carries a run path: it must find glintkit's libraries by itself"
  fi
  check_output "$work/cmake-consumer/$program"
done

# Each through its own pkg-config module, linked with --as-needed as Debian's compiler does.
for component in "" "${consumer_components[@]}"; do
  module="glintkit${component:+-$component}"
  source="$consumer_dir/${component:+${component}_}consumer.cpp"
  program="$work/pkg-config-${component:+$component-}consumer"
  echo "== pkg-config consumer of $module against /usr: $("${clean_env[@]}" pkg-config --cflags --libs "$module")"
  # shellcheck disable=SC2046 # the flags are meant to split into words
  "${clean_env[@]}" c++ -std=c++17 -Wl,--as-needed "$source" \
    $("${clean_env[@]}" pkg-config --cflags --libs "$module") -o "$program"
  check_output "$program"
done

echo "== every installed component and pkg-config file"
cmake_dir="$(dirname "$(dpkg -L "$dev_package" | grep '/glintkitConfig\.cmake$')")"
components=()
for targets in "$cmake_dir"/glintkit-*Targets.cmake; do
  component="${targets##*/glintkit-}"
  components+=("${component%Targets.cmake}")
done
mkdir -p "$work/components"
cat >"$work/components/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(glintkit_components LANGUAGES CXX)
find_package(glintkit CONFIG REQUIRED COMPONENTS ${components[*]})
foreach(target glintkit ${components[*]})
  if(NOT TARGET glintkit::\${target})
    message(FATAL_ERROR "glintkit::\${target} is not defined")
  endif()
endforeach()
EOF
"${clean_env[@]}" cmake -S "$work/components" -B "$work/components/build" >/dev/null ||
  fail "find_package(glintkit COMPONENTS ${components[*]}) failed"
echo "CMake components: glintkit ${components[*]}"
for pc in $(dpkg -L "$dev_package" | grep '/pkgconfig/.*\.pc$'); do
  module="$(basename "$pc" .pc)"
  "${clean_env[@]}" pkg-config --cflags --libs "$module" >/dev/null ||
    fail "pkg-config cannot use $module"
  echo "pkg-config: $module"
done

echo "== installed programs"
for name in "${names[@]}"; do
  for program in $(dpkg -L "$name" | grep '^/usr/bin/'); do
    output="$("${clean_env[@]}" timeout 60 "$program" --help 2>&1)" ||
      fail "$program --help failed: $output"
    [ -n "$output" ] || fail "$program --help printed nothing"
    echo "$program --help: ok"
    page="/usr/share/man/man1/$(basename "$program").1.gz"
    dpkg -L "$name" | grep -qx "$page" || fail "$name has no manual page $page for $program"
    # A system may leave manual pages out on installation (dpkg's path-exclude).
    [ ! -e "$page" ] || zcat "$page" | grep -q '^\.SH SYNOPSIS$' ||
      fail "$page is not a manual page"
    echo "$page: ok"
  done
done

# The tools on the installed effect presets, where both are packaged: every preset passes
# glintkit-render's check, one is rendered to a PNG, and the studio opens it in a virtual
# display and keeps running until it is stopped. They write only into the work directory.
presets=()
for name in "${names[@]}"; do
  while read -r path; do
    presets+=("$path")
  done < <(dpkg -L "$name" | grep '^/usr/share/glintkit/.*\.json$' || true)
done
tool_env=("${clean_env[@]}" "HOME=$work/home" "XDG_CONFIG_HOME=$work/config"
  "XDG_DATA_HOME=$work/data" "XDG_STATE_HOME=$work/state" SDL_AUDIODRIVER=dummy)
mkdir -p "$work/home" "$work/tools"
if [ -x /usr/bin/glintkit-render ] && [ ${#presets[@]} -gt 0 ]; then
  for preset in "${presets[@]}"; do
    (cd "$work/tools" && "${tool_env[@]}" timeout 60 glintkit-render --check "$preset") ||
      fail "glintkit-render --check $preset failed"
  done
  echo "glintkit-render --check: ${#presets[@]} presets ok"
  (cd "$work/tools" && "${tool_env[@]}" timeout 120 glintkit-render "${presets[0]}" \
    --frames 60 -o "$work/tools/preset.png") || fail "glintkit-render ${presets[0]} failed"
  [ "$(head -c 8 "$work/tools/preset.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "glintkit-render did not write a PNG"
  echo "glintkit-render ${presets[0]}: PNG written"
fi
if [ -x /usr/bin/glintkit-studio ] && [ ${#presets[@]} -gt 0 ]; then
  status=0
  (cd "$work/tools" && with_xvfb "${tool_env[@]}" timeout 5 glintkit-studio "${presets[0]}") \
    >"$work/tools/studio.log" 2>&1 || status=$?
  # 124: still running when timeout stopped it.
  [ "$status" -eq 124 ] ||
    fail "glintkit-studio ended by itself (status $status): $(cat "$work/tools/studio.log")"
  echo "glintkit-studio ${presets[0]}: runs in a window"
fi

# The files the packages brought, to check after removal.
for name in "${names[@]}"; do
  dpkg -L "$name"
done | sort -u >"$work/files"

# The README's line that removes the packages, run as printed: it has to name every package.
purge_line="$(awk '/^<!-- package-test: purge -->$/ { getline; getline; print; exit }' \
  "$root/README.md")"
read -r -a purge_words <<<"$purge_line"
[ "${purge_words[0]:-} ${purge_words[1]:-}" = "dpkg --purge" ] ||
  fail "README.md has no dpkg --purge line marked package-test: purge (found: $purge_line)"
for name in "${names[@]}"; do
  printf '%s\n' "${purge_words[@]:2}" | grep -qx "$name" ||
    fail "the README's purge line does not name the package $name: $purge_line"
done
echo "== the README's line: $purge_line"
run_dpkg "${purge_words[@]:1}"
remove_packages

echo "== checking that nothing of glintkit is left"
left=""
while read -r path; do
  # Directories such as /usr/share/doc stay when other packages use them.
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *glintkit* ]]; }; then
    left+="$path"$'\n'
  fi
done <"$work/files"
left+="$(glintkit_files)"
[ -z "$left" ] || fail "left behind after removal:
$left"
remaining="$(installed_glintkit_packages)"
[ -z "$remaining" ] || fail "packages still known to dpkg: $remaining"
if /sbin/ldconfig -p | grep -q libglintkit; then
  fail "the loader's cache still lists libglintkit"
fi
echo "package-test.sh: all packages installed, used and removed cleanly"
