#!/usr/bin/env bash
# Builds Ledgerbeam with AddressSanitizer and UndefinedBehaviorSanitizer (into ./build-asan) and runs
# the whole test suite under them, then builds the engine, controller and CLI tests with
# ThreadSanitizer (into ./build-tsan) and runs those. Any report fails the run: undefined behaviour
# and data races stop the process like a memory error does.
#   SANITIZE_STEPS="asan" or "tsan"  runs one half only
set -euo pipefail
cd "$(dirname "$0")/.."
steps="${SANITIZE_STEPS:-asan tsan}"
supp="$PWD/tests/sanitizers"

bash scripts/install-deps.sh

# Warnings are not errors here: GCC 12 instrumenting std::regex reports -Wmaybe-uninitialized inside
# libstdc++ (a false positive the plain build does not give). The build in ./build keeps them errors.
configure() {  # folder, flags, further cmake arguments
  local folder="$1" flags="$2"
  shift 2
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGERBEAM_WERROR=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
    "$@" >/dev/null
}

if [[ " $steps " == *" asan "* ]]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite"
  configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake --build build-asan -j"$(nproc)"
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi

if [[ " $steps " == *" tsan "* ]]; then
  echo "== ThreadSanitizer: registry, engine, controller and CLI tests"
  configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer" -DLEDGERBEAM_BUILD_GUI=OFF
  cmake --build build-tsan -j"$(nproc)" --target test_exchequer test_tasks test_cli
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
  # Only the programs built here are run (the others are reported as not built).
  ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -E '_NOT_BUILT$|^PostgreSQLServer'
fi
echo "sanitize: clean"
