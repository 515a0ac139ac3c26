// Keeps the benchmark program buildable before the first benchmark.
#include <benchmark/benchmark.h>
