set(BENCH_LIBS glowmere_transitions benchmark::benchmark)
