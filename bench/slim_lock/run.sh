#!/usr/bin/env bash
# Hand-overs between two threads under Wine (bench_slim_lock.exe): the slim lock against the
# standard one, QL_BENCH_RUNS processes (default 5) of QL_BENCH_HANDOVERS each (default 2000), and
# a timed wait of 60 ms that nothing satisfies. Figures only: it never fails.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/env.sh"
bash "$QL_SOURCE_DIR/scripts/wine-prefix.sh"
runs="${QL_BENCH_RUNS:-5}"
exe="$QL_BINARY_DIR/bench/slim_lock/bench_slim_lock.exe"
for ((i = 0; i < runs; i++)); do
  wine "$exe" "${QL_BENCH_HANDOVERS:-2000}" 2>/dev/null | tr -d '\r'
done
exit 0
